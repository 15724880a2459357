// The Properties tab: the number checks, the modified mark, the tiled list, the colour dialog and
// the background-picture dialog.
#include "mainwindowfixture.h"

#include "mainwindow/frmmain.h"

#include <QImage>
#include <memory>

using namespace mwtest;

namespace {
// These texts are compared word for word with what the recorded message box received. A leading
// blank always produces kLeading, whatever the field and whatever follows the blank.
const QString kLeading = QStringLiteral("No Leading Spaces are Allowed");
const QString kWidthMsg = QStringLiteral("The Width should be a number in pixels");
const QString kHeightMsg = QStringLiteral("The Height should be a number in pixels");
const QString kRepeatMsg = QStringLiteral("The Repeat should be a number, representing how many times the "
                                          "sequence will repeat itself before stopping.");
} // namespace

// Each test runs against a new Scripted state and a new frmMain built in init. Message boxes and
// dialogs are captured in s. A dialog answer is queued before the click that opens the dialog, and
// the test then reads the recorded calls.
class TestProperties : public QObject {
    Q_OBJECT

    Scripted s{};
    // The window is rebuilt in init and destroyed in cleanup, so no text, selection or focus
    // carries over from one data row to the next.
    std::unique_ptr<frmMain> w;

    // Sends a plain left click, with no modifiers, to the widget's centre. Nothing here checks
    // where inside the widget the click lands.
    void clickImage(QWidget* image) { QTest::mouseClick(image, Qt::LeftButton, {}, image->rect().center()); }

    // Looks the line edit up by its object name and returns null if there is none. Each caller
    // checks the result with QVERIFY before using it.
    QLineEdit* box(const QString& name) { return w->findChild<QLineEdit*>(name); }

    // Writes a solid red picture of the given size into the test home folder. It returns an empty
    // string when saving fails, so callers must check that the path is not empty.
    QString picture(const QString& name, int width, int height)
    {
        const QString path = JoinPath(testHome(), name);
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::red);
        if (!image.save(path))
            return {};
        return path;
    }

private slots:
    void init()
    {
        // freshState runs before the window is built, so the recorders in s start out empty for
        // this test.
        s = freshState();
        w = std::make_unique<frmMain>();
        // Both lists are filled by hand. Tiled starts on index 1, and tiledFollowsBackImage
        // expects that index to survive later changes.
        w->cmbCenter->addItems({"Yes", "No"});
        w->cmbTiled->addItems({"Yes", "No"});
        w->cmbTiled->setCurrentIndex(1);
        // Filling the lists and setting the index can set the modified mark, so the mark is
        // cleared last, after everything else in init.
        P().gProjectDirty = false;
    }
    void cleanup() { w.reset(); }

    // The rows show what passes: grouping, a minus sign, decimals, an exponent and a trailing
    // blank. Rejected are words, inf, nan, hex and a trailing letter such as "12x". A leading
    // blank is reported before the number check, so " 40" gets kLeading rather than kWidthMsg.
    void numberCheck_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");   // empty: accepted without a message
        QTest::newRow("width blank") << "txtWidth" << " " << kLeading;
        QTest::newRow("width blank then digits") << "txtWidth" << " 40" << kLeading;
        QTest::newRow("width word") << "txtWidth" << "wide" << kWidthMsg;
        QTest::newRow("width inf") << "txtWidth" << "inf" << kWidthMsg;
        QTest::newRow("width nan") << "txtWidth" << "nan" << kWidthMsg;
        QTest::newRow("width hex") << "txtWidth" << "0x10" << kWidthMsg;
        QTest::newRow("width 400") << "txtWidth" << "400" << "";
        QTest::newRow("width grouping") << "txtWidth" << "1,200" << "";
        QTest::newRow("height 12x") << "txtHeight" << "12x" << kHeightMsg;
        QTest::newRow("height -5") << "txtHeight" << "-5" << "";
        QTest::newRow("height 7.5") << "txtHeight" << "7.5" << "";
        QTest::newRow("height exponent") << "txtHeight" << "1E2" << "";
        QTest::newRow("height trailing blank") << "txtHeight" << "12 " << "";
        QTest::newRow("height blank") << "txtHeight" << " " << kLeading;
        QTest::newRow("repeat letter") << "txtRepeat" << "a" << kRepeatMsg;
        QTest::newRow("repeat blank") << "txtRepeat" << " 3" << kLeading;
        QTest::newRow("repeat 3") << "txtRepeat" << "3" << "";
    }
    void numberCheck()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, message);
        QLineEdit* b = box(field);
        QVERIFY(b);
        // The text is set whole and the box has no focus, so each row checks the finished text
        // only, not the text as it is typed.
        b->setText(text);

        if (message.isEmpty()) {
            QVERIFY(s.messages->calls.isEmpty());
            QCOMPARE(b->text(), text);
        } else {
            QCOMPARE(s.messages->calls.size(), 1);
            QCOMPARE(s.messages->calls[0].text, message);
            // A refusal shows exactly one OK-only warning box titled "Warning" and empties the
            // box.
            QCOMPARE(s.messages->calls[0].style, Mb::OkOnly + Mb::Exclamation);
            QCOMPARE(s.messages->calls[0].title, QString("Warning"));
            QCOMPARE(b->text(), QString());
        }
        // The modified mark is expected in both branches, even when the text is refused and the
        // box is cleared.
        QVERIFY(P().gProjectDirty);
    }

    // Typed key by key: the message comes at the first bad character and the rest goes into the
    // emptied box.
    void typedWidth()
    {
        w->txtWidth->setFocus();
        // Traced: '4' gives "4", which passes. 'a' gives "4a", which is refused with one message
        // and empties the box. '0' then lands in the empty box, leaving "0".
        QTest::keyClicks(w->txtWidth, "4a0");
        QCOMPARE(s.messages->calls.size(), 1);
        QCOMPARE(s.messages->calls[0].text, kWidthMsg);
        QCOMPARE(w->txtWidth->text(), QString("0"));
        // The other fields are untouched.
        QCOMPARE(w->txtHeight->text(), QString());
    }

    // Typed key by key into the box with the focus, a number on its way is accepted at every key;
    // pasted or set whole it passes as before, and the same text left by the program is refused.
    void numbersTypedKeyByKey_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("typed");
        QTest::addColumn<QString>("message");   // empty: accepted without a message
        QTest::newRow("width -5") << "txtWidth" << "-5" << true << "";
        QTest::newRow("width +5") << "txtWidth" << "+5" << true << "";
        QTest::newRow("width 1E2") << "txtWidth" << "1E2" << true << "";
        QTest::newRow("height 1,000") << "txtHeight" << "1,000" << true << "";
        QTest::newRow("height 1.5e-2") << "txtHeight" << "1.5e-2" << true << "";
        QTest::newRow("repeat 7.5") << "txtRepeat" << "7.5" << true << "";
        // Partial states such as "1E" pass while being typed. The final 'x' makes "1E2x" invalid,
        // so the message appears and the box is emptied.
        QTest::newRow("repeat 1E2x") << "txtRepeat" << "1E2x" << true << kRepeatMsg;
        // The same partial text set by the program, not typed, is judged as a finished value and
        // refused.
        QTest::newRow("width 1E set by the program") << "txtWidth" << "1E" << false << kWidthMsg;
        QTest::newRow("height - set by the program") << "txtHeight" << "-" << false << kHeightMsg;
    }
    void numbersTypedKeyByKey()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(bool, typed);
        QFETCH(QString, message);
        QLineEdit* b = box(field);
        QVERIFY(b);
        // The window is shown and activated so that setFocus really gives the box focus.
        // QTRY_VERIFY polls until focus arrives, because activation is asynchronous.
        w->tabMain->setCurrentIndex(2);
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        if (typed) {
            b->setFocus();
            QTRY_VERIFY(b->hasFocus());
            QTest::keyClicks(b, text);
        } else {
            b->setText(text);
        }
        if (message.isEmpty()) {
            QVERIFY(s.messages->calls.isEmpty());
            QCOMPARE(b->text(), text);
        } else {
            QCOMPARE(s.messages->calls.size(), 1);
            QCOMPARE(s.messages->calls[0].text, message);
            QCOMPARE(b->text(), QString());
        }
    }

    // Each property change sets the mark, and the mark is cleared after each one so the next step
    // is measured on its own.
    void modifiedMarks()
    {
        w->cmbCenter->setCurrentIndex(1);
        QVERIFY(P().gProjectDirty);
        P().gProjectDirty = false;
        w->cmbTiled->setCurrentIndex(0);
        QVERIFY(P().gProjectDirty);
        P().gProjectDirty = false;
        w->txtColour->setText("1,2,3");
        QVERIFY(P().gProjectDirty);
        P().gProjectDirty = false;
        // The same value again is no change.
        w->txtColour->setText("1,2,3");
        w->cmbTiled->setCurrentIndex(0);
        QVERIFY(!P().gProjectDirty);
    }

    // A path made only of blanks counts as no picture and disables the tiled list. Any non-blank
    // character enables it, even after leading blanks.
    void tiledFollowsBackImage_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("path") << "/pics/back.gif" << true;
        QTest::newRow("blanks only") << "   " << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("blank then letter") << " x" << true;
    }
    void tiledFollowsBackImage()
    {
        QFETCH(QString, text);
        QFETCH(bool, enabled);
        // A first path makes sure the list starts enabled. The mark is cleared afterwards, so the
        // second setText alone is what sets it. Every row differs from "/pics/other.gif", so the
        // mark is always expected.
        w->txtBackImage->setText("/pics/other.gif");
        QVERIFY(w->cmbTiled->isEnabled());
        P().gProjectDirty = false;
        w->txtBackImage->setText(text);
        QCOMPARE(w->cmbTiled->isEnabled(), enabled);
        QVERIFY(P().gProjectDirty);
        // The selection stays while the list is disabled.
        QCOMPARE(w->cmbTiled->currentIndex(), 1);
    }

    // Each component is written in decimal, but zero is written as "00". Other values are not
    // padded: 1, 10 and 100 appear as they are.
    void colourDialog_data()
    {
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<QString>("text");
        QTest::newRow("black") << QColor(0, 0, 0) << "00,00,00";
        QTest::newRow("red") << QColor(255, 0, 0) << "255,00,00";
        QTest::newRow("0 128 255") << QColor(0, 128, 255) << "00,128,255";
        QTest::newRow("white") << QColor(255, 255, 255) << "255,255,255";
        QTest::newRow("small values") << QColor(1, 10, 100) << "1,10,100";
    }
    void colourDialog()
    {
        QFETCH(QColor, colour);
        QFETCH(QString, text);
        // The queued colour is the answer the colour dialog returns for this click. The check on
        // CancelError shows it is set on cmDlg when the dialog is opened.
        s.dialogs->colorAnswers.enqueue(colour);
        clickImage(w->imgColourChoice);
        QCOMPARE(s.dialogs->colorCalls.size(), 1);
        QCOMPARE(w->txtColour->text(), text);
        QCOMPARE(w->piccolour->palette().color(QPalette::Window), colour);
        QVERIFY(P().gProjectDirty);
        QVERIFY(w->cmDlg.CancelError);
    }

    void colourDialogSameColourOrCancel()
    {
        // The first pick sets "00,128,255". The mark is cleared afterwards, so only the later
        // picks are judged.
        s.dialogs->colorAnswers.enqueue(QColor(0, 128, 255));
        clickImage(w->imgColourChoice);
        P().gProjectDirty = false;

        // The same colour: no change of the text, so no modified mark.
        s.dialogs->colorAnswers.enqueue(QColor(0, 128, 255));
        clickImage(w->imgColourChoice);
        QCOMPARE(w->txtColour->text(), QString("00,128,255"));
        QVERIFY(!P().gProjectDirty);

        // Cancelled: nothing changes.
        s.dialogs->colorAnswers.enqueue(QColor());
        clickImage(w->imgColourChoice);
        QCOMPARE(w->txtColour->text(), QString("00,128,255"));
        QCOMPARE(w->piccolour->palette().color(QPalette::Window), QColor(0, 128, 255));
        QVERIFY(!P().gProjectDirty);
    }

    void backImageFillsEmptyFields_data()
    {
        QTest::addColumn<QString>("width");
        QTest::addColumn<QString>("height");
        QTest::addColumn<QString>("widthAfter");
        QTest::addColumn<QString>("heightAfter");
        // An empty field takes the picture's 320x200 size. A field the user already filled keeps
        // its value.
        QTest::newRow("both empty") << "" << "" << "320" << "200";
        QTest::newRow("width typed") << "400" << "" << "400" << "200";
        QTest::newRow("height typed") << "" << "50" << "320" << "50";
        QTest::newRow("both typed") << "1" << "2" << "1" << "2";
    }
    void backImageFillsEmptyFields()
    {
        QFETCH(QString, width);
        QFETCH(QString, height);
        QFETCH(QString, widthAfter);
        QFETCH(QString, heightAfter);
        const QString path = picture("back.png", 320, 200);
        QVERIFY(!path.isEmpty());
        // txtOptions[0] becomes the dialog's starting folder; r.initDir is checked against it
        // below.
        w->txtOptions[0]->setText("/data/pictures");
        w->txtWidth->setText(width);
        w->txtHeight->setText(height);
        // A picture is loaded into ledAssociations first so that ShownBitmap is non-zero. After
        // the dialog, that value must return to 0.
        QVERIFY(w->ledAssociations->LoadFile(path));
        QVERIFY(w->ledAssociations->ShownBitmap() != 0);
        P().gProjectDirty = false;

        s.dialogs->choose(path);
        clickImage(w->imgBackImage);
        QCOMPARE(w->ledAssociations->ShownBitmap(), 0);

        QCOMPARE(s.dialogs->fileCalls.size(), 1);
        const FileDialogRequest& r = s.dialogs->fileCalls[0];
        QVERIFY(!r.save);
        QCOMPARE(r.title, QString("Kinetra - Select Background Image"));
        QCOMPARE(r.filter, QString("GIF Files (*.gif)|*.gif|JPG files (*.jpg)|*.jpg"));
        QCOMPARE(r.initDir, QString("/data/pictures"));
        // The flags are compared as this exact integer and are not built from named constants
        // here.
        QCOMPARE(r.flags, 34820);
        QVERIFY(w->cmDlg.CancelError);

        QCOMPARE(w->txtBackImage->text(), path);
        QVERIFY(w->cmbTiled->isEnabled());
        QVERIFY(P().gProjectDirty);
        QCOMPARE(w->txtWidth->text(), widthAfter);
        QCOMPARE(w->txtHeight->text(), heightAfter);
        QVERIFY(s.messages->calls.isEmpty());
    }

    // The file name is not preset: the dialog gets whatever name it held last.
    void backImageKeepsLastName()
    {
        // The name already in the shared dialog is passed through unchanged. A cancel is queued so
        // that only the request itself is examined.
        w->cmDlg.FileName = "/earlier/choice.gif";
        s.dialogs->cancel();
        clickImage(w->imgBackImage);
        QCOMPARE(s.dialogs->fileCalls.size(), 1);
        QCOMPARE(s.dialogs->fileCalls[0].fileName, QString("/earlier/choice.gif"));
    }

    // A background image is a picture: a file that cannot be read as one is refused with a
    // message, and the fields keep what they had.
    void backImageUnreadable()
    {
        // A good pick sets the starting state: the path, an empty width and a height of "10". Each
        // bad choice below must leave all three exactly as they are.
        const QString good = picture("good.png", 64, 48);
        s.dialogs->choose(good);
        clickImage(w->imgBackImage);
        QCOMPARE(w->txtBackImage->text(), good);
        w->txtWidth->clear();
        w->txtHeight->setText("10");

        const QString bad = JoinPath(testHome(), "broken.gif");
        {
            // The inner scope closes the file, so its bytes are on disk before the dialog hands
            // back its path.
            QFile f(bad);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("this is no picture");
        }
        // Three refusals are tested: a file whose contents are not an image, a path that does not
        // exist, and a folder. The message and the mark are reset on each pass, so every pass is
        // checked on its own.
        for (const QString& chosen : {bad, JoinPath(testHome(), "missing.gif"), testHome()}) {
            s.messages->calls.clear();
            P().gProjectDirty = false;
            s.dialogs->choose(chosen);
            clickImage(w->imgBackImage);
            QCOMPARE(s.messages->calls.size(), 1);
            QCOMPARE(s.messages->calls[0].text, chosen + " is not a picture, so it cannot be the background image.");
            QCOMPARE(s.messages->calls[0].style, Mb::OkOnly + Mb::Exclamation);
            QCOMPARE(w->txtBackImage->text(), good);
            QCOMPARE(w->txtWidth->text(), QString());
            QCOMPARE(w->txtHeight->text(), QString("10"));
            QVERIFY(!P().gProjectDirty);
        }
    }

    // A name left in the shared dialog that is no picture (the project file after a Save) is not
    // offered.
    void backImageOffersNoProjectFile()
    {
        // A ".zel" name left in the dialog is not offered, so the request goes out with an empty
        // file name.
        w->cmDlg.FileName = "/work/show.zel";
        s.dialogs->cancel();
        clickImage(w->imgBackImage);
        QCOMPARE(s.dialogs->fileCalls.size(), 1);
        QCOMPARE(s.dialogs->fileCalls[0].fileName, QString());
    }

    void backImageCancelled()
    {
        // The mark is cleared after the text is set, so only the cancelled dialog is judged. After
        // it, the path, the empty width and the clear mark must all be unchanged.
        w->txtBackImage->setText("/pics/kept.gif");
        P().gProjectDirty = false;
        s.dialogs->cancel();
        clickImage(w->imgBackImage);
        QCOMPARE(w->txtBackImage->text(), QString("/pics/kept.gif"));
        QCOMPARE(w->txtWidth->text(), QString());
        QVERIFY(!P().gProjectDirty);
    }
};

KINETRA_TEST_MAIN(TestProperties)
#include "tst_properties.moc"
