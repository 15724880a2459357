#pragma once
// frmTutorial: the prompt that offers the tutorial help file at start-up, with a switch to stop
// showing itself. While it is open the program's help file is the tutorial's.
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <functional>

class Button3D;

// The main window's Options-tab switch chkOptions(2), "Don't show tutorial screen at startup":
// the main window installs the routine that ticks (true) or clears (false) it. Until then the
// tutorial's switch only writes the settings file.
void setTutorialOptionsSwitch(std::function<void(bool)> setSwitch);

class frmTutorial : public QDialog {
    Q_OBJECT
public:
    // Making the window runs its load: centred, help file switched to the tutorial's.
    explicit frmTutorial(QWidget* parent = nullptr);

    // Shows a fresh prompt modally over `owner` and releases it when it closes.
    static void showModal(QWidget* owner);

    QLabel* Label1;
    QLabel* imgtutorial;
    Button3D* cmdTutorial;
    Button3D* cmdClose;
    QCheckBox* chkTutorial;

    // Every way of closing (Close, the close box, Escape) ends here.
    void done(int result) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Form_Load();
    void Form_QueryUnload();
    void cmdTutorial_Click();
    void cmdClose_Click();
    void chkTutorial_Click();
    void showHelp(int helpContext);
};
