#pragma once
// The main window: the toolbar, the tab control with the Effects, Sequence, Properties and Options
// tabs, the start-up load, the tab-change routine and the exit prompt.
//
// Every control is a public member whose name is also its objectName; an element of a control
// array has the objectName name_index (quatool_0, cmdStartPos_7). Indexes that the window does
// not have are null (quatool[6], imgBrowse[0..3], Label2[0]).
#include "foundation/button3d.h"
#include "foundation/commondialog.h"
#include "mainwindow/imagecontrol.h"
#include "mainwindow/imagingview.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QPointer>
#include <QScrollBar>
#include <QTabWidget>
#include <QTimer>
#include <QVector>
#include <QWidget>

class frmMain : public QWidget {
    Q_OBJECT
public:
    explicit frmMain(QWidget* parent = nullptr);
    ~frmMain() override;

    // ---- The start-up load. Runs once: the first call does the work, later calls do nothing.
    // It shows the window itself (and, unless the settings say not to, the tutorial window).
    void Form_Load();
    bool isLoaded() const { return m_loaded; }

    // ---- Tab-change routine; index is ignored (the tab shown before the change, or 0).
    void tabMain_Click(int index);

    // ---- Exit prompt, shared by closing the window and the Quit button. Returns true when the
    // program was ended, false when it runs on (Cancel, or a Yes whose save did not happen).
    bool QueryUnload();

    // ---- Commands: the toolbar's buttons, the Effects tab's arrows and the close box. Every one
    // runs through runCommand, which leaves the number fields first: a number still on its way gets
    // its field's message before the command reads, saves or throws away the fields. A control
    // wired with connectCommand needs nothing more.
    template <typename Command>
    auto runCommand(const Command& command)
    {
        leaveNumberFields();
        return command();
    }
    template <typename Control, typename Signal, typename Command>
    void connectCommand(Control* control, Signal signal, Command command)
    {
        connect(control, signal, this, [this, command] { runCommand(command); });
    }

    // ---- Helpers (children of this window) that watch its controls and read its members. They
    // are deleted first when the window goes, while every member they read still exists; the
    // controls' own deletion later sends events that would otherwise reach them.
    void addControlWatcher(QObject* watcher);

    // ---- The project's file: empty while untitled. The caption follows it.
    QString projectPath() const { return m_projectPath; }
    void setProjectPath(const QString& path);

    // ---- Options tab.
    void LoadOptions();
    void chkOptions_Click(int index);
    void txtOptions_Change(int index);
    void txtOptions_LostFocus(int index);
    void imgBrowse_Click(int index);

    // ---- Properties tab. The handlers run for every change, by the user or by the program.
    void txtWidth_Change();
    void txtHeight_Change();
    void txtRepeat_Change();
    void txtColour_Change();
    void cmbCenter_Click();
    void cmbTiled_Click();
    void txtBackImage_Change();
    void imgColourChoice_Click();
    void imgBackImage_Click();
    // The width, height and repeat, and the speed, delay and repeat of the Effects tab.
    QList<QLineEdit*> numberFields() const;
    // The check that a number field makes at every change of its text. An empty text, a number, and
    // a number on its way while the user types it ("-", "1E", "1,") are accepted: true. A leading
    // blank, or any other text, gets its message ("No Leading Spaces are Allowed", or the field's
    // own) and the field is emptied, which runs the field's change handling again for the empty
    // text: false.
    bool checkNumberField(QLineEdit* box, const QString& message);
    // Every number field is left: a number still on its way gets its field's message.
    void leaveNumberFields();

    // ---- Routines of the Effects tab, run through the editor's installed hooks.
    void ClearFields();
    void Set_StartPos(int index);
    void Setup_StartPos();
    bool bStartPosClick = false;

    // ---- Dialogs and timers.
    CommonDialog cmDlg;      // the shared file and colour dialog
    CommonDialog cmdHELP;    // help only
    QTimer* timeffect;       // effect preview, 250 ms, off at load
    QTimer* Timer2;          // guillotine animation, 100 ms, off at load

    // ---- Toolbar.
    QVector<Button3D*> quatool;   // 0..8, [6] is null
    Button3D* cmdImport;
    Button3D* cmdUpload;
    Button3D* cmdCheckIt;

    // ---- Tabs.
    QTabWidget* tabMain;

    // Effects tab (tab 0).
    QLineEdit* txtFrame;
    QFrame* Picture3;
    ImagingView* ledAssociations;
    ImageControl* imgBack;
    QFrame* Image1;
    QLabel* Label10;
    QLineEdit* txtCurrentImage;
    QLabel* Label11;
    QLabel* lblEndImage;
    ImageControl* imgForward;
    QLabel* Label1;
    ImageControl* imgEffect;
    QComboBox* cmbeffect;
    QLabel* Label7;
    QFrame* Picture2;
    QFrame* Shape5;
    QVector<Button3D*> cmdStartPos;   // 0..20
    QGroupBox* Frame1;
    QLabel* lblSpeed;
    QLineEdit* txtSpeed;
    QLabel* Label3;
    QLabel* lblDelay;
    QLineEdit* txtDelay;
    QLabel* lblMS;
    QGroupBox* Frame3;
    QLabel* lblRotate;
    QLineEdit* txtRotate;
    QLabel* lblRTimes;
    QGroupBox* Frame2;
    QLabel* lblURL;
    QComboBox* cmbFrameURL;
    ImageControl* imgURL;
    QLabel* lblTarget;
    QComboBox* cmbTarget;
    QCheckBox* chkGlobal;
    QCheckBox* chkRest;

    // Sequence tab (tab 1).
    QVector<QLabel*> Label2;          // [1] only
    ImageControl* imgLeftScroll;
    QFrame* picContainer;
    QFrame* picFrameHolder;
    QVector<ImagingView*> ledframe;   // [0] is the template; thumbnails are appended at run time
    QScrollBar* HScroll1;
    ImageControl* imgRightScroll;
    ImageControl* imgTrashBack;
    QVector<ImageControl*> imgTrash;  // 0..5, hidden
    ImagingView* ledCompile;          // invisible

    // Properties tab (tab 2).
    QLabel* lblPropertiesInfo;
    QLabel* lblWidth;
    QLineEdit* txtWidth;
    QLabel* lblWidthUnit;
    QLabel* lblHeight;
    QLineEdit* txtHeight;
    QLabel* lblHeightUnit;
    QLabel* lblRepeat;
    QLineEdit* txtRepeat;
    QLabel* lblRepeatUnit;
    QLabel* lblCenter;
    QComboBox* cmbCenter;
    QLabel* lblColour;
    QLineEdit* txtColour;             // invisible
    QLabel* piccolour;
    ImageControl* imgColourChoice;
    QLabel* lblBackImage;
    QLineEdit* txtBackImage;
    ImageControl* imgBackImage;
    QLabel* lblTiled;
    QComboBox* cmbTiled;              // disabled at design
    QLabel* imgProperties;

    // Options tab (tab 3).
    QLabel* lblAbout;
    QVector<QCheckBox*> chkOptions;   // 0..2; [1] invisible and disabled
    QLabel* lblCodeBase;
    QLabel* lblDir;
    QLabel* lblBrowser;
    QVector<QLineEdit*> txtOptions;   // 0..2
    QVector<ImageControl*> imgBrowse; // 4..6; [0..3] are null

    // The tab pages, in tab order.
    QWidget* tabEffects;
    QWidget* tabSequence;
    QWidget* tabProperties;
    QWidget* tabOptions;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildFrame();
    void buildToolbar();
    void buildEffectsTab();
    void buildSequenceTab();
    void buildPropertiesTab();
    void buildOptionsTab();
    void connectOptionsTab();
    void connectPropertiesTab();
    void installHooks();

    bool m_loaded = false;
    int m_shownTab = 0;
    QList<QPointer<QObject>> m_watchers;
    QString m_projectPath;
};

// The main window of the run (set by its load); null before.
frmMain* gMainForm();

// Puts the picture of that name from the picture store into a control of the window; the control
// keeps what it shows when the store has no such picture.
void showStorePicture(QLabel* target, const char* name);
