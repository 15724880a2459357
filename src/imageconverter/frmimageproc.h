#pragma once
// The image converter: shows a picture as it is, as an 8-bit GIF and as a 24-bit JPEG at a chosen
// quality, each with its bits per pixel and its size on disk; gives the GIF a transparent colour,
// saves either result under a name of the user's and offers it as a new frame.
//
// The window keeps two working files in the program folder, named for this process alone
// (workingfiles.h), rewritten at every open and every quality change, deleted by its Close button
// and when the program ends.
//
// The GIF view shows the GIF that Save &Gif writes: the GIF working file's picture, with the
// swatch's colour see-through too while "Make Transparent" is ticked.
//
// frmimageproc.cpp holds the window, Open, the scroll lock and Close; frmimageproc_load.cpp the
// load and the quality handling; frmimageproc_transparency.cpp the "Transparent GIF" frame;
// frmimageproc_save.cpp the two save buttons.
#include "foundation/commondialog.h"
#include "foundation/imageview.h"
#include "mainwindow/imagecontrol.h"

#include <QByteArray>
#include <QFrame>
#include <QImage>
#include <QString>
#include <QVector>
#include <QWidget>

class Button3D;
class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QRadioButton;
class QThread;

// A filled rectangle without a border: the transparent-colour swatch.
class ColourSwatch : public QFrame {
    Q_OBJECT
public:
    explicit ColourSwatch(QWidget* parent = nullptr);
    // The colour as the windows keep it: red in the lowest byte, then green, then blue.
    int FillColor() const { return m_colour; }
    void setFillColor(int colour);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_colour = 0xC0C0C0;
};

class frmImageProc : public QWidget {
    Q_OBJECT
public:
    explicit frmImageProc(QWidget* owner = nullptr);
    ~frmImageProc() override;

    // The window's load: centred on its owner, views empty, labels with their design texts.
    void Form_Load();

    // Loads the picture named in lblFile into the views and writes the working files. False when
    // the picture cannot be read: nothing was then written and the window is as it was.
    bool LoadProcImage();
    // "gif": the GIF view's information, anything else the JPEG view's.
    void ShowImageInfo(const QString& sWhich);

    // Handlers, public so that the program and the tests can run them as the controls do.
    void cmdOpenimg_Click();
    void lblFile_Change();
    void rbJpeg_Click(int index);
    void btnClose_Click();
    void ledOpen_Scroll();
    void ldGif_Scroll();
    void ldjpeg_Scroll();
    void ldjpeg_MouseDown(int button, int shift, int x, int y);
    void imgEyeDropper_Click();
    void ldGif_MouseUp(int button, int shift, int x, int y);
    void chkTransparent_Click();
    void btnsave_Click(int index);

    // Puts text into the hidden path label; a change of the text loads the picture.
    void setFileLabel(const QString& text);

    // The JPEG quality factor of an option's caption ("80%" -> 53).
    static int qualityFactor(const QString& caption);

    // Tags: fraInfo(0) the GIF working file, fraInfo(1) the JPEG working file, fraInfo(2) the
    // opened picture; btnClose the path chosen in the last save dialog.
    QString fraInfoTag(int index) const;
    QString btnCloseTag() const { return m_btnCloseTag; }

    // The colour table of the GIF examined last (3 bytes per entry).
    QByteArray sTableData;
    // The next mouse release on the GIF view picks a colour.
    bool gEyeDropperArmed = false;
    // True while a picture is being converted.
    bool isConverting() const { return m_busy > 0; }

    // Controls.
    QLabel* Label4;
    QLabel* Label2;
    QLabel* Label3;
    ImageView* ledOpen;
    ImageView* ldGif;
    ImageView* ldjpeg;
    QLabel* Label1;
    QVector<QRadioButton*> rbJpeg;          // 0..4: "100%" .. "50%"
    QVector<QGroupBox*> fraInfo;            // 0 GIF, 1 JPEG, 2 original
    QVector<QLabel*> lblBitsPerPixel;       // 0..2
    QVector<QLabel*> lbldisksize;           // 0..2
    QLabel* lblWidth;
    QLabel* lblHeight;
    QGroupBox* frmTransparent;
    QLabel* Label5;
    QFrame* Frame1;
    ColourSwatch* shpTransColour;
    ImageControl* imgEyeDropper;
    QCheckBox* chkTransparent;
    Button3D* cmdOpenimg;
    QVector<Button3D*> btnsave;             // 0 "Save &Jpeg", 1 "Save &Gif"
    Button3D* btnClose;
    CommonDialog cmdlgPic;                  // the open dialog
    QLabel* lblFile;                        // hidden: the path of the picture to load

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Runs a view's SaveFile on a worker thread while the window keeps painting.
    // A GIF's picture as written goes to written when given; keyColour as in ImageView::SavePicture.
    // A working file that cannot be written is removed and the reason kept in m_writeError.
    bool saveView(ImageView* view, const QString& path, int format, int bits, int quality, QImage* written = nullptr,
                  int keyColour = -1);
    // saveView of a picture that the encoder takes over; a file of the user's (workingFile false)
    // is left as it was when it cannot be written.
    bool savePicture(QImage picture, const QString& path, int format, int bits, int quality, QImage* written = nullptr,
                     int keyColour = -1, bool workingFile = true);
    // Says once per Open or quality change that the working files could not be written.
    void reportWorkingFileFailure();
    // The GIF view shows what Save &Gif writes now (the tick and the swatch applied).
    void showGifAsSaved();
    // The colour-table entry of the GIF working file that the swatch's colour names (the lowest
    // of that colour), -1 when none.
    int swatchEntry() const;
    // True when the GIF save gives the swatch's colour and the picture's see-through pixels the one
    // transparent entry: the working file marks an entry transparent, and the swatch names another
    // that some pixel has.
    bool swatchJoinsSeeThrough() const;
    // Runs a worker thread to its end while the window keeps painting; user input waits.
    void waitForWorker(QThread* worker);
    // The steps of LoadProcImage after the picture is decoded (handle) and the tags are set, by
    // the kind of the picture.
    void loadGifPicture(const QString& picture, int handle);
    void loadJpegPicture(int handle);
    void loadOtherPicture(int handle);
    // After a GIF working file was written (picture: its picture as written, taken over) the GIF
    // view shows it; a file that could not be written is reported.
    void showGifWritten(bool written, QImage& picture);
    // Decodes path into the hidden probe view; 0 when it cannot be read.
    int decodePicture(const QString& path);
    void placeFollower(ImageView* follower, double left, double top);
    void setTags(const QString& gifFile, const QString& jpegFile, const QString& picture);
    void selectQuality0();
    CommonDialog& saveDialog();

    ImageView* m_probe;                     // hidden: decodes a picture before any view shows it
    QButtonGroup* m_qualityGroup;
    QString m_btnCloseTag;
    QString m_openedPath;                   // the file whose picture ledOpen shows
    QImage m_gifWritten;                    // the GIF working file's picture as written (8-bit)
    bool m_swatchFromPicture = false;       // the last load took the swatch from the picture's own
    QString m_writeError;                   // why the last working file could not be written
    bool m_writeReported = false;
    bool m_jpegTooLarge = false;            // the last save was a JPEG larger than the format allows
    bool m_jpegLimitReported = false;
    bool m_inOpen = false;
    int m_busy = 0;
    bool m_resolving = false;
    bool m_loadFailed = false;              // the last load could not read its picture
    bool m_opening = false;                 // an Open runs the load; its quality handling follows
};

// This process's working files in the program folder.
QString GifWorkingFile();
QString JpegWorkingFile();

// Installs the image converter's part of the program: the toolbar's Edit
// (hooks().openImageConverter).
void installImageConverter();
// Shows the image converter, creating and loading it first when it is not loaded.
void showImageConverter();
// The loaded image converter; null when it is not loaded.
frmImageProc* imageConverterWindow();
