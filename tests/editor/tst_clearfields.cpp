// The reset of the main window for a new project: what it changes, what it leaves alone, and that
// every step runs when an earlier one fails.
#include "../mainwindow/mainwindowfixture.h"

#include "editor/clearfields.h"
#include "editor/framelist.h"
#include "mainwindow/frmmain.h"
#include "output/preview.h"
#include "project/effecttable.h"

#include <QDir>
#include <QImage>
#include <QPixmap>
#include <memory>
#include <stdexcept>

using namespace mwtest;

namespace {

struct Observed {
    QStringList order;                 // hooks in the order the reset called them
    int frameCountAtPrepare = -1;      // gFrameCount when the preview folder was prepared
    bool clickAllowedAtSetup = true;   // bStartPosClick when the grid was laid out
    bool userEditAtSetup = false;
    int effectAtSetup = -2;
    int effectCountAtSetup = -1;
};

// A thumbnail as the strip makes them: a child of picFrameHolder named ledframe_k.
ImagingView* thumbnail(frmMain* w, int k)
{
    auto* view = new ImagingView(w->picFrameHolder);
    view->setObjectName(QStringLiteral("ledframe_%1").arg(k));
    view->setProperty("Tag", QString::number(k));
    return view;
}

} // namespace

class TestClearFields : public QObject {
    Q_OBJECT

    Scripted s{};
    std::unique_ptr<frmMain> w;
    Observed seen;

    void installStandIns(bool prepareFails)
    {
        seen = Observed();
        hooks().PrepareTempFolder = [this, prepareFails]() -> bool {
            seen.order << "PrepareTempFolder";
            seen.frameCountAtPrepare = P().gFrameCount;
            if (prepareFails)
                throw std::runtime_error("temp folder not writable");
            return true;
        };
        hooks().Setup_StartPos = [this] {
            seen.order << "Setup_StartPos";
            seen.clickAllowedAtSetup = w->bStartPosClick;
            seen.userEditAtSetup = P().gUserEdit;
            seen.effectAtSetup = w->cmbeffect->currentIndex();
            seen.effectCountAtSetup = w->cmbeffect->count();
        };
    }

    // A project of three frames whose frame 2 was deleted, and every field filled.
    void fillWindow()
    {
        ProjectState& p = P();
        AnimationInfo a;
        a.MaxWidth = 60;
        a.MaxHeight = 40;
        a.Frames.resize(3);
        a.Frames[1].ImageFile = "/pics/a.gif";
        a.Frames[2].ImageFile = "/pics/c.gif";
        p.gAnimations = {a};
        p.gFrameCount = 2;
        p.gThumbCount = 3;
        p.gCurrentFrame = 2;
        p.gMaxFrameWidth = 60;
        p.gMaxFrameHeight = 40;
        p.gUserEdit = false;
        p.gDragIndex = 3;
        p.gProjectDirty = true;
        w->ledframe.resize(4);
        w->ledframe[1] = thumbnail(w.get(), 1);
        w->ledframe[2] = nullptr;
        w->ledframe[3] = thumbnail(w.get(), 3);
        w->setProjectPath("/home/u/Walk.zel");
        w->bStartPosClick = true;

        for (QComboBox* list : {w->cmbCenter, w->cmbTiled, w->cmbeffect, w->cmbTarget, w->cmbFrameURL}) {
            list->addItems({"old 1", "old 2", "old 3"});
            list->setCurrentIndex(2);
        }
        w->imgURL->setEnabled(true);
        for (QLineEdit* box : {w->txtSpeed, w->txtRotate, w->txtDelay, w->txtWidth, w->txtHeight, w->txtRepeat,
                               w->txtBackImage, w->txtColour})
            box->setText("12");
        w->lblEndImage->setText("2");
        QPalette red = w->piccolour->palette();
        red.setColor(QPalette::Window, Qt::red);
        w->piccolour->setPalette(red);
        QPixmap picture(8, 8);
        picture.fill(Qt::blue);
        w->ledAssociations->setPixmap(picture);

        // What the reset leaves alone. (The tab change runs the tab-change routine: first.)
        w->tabMain->setCurrentIndex(2);
        w->txtOptions[0]->setText("/home/u");
        w->txtOptions[1]->setText("/usr/bin/browser");
        w->txtOptions[2]->setText("classes");
        w->chkOptions[0]->setChecked(true);
        w->chkOptions[2]->setChecked(true);
        w->chkGlobal->setChecked(true);
        w->chkGlobal->setEnabled(true);
        w->chkRest->setChecked(false);
        w->chkRest->setEnabled(false);
        w->txtSpeed->setEnabled(false);
        w->cmbeffect->setEnabled(true);
        w->txtFrame->setText("/pics/c.gif");
        w->txtCurrentImage->setText("2");
        w->picFrameHolder->resize(900, w->picFrameHolder->height());
        w->HScroll1->setMaximum(250);
        w->HScroll1->setValue(120);
        w->timeffect->start();
    }

private slots:
    void init()
    {
        s = freshState();
        w = std::make_unique<frmMain>();
        installClearFields(w.get());
        writeSettings({"[URLCOMBO]", "COMBO0=http://one.example/", "COMBO2=news.htm", "COMBO3="});
    }
    void cleanup() { w.reset(); }

    void resetChangesTheProjectAndTheFields_data()
    {
        QTest::addColumn<bool>("prepareFails");
        QTest::newRow("preview folder ready") << false;
        QTest::newRow("preview folder fails") << true;
    }
    void resetChangesTheProjectAndTheFields()
    {
        QFETCH(bool, prepareFails);
        REQUIRE_SETTINGS_ENGINE();
        writeSettings({"[URLCOMBO]", "COMBO0=http://one.example/", "COMBO2=news.htm", "COMBO3="});
        installStandIns(prepareFails);
        fillWindow();
        QPointer<QWidget> thumb1 = w->ledframe[1], thumb3 = w->ledframe[3];

        w->ClearFields();

        // The preview folder first, before anything was thrown away; the grid last.
        QCOMPARE(seen.order, QStringList({"PrepareTempFolder", "Setup_StartPos"}));
        QCOMPARE(seen.frameCountAtPrepare, 2);
        QVERIFY(!seen.clickAllowedAtSetup);
        QVERIFY(seen.userEditAtSetup);
        QCOMPARE(seen.effectAtSetup, 0);
        QCOMPARE(seen.effectCountAtSetup, kEffectCount);

        // The project.
        const ProjectState& p = P();
        QCOMPARE(p.gFrameCount, 0);
        QCOMPARE(p.gAnimations.size(), 1);
        QVERIFY(p.gAnimations[0].Frames.isEmpty());
        QCOMPARE(p.gAnimations[0].MaxWidth, qint16(0));
        QCOMPARE(p.gAnimations[0].MaxHeight, qint16(0));
        QCOMPARE(p.gCurrentAnimation, 0);
        QCOMPARE(p.gThumbCount, 0);
        QCOMPARE(p.gCurrentFrame, 1);
        QCOMPARE(p.gMaxFrameWidth, 0);
        QCOMPARE(p.gMaxFrameHeight, 0);
        QVERIFY(!w->bStartPosClick);
        QVERIFY(p.gUserEdit);
        QCOMPARE(w->windowTitle(), QString("Kinetra"));
        QVERIFY(w->projectPath().isEmpty());

        // The thumbnails 1 and 3 are gone, the hole 2 passed over, the template kept.
        QVERIFY(thumb1.isNull());
        QVERIFY(thumb3.isNull());
        QCOMPARE(w->ledframe.size(), 1);
        QVERIFY(w->ledframe[0]);
        QVERIFY(!w->findChild<QWidget*>("ledframe_1"));
        QVERIFY(!w->findChild<QWidget*>("ledframe_3"));

        // The lists.
        auto items = [](const QComboBox* list) {
            QStringList texts;
            for (int i = 0; i < list->count(); ++i)
                texts << list->itemText(i);
            return texts;
        };
        QCOMPARE(items(w->cmbCenter), QStringList({"Yes", "No"}));
        QCOMPARE(w->cmbCenter->currentText(), QString("Yes"));
        QCOMPARE(items(w->cmbTiled), QStringList({"Yes", "No"}));
        QCOMPARE(w->cmbTiled->currentText(), QString("No"));
        QCOMPARE(items(w->cmbeffect), effectCaptions());
        QCOMPARE(items(w->cmbeffect).first(), QString("Scroll Left"));
        QCOMPARE(items(w->cmbeffect).last(), QString("Wipe Down"));
        QCOMPARE(w->cmbeffect->currentIndex(), 0);
        QCOMPARE(items(w->cmbTarget), QStringList({"_Self", "_Blank", "_Top", "_Parent"}));
        QCOMPARE(w->cmbTarget->currentIndex(), 0);
        // The remembered addresses in key order, no row for the missing key 1 or the empty key 3.
        QCOMPARE(items(w->cmbFrameURL), QStringList({"http://one.example/", "news.htm"}));
        QCOMPARE(w->cmbFrameURL->currentIndex(), -1);
        QVERIFY(w->cmbFrameURL->currentText().isEmpty());
        QVERIFY(!w->imgURL->isEnabled());

        // The boxes, the colour and the picture.
        for (QLineEdit* box : {w->txtSpeed, w->txtRotate, w->txtDelay, w->txtWidth, w->txtHeight, w->txtRepeat,
                               w->txtBackImage, w->txtColour})
            QVERIFY2(box->text().isEmpty(), qPrintable(box->objectName()));
        QVERIFY(w->lblEndImage->text().isEmpty());
        QCOMPARE(w->piccolour->palette().color(QPalette::Window), QColor(255, 255, 255));
        QVERIFY(w->ledAssociations->pixmap().isNull());
    }

    void resetLeavesTheRestAlone()
    {
        installStandIns(false);
        fillWindow();
        const int holderWidth = w->picFrameHolder->width();

        w->ClearFields();

        // The modified mark is not the reset's to clear.
        QVERIFY(P().gProjectDirty);
        QCOMPARE(P().gDragIndex, 3);
        // The Options tab.
        QCOMPARE(w->txtOptions[0]->text(), QString("/home/u"));
        QCOMPARE(w->txtOptions[1]->text(), QString("/usr/bin/browser"));
        QCOMPARE(w->txtOptions[2]->text(), QString("classes"));
        QVERIFY(w->chkOptions[0]->isChecked());
        QVERIFY(w->chkOptions[2]->isChecked());
        // The apply boxes, their ticks and enabled states; the other fields' enabled states.
        QVERIFY(w->chkGlobal->isChecked());
        QVERIFY(w->chkGlobal->isEnabled());
        QVERIFY(!w->chkRest->isChecked());
        QVERIFY(!w->chkRest->isEnabled());
        QVERIFY(!w->txtSpeed->isEnabled());
        QVERIFY(w->cmbeffect->isEnabled());
        // The picture name and the frame number.
        QCOMPARE(w->txtFrame->text(), QString("/pics/c.gif"));
        QCOMPARE(w->txtCurrentImage->text(), QString("2"));
        // The strip keeps its width and its scroll bar.
        QCOMPARE(w->picFrameHolder->width(), holderWidth);
        QCOMPARE(w->HScroll1->maximum(), 250);
        QCOMPARE(w->HScroll1->value(), 120);
        // The tab shown and the effect preview's timer.
        QCOMPARE(w->tabMain->currentIndex(), 2);
        QVERIFY(w->timeffect->isActive());
    }

    void noFramesUnloadsNothing()
    {
        // With no frame the strip holds no thumbnail; a stray element is not the reset's business.
        installStandIns(false);
        P().gFrameCount = 0;
        P().gThumbCount = 1;
        w->ledframe.resize(2);
        w->ledframe[1] = thumbnail(w.get(), 1);
        QPointer<QWidget> stray = w->ledframe[1];

        w->ClearFields();

        QVERIFY(!stray.isNull());
        QCOMPARE(P().gThumbCount, 0);
    }

    void previewFolderPreparedFirst_data()
    {
        QTest::addColumn<bool>("tempIsAFile");
        QTest::newRow("temp folder") << false;
        QTest::newRow("temp cannot be a folder") << true;
    }
    void previewFolderPreparedFirst()
    {
        // The real preparation: the temp folder emptied and given the class files; when it cannot
        // be, the reset still completes.
        QFETCH(bool, tempIsAFile);
        const QString temp = JoinPath(testHome(), "temp");
        QDir(temp).removeRecursively();
        QFile::remove(temp);
        for (const char* name : {"zel.class", "info.class"}) {
            QFile f(JoinPath(testHome(), name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(name);
        }
        if (tempIsAFile) {
            QFile f(temp);
            QVERIFY(f.open(QIODevice::WriteOnly));
        } else {
            QDir().mkpath(temp);
            QFile f(JoinPath(temp, "ov101010.htm"));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        hooks().PrepareTempFolder = [] { return PrepareTempFolder(); };
        fillWindow();

        w->ClearFields();

        if (tempIsAFile) {
            QVERIFY(QFileInfo(temp).isFile());
        } else {
            QCOMPARE(QDir(temp).entryList(QDir::Files, QDir::Name), QStringList({"info.class", "zel.class"}));
        }
        QCOMPARE(P().gFrameCount, 0);
        QCOMPARE(w->cmbeffect->count(), kEffectCount);
        QCOMPARE(w->cmbTiled->currentText(), QString("No"));
        QCOMPARE(w->windowTitle(), QString("Kinetra"));
    }

    void nextFrameAfterTheResetIsFrameOne()
    {
        // Three frames added through the real frame list, frame 2 deleted as the guillotine does
        // (its thumbnail unloaded, a hole left): the reset unloads 1 and 3, and the next file added
        // is frame 1 on thumbnail index 1.
        installFrameList(*w);
        installClearFields();
        hooks().showTutorial = [] {};
        w->Form_Load();
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(Qt::yellow);
        QStringList files;
        for (int i = 1; i <= 3; ++i) {
            files << JoinPath(testHome(), QString("f%1.jpg").arg(i));
            QVERIFY(picture.save(files.last(), "JPG"));
            AddFrameFile(files.last());
        }
        QCOMPARE(P().gThumbCount, 3);
        delete w->ledframe[2];
        w->ledframe[2] = nullptr;
        P().animation().Frames.remove(2);
        P().gFrameCount = 2;
        setThumbnailTag(w.get(), 3, 2);

        w->ClearFields();

        QVERIFY(!w->findChild<QWidget*>("ledframe_1"));
        QVERIFY(!w->findChild<QWidget*>("ledframe_3"));
        QCOMPARE(P().gThumbCount, 0);
        AddFrameFile(files[2]);
        QCOMPARE(P().gFrameCount, 1);
        QCOMPARE(P().gThumbCount, 1);
        QCOMPARE(P().frame(1).ImageFile, files[2]);
        QCOMPARE(thumbnailIndexByTag(w.get(), 1), 1);
        QVERIFY(w->findChild<QWidget*>("ledframe_1"));
        QCOMPARE(P().gMaxFrameWidth, 40);
    }

    void installedForTheMainWindow()
    {
        // Installed without a window, the reset works on the main window of the run.
        installClearFields();
        hooks().showTutorial = [] {};
        w->Form_Load();
        QCOMPARE(w->cmbeffect->count(), kEffectCount);
        QCOMPARE(w->cmbTarget->currentText(), QString("_Self"));
        QCOMPARE(w->cmbCenter->currentText(), QString("Yes"));
        QVERIFY(!P().gProjectDirty);
    }
};

KINETRA_TEST_MAIN(TestClearFields)
#include "tst_clearfields.moc"
