#pragma once
// frmAbout: the start-up splash. Black, no title bar, top-most; it plays the five logo pictures of
// frmLogo one per beat of timsplash (100 ms), shows the main window on the sixth beat, and closes
// itself when Timer2 (3000 ms from its creation) fires.
#include <QLabel>
#include <QTimer>
#include <QWidget>

class frmAbout : public QWidget {
    Q_OBJECT
public:
    // The program's reference to the splash: made, with its load, when there is none.
    static frmAbout* instance();
    // The splash when one exists, else nullptr; never makes one.
    static frmAbout* existing();

    ~frmAbout() override;

    QLabel* imgLogo;
    QLabel* Label1;
    QLabel* Label3;
    QLabel* lblVersion;
    QLabel* lblRefresh;   // invisible; its caption carries the start signal
    QTimer* timsplash;
    QTimer* Timer2;

    // Sets lblRefresh's caption; a real change runs the label's change handler.
    void setRefreshCaption(const QString& caption);

    // Timer handlers, public so that tests can beat the splash by hand.
    void timsplash_Timer();
    void Timer2_Timer();

    int logoStep() const { return LogoStep; }
    bool mainWindowShown() const { return m_mainWindowShown; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    frmAbout();
    void Form_Load();
    void lblRefresh_Change();
    void showMainWindowOnce();

    friend class HandlerScope;
    void enterHandler() { ++m_handlerDepth; }
    void leaveHandler();

    int LogoStep = 0;            // logo pictures shown so far
    bool m_mainWindowShown = false;
    int m_handlerDepth = 0;      // handlers of this window on the stack
    bool m_releasePending = false;
};
