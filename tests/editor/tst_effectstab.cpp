// The Effects tab: number boxes, effect and target lists, the link box with its remembered URLs,
// browsing for a link, the apply switches, the frame-number box and the arrows.
#include "testmain.h"

#include "editor/effectstab.h"
#include "editor/framelist.h"
#include "editor/startgrid.h"
#include "foundation/globals.h"
#include "foundation/paths.h"
#include "foundation/rememberedlist.h"
#include "foundation/settings.h"
#include "mainwindow/frmmain.h"
#include "project/effecttable.h"
#include "project/hooks.h"
#include "project/model.h"

#include <QApplication>
#include <QFile>
#include <QWheelEvent>
#include <memory>

namespace {

// The warning texts below are compared verbatim with what the scripted message service records, so
// their wording, case and spacing must match the program's exactly; this one is expected whenever
// a box's text starts with a space.
const QString kLeading = QStringLiteral("No Leading Spaces are Allowed");
const QString kSpeedMsg = QStringLiteral("The speed should be a number, usually between 1 and 20.");
const QString kDelayMsg = QStringLiteral("The delay should be a number, with 1000 representing a second.");
// The trailing space is part of the expected text; dropping it would make every refused repeat row
// fail.
const QString kRepeatMsg = QStringLiteral("The repeat should be a number. ");

// load() points the program's settings at this file and deletes it, so each test starts with no
// remembered URLs.
QString settingsFile() { return JoinPath(testHome(), QStringLiteral("kinetra.ini")); }

// An absent file reads as an empty array, so a before-and-after comparison still works when
// nothing was ever written.
QByteArray settingsBytes()
{
    QFile f(settingsFile());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The remembered URLs as the settings file holds them, keys COMBO0 to COMBO9 (empty values too).
QStringList storedUrls()
{
    // The ten values in key order, COMBO0 first, so they can be compared with a list that padded()
    // has brought to ten entries.
    QStringList values;
    for (int i = 0; i < 10; ++i)
        values << ReadSetting(QStringLiteral("URLCOMBO"), QStringLiteral("COMBO%1").arg(i));
    return values;
}

// Taken by value and filled with empty strings up to ten entries; for example {"a.htm", "b.htm"}
// becomes those two followed by eight empty strings.
QStringList padded(QStringList entries)
{
    while (entries.size() < 10)
        entries << QString();
    return entries;
}

} // namespace

// Each test runs on a window built by load() in init(); s records message boxes, file dialogs and
// cursor changes, and the tests read those records.
class TestEffectsTab : public QObject {
    Q_OBJECT

    Scripted s{};
    // Owned here and destroyed first in load(), so the old window is gone before the globals and
    // hooks it used are reset.
    std::unique_ptr<frmMain> w;
    // Pictures served through hooks().storePicture; arrowPictures tells them apart by cacheKey.
    QMap<QString, QPixmap> store;   // the picture store, by name

    // A fresh state and a loaded main window with the frame list and the Effects tab installed.
    void load()
    {
        // The order matters: the window goes first, then project state, foundation globals and
        // hooks are reset, then the settings file, then new scripted services.
        w.reset();
        resetProjectState();
        resetFoundationGlobals();
        hooks() = Hooks();
        G().gSettingsFile = settingsFile();
        QFile::remove(settingsFile());
        // The services are installed before the window exists, so every message or dialog the
        // window raises goes to s.
        s = installScriptedServices();

        store.clear();
        // Each picture differs in width (8 + i) and hue (i * 50); imgRightUp, for example, is 12
        // by 8 with hue 200.
        const QStringList names{"imgTick", "imgCross", "imgleftup", "imgleftdown", "imgRightUp", "imgRightDown"};
        for (int i = 0; i < names.size(); ++i) {
            QPixmap p(8 + i, 8);
            p.fill(QColor::fromHsv(i * 50, 200, 200));
            store.insert(names[i], p);
        }
        // An unknown name yields a null pixmap, since QMap::value returns a default-constructed
        // value.
        hooks().storePicture = [this](const QString& name) { return store.value(name); };

        w = std::make_unique<frmMain>();
        // The frame list and the Effects tab are installed before the reset hook and Form_Load, so
        // their handlers are in place when the lists are filled.
        installFrameList(*w);
        installEffectsTab(*w);
        // The reset, as far as the Effects tab goes: the lists filled, the remembered URLs loaded.
        hooks().ClearFields = [this] {
            w->bStartPosClick = false;
            w->cmbFrameURL->clear();
            rememberedUrls().load();
            w->cmbFrameURL->addItems(rememberedUrls().entries());
            // Index -1 leaves the link box's edit part empty instead of showing the first
            // remembered URL.
            w->cmbFrameURL->setCurrentIndex(-1);
            w->cmbeffect->clear();
            w->cmbeffect->addItems(effectCaptions());
            w->cmbeffect->setCurrentIndex(0);
            w->cmbTarget->clear();
            w->cmbTarget->addItems({"_Self", "_Blank", "_Top", "_Parent"});
            w->cmbTarget->setCurrentIndex(0);
            P().gUserEdit = true;
            w->Setup_StartPos();
        };
        G().gStartingUp = true;
        // Form_Load runs with the hooks above already set; noFramesNoHandlers relies on it leaving
        // no frames.
        w->Form_Load();
    }

    // n frames whose fields tell them apart (frame i: speed "i", delay "i00", ...), frame 1 shown.
    void makeFrames(int n)
    {
        // Slot 0 is never a frame: frames are numbered from 1, so n frames make a vector of n + 1,
        // which applySwitchOutOfRange checks.
        AnimationInfo& a = P().animation();
        a.Frames.resize(1);
        // For i = 3, for example: /pics/frame3.gif, page3.htm, target 3, speed "3", delay "300",
        // no repeat count and start position 19 (odd frames 19, even ones 10).
        for (int i = 1; i <= n; ++i) {
            FrameInfo f;
            f.ImageFile = QStringLiteral("/pics/frame%1.gif").arg(i);
            f.Url = QStringLiteral("page%1.htm").arg(i);
            f.Target = qint16(i % 4);
            f.Effect = 0;
            f.Speed = QString::number(i);
            f.Delay = QString::number(i * 100);
            f.RotateCount = QString();
            f.StartPos = qint16(i % 2 ? 19 : 10);
            a.Frames.append(f);
        }
        P().gFrameCount = n;
        // The tab click shows frame 1; the dirty mark is cleared afterwards so each test sees only
        // the marks its own edits set.
        w->tabMain_Click(0);
        P().gProjectDirty = false;
    }

    // This goes through the frame-number box's change handler, so it moves to that frame just as
    // typing a number would (see frameNumberBox).
    void goTo(int frame) { w->txtCurrentImage->setText(QString::number(frame)); }

    // Writes the remembered URLs into the settings file and loads the link box from it, as a reset does.
    void rememberUrls(const QStringList& urls)
    {
        // The keys are written from COMBO0 on; the loading steps then mirror the reset's, except
        // the edit text, which shows the current frame's URL.
        for (int i = 0; i < urls.size(); ++i)
            WriteSetting(QStringLiteral("URLCOMBO"), QStringLiteral("COMBO%1").arg(i), urls[i]);
        w->cmbFrameURL->clear();
        rememberedUrls().load();
        w->cmbFrameURL->addItems(rememberedUrls().entries());
        w->cmbFrameURL->setCurrentIndex(-1);
        w->cmbFrameURL->setEditText(P().frame(P().gCurrentFrame).Url);
    }

    // The entries of the drop-down list, not the text in its edit part.
    QStringList listed() const
    {
        QStringList items;
        for (int i = 0; i < w->cmbFrameURL->count(); ++i)
            items << w->cmbFrameURL->itemText(i);
        return items;
    }

    void typeUrlAndEnter(const QString& text)
    {
        w->cmbFrameURL->setFocus();
        // Everything is selected first so the typed text replaces the old; for empty text, Delete
        // clears the selection, and Return then commits.
        w->cmbFrameURL->lineEdit()->selectAll();
        if (text.isEmpty())
            QTest::keyClick(w->cmbFrameURL, Qt::Key_Delete);
        else
            QTest::keyClicks(w->cmbFrameURL, text);
        QTest::keyClick(w->cmbFrameURL, Qt::Key_Return);
    }

    void clickImage(QWidget* image) { QTest::mouseClick(image, Qt::LeftButton, {}, image->rect().center()); }

    // A reference into the project: writes here change a frame directly without running any of the
    // tab's handlers.
    FrameInfo& frame(int n) { return P().frame(n); }

private slots:
    void init() { load(); }
    void cleanup() { w.reset(); }

    // Zero, negative, exponent and trailing-blank texts are accepted as typed; letters, "inf" and
    // hex are refused with the box's own message; a leading blank gets kLeading instead.
    void numberBoxes_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");   // empty: accepted and stored as typed
        QTest::newRow("speed letter") << "txtSpeed" << "a" << kSpeedMsg;
        QTest::newRow("speed blank") << "txtSpeed" << " 5" << kLeading;
        QTest::newRow("speed zero") << "txtSpeed" << "0" << "";
        QTest::newRow("speed negative") << "txtSpeed" << "-5" << "";
        QTest::newRow("speed inf") << "txtSpeed" << "inf" << kSpeedMsg;
        QTest::newRow("delay blank") << "txtDelay" << " " << kLeading;
        QTest::newRow("delay word") << "txtDelay" << "1s" << kDelayMsg;
        QTest::newRow("delay exponent") << "txtDelay" << "1E3" << "";
        QTest::newRow("delay trailing blank") << "txtDelay" << "250 " << "";
        QTest::newRow("repeat half") << "txtRotate" << "2.5" << "";
        QTest::newRow("repeat hex") << "txtRotate" << "0x3" << kRepeatMsg;
        QTest::newRow("repeat blank") << "txtRotate" << " 2" << kLeading;
    }
    void numberBoxes()
    {
        QFETCH(QString, box);
        QFETCH(QString, text);
        QFETCH(QString, message);
        makeFrames(3);
        goTo(2);
        P().gProjectDirty = false;
        // Looked up by object name, so each row's box name must equal the widget's objectName.
        QLineEdit* b = w->findChild<QLineEdit*>(box);
        QVERIFY(b);
        // A member pointer picks the frame field that the box writes; any name other than txtSpeed
        // or txtDelay maps to RotateCount.
        QString FrameInfo::*field = box == "txtSpeed" ? &FrameInfo::Speed
                                   : box == "txtDelay" ? &FrameInfo::Delay
                                                       : &FrameInfo::RotateCount;
        const QString before1 = frame(1).*field, before3 = frame(3).*field;
        // Set by the program in one step, so only the finished text is judged; typing key by key
        // is covered in numbersTypedKeyByKey.
        b->setText(text);

        if (message.isEmpty()) {
            QVERIFY(s.messages->calls.isEmpty());
            QCOMPARE(b->text(), text);
            QCOMPARE(frame(2).*field, text);
        } else {
            QCOMPARE(s.messages->calls.size(), 1);
            QCOMPARE(s.messages->calls[0].text, message);
            QCOMPARE(s.messages->calls[0].style, Mb::OkOnly + Mb::Exclamation);
            QCOMPARE(s.messages->calls[0].title, QString("Warning"));
            QCOMPARE(b->text(), QString());
            QCOMPARE(frame(2).*field, QString());
        }
        // Marked modified in both cases, since a refusal also writes the emptied field to the
        // frame.
        QVERIFY(P().gProjectDirty);
        // No switch ticked: the other frames keep theirs.
        QCOMPARE(frame(1).*field, before1);
        QCOMPARE(frame(3).*field, before3);
    }

    // Typed key by key into the box with the focus, a number on its way is accepted at every key;
    // the same text left by the program is refused.
    void numbersTypedKeyByKey_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("typed");
        QTest::addColumn<QString>("message");   // empty: accepted and stored as it stands
        QTest::newRow("speed -5") << "txtSpeed" << "-5" << true << "";
        QTest::newRow("speed +5") << "txtSpeed" << "+5" << true << "";
        QTest::newRow("speed 1.5e3") << "txtSpeed" << "1.5e3" << true << "";
        QTest::newRow("delay 1E2") << "txtDelay" << "1E2" << true << "";
        QTest::newRow("delay 1,000") << "txtDelay" << "1,000" << true << "";
        QTest::newRow("delay 1e-") << "txtDelay" << "1e-" << true << "";
        QTest::newRow("delay 1,0000") << "txtDelay" << "1,0000" << true << kDelayMsg;
        QTest::newRow("speed - set by the program") << "txtSpeed" << "-" << false << kSpeedMsg;
    }
    void numbersTypedKeyByKey()
    {
        QFETCH(QString, box);
        QFETCH(QString, text);
        QFETCH(bool, typed);
        QFETCH(QString, message);
        makeFrames(2);
        w->show();
        w->activateWindow();
        // The window must be active before focus and key clicks reach the box.
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        auto* b = w->findChild<QLineEdit*>(box);
        QVERIFY(b);
        // The box is cleared first so the typed keys build the text from nothing.
        b->clear();
        if (typed) {
            b->setFocus();
            QTRY_VERIFY(b->hasFocus());
            QTest::keyClicks(b, text);
        } else {
            b->setText(text);
        }
        // The rows use only speed and delay, so no third field is needed.
        QString FrameInfo::*field = box == "txtSpeed" ? &FrameInfo::Speed : &FrameInfo::Delay;
        if (message.isEmpty()) {
            QVERIFY(s.messages->calls.isEmpty());
            QCOMPARE(b->text(), text);
            QCOMPARE(frame(1).*field, text);
        } else {
            QCOMPARE(s.messages->calls.size(), 1);
            QCOMPARE(s.messages->calls[0].text, message);
            // On refusal the test checks only that the frame holds whatever text the box is left
            // with.
            QCOMPARE(frame(1).*field, b->text());
        }
        // No apply switch is ticked, so frame 2 keeps the speed makeFrames gave it.
        QCOMPARE(frame(2).Speed, QString("2"));
    }

    // The wheel turned over a closed list that does not have the focus changes nothing; with the
    // focus it picks the next entry.
    void wheelOverAClosedList_data()
    {
        QTest::addColumn<QString>("list");
        QTest::newRow("effect") << "cmbeffect";
        QTest::newRow("target") << "cmbTarget";
    }
    void wheelOverAClosedList()
    {
        QFETCH(QString, list);
        makeFrames(2);
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        // The focus is put on another box first, so the list under the wheel does not have it.
        w->txtSpeed->setFocus();
        QTRY_VERIFY(w->txtSpeed->hasFocus());
        auto* box = w->findChild<QComboBox*>(list);
        QVERIFY(box);
        const FrameInfo before = frame(1);
        const int index = box->currentIndex();
        auto turn = [box] {
            const QPointF at = box->rect().center();
            // A delta of -120 is one notch towards the user, which on a focused list selects the
            // next entry.
            QWheelEvent wheel(at, box->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(box, &wheel);
        };

        turn();
        QCOMPARE(box->currentIndex(), index);
        QCOMPARE(frame(1).Effect, before.Effect);
        QCOMPARE(frame(1).Target, before.Target);
        QCOMPARE(frame(1).StartPos, before.StartPos);
        QVERIFY(!P().gProjectDirty);
        // The wheel over an unfocused list does not move the focus onto the list either.
        QVERIFY(w->txtSpeed->hasFocus());

        box->setFocus();
        QTRY_VERIFY(box->hasFocus());
        turn();
        // With the focus the same notch moves one entry on, for example from effect 0 to 1, and
        // the change marks the project modified.
        QCOMPARE(box->currentIndex(), index + 1);
        QVERIFY(P().gProjectDirty);
    }

    // A double-click (press, release, double-click press, release) on an image is one click.
    void doubleClickIsOneClick()
    {
        makeFrames(3);
        for (ImageControl* image : {w->imgForward, w->imgEffect}) {
            // Each image's clicked signal is counted across a single click followed by a
            // double-click; a count of 1 shows the double-click added no click.
            int clicks = 0;
            const auto counting = connect(image, &ImageControl::clicked, this, [&clicks] { ++clicks; });
            const QPoint c = image->rect().center();
            QTest::mouseClick(image, Qt::LeftButton, {}, c);
            QTest::mouseDClick(image, Qt::LeftButton, {}, c);
            QTest::mouseRelease(image, Qt::LeftButton, {}, c);
            disconnect(counting);
            QCOMPARE(clicks, 1);
        }
        // imgForward moved from frame 1 to 2 only once; had the double-click counted, it would
        // stand at frame 3.
        QCOMPARE(P().gCurrentFrame, 2);
        QCOMPARE(w->txtCurrentImage->text(), QString("2"));
    }

    // After a reset to no frames, the forward arrow empties the path the tab still shows.
    void forwardArrowWithoutFrames()
    {
        makeFrames(2);
        goTo(2);
        QCOMPARE(w->txtFrame->text(), QString("/pics/frame2.gif"));
        // New: the frames go and the fields are reset; the path box keeps its text.
        P().animation().Frames.resize(1);
        P().gFrameCount = 0;
        w->ClearFields();
        // The reset leaves the path box alone, so a stale path stays on screen until the arrow is
        // used.
        QCOMPARE(w->txtFrame->text(), QString("/pics/frame2.gif"));

        clickImage(w->imgForward);

        QCOMPARE(w->txtFrame->text(), QString());
        QCOMPARE(w->cmbFrameURL->currentText(), QString());
        QVERIFY(s.messages->calls.isEmpty());
    }

    // With no frames loaded, the tab's handlers neither check nor store: the bad texts stay, no
    // message appears and nothing is marked modified.
    void noFramesNoHandlers()
    {
        QCOMPARE(P().gFrameCount, 0);
        w->txtSpeed->setEnabled(true);
        w->txtSpeed->setText("a");
        w->txtDelay->setText(" ");
        w->cmbTarget->setCurrentIndex(2);
        QVERIFY(s.messages->calls.isEmpty());
        QCOMPARE(w->txtSpeed->text(), QString("a"));
        QVERIFY(!P().gProjectDirty);
    }

    // With chkRest on at frame 3 of 5, typing 12 reaches frames 3 to 5, key by key.
    void propagationRest()
    {
        makeFrames(5);
        goTo(3);
        w->chkRest->setChecked(true);
        for (int i = 3; i <= 5; ++i)
            frame(i).Speed = QString::number(i);
        // Frame 5's speed after each key: "1" then "12" shows that every keystroke spreads at
        // once, and frames 1 and 2 stay outside the range.
        QStringList seen;   // frame 5's speed after each key
        connect(w->txtSpeed, &QLineEdit::textChanged, this, [&] { seen << frame(5).Speed; });
        w->txtSpeed->setFocus();
        w->txtSpeed->selectAll();
        QTest::keyClicks(w->txtSpeed, "12");
        QCOMPARE(seen, QStringList({"1", "12"}));
        QCOMPARE(frame(1).Speed, QString("1"));
        QCOMPARE(frame(2).Speed, QString("2"));
        for (int i = 3; i <= 5; ++i)
            QCOMPARE(frame(i).Speed, QString("12"));
    }

    void propagationGlobalEffect()
    {
        makeFrames(4);
        goTo(2);
        w->chkGlobal->setChecked(true);
        // Every frame takes effect 17 and start position 10, so frames 1 and 3, which started at
        // 19, change too.
        w->cmbeffect->setCurrentIndex(17);   // "Wipe Left": only the inner nine
        for (int i = 1; i <= 4; ++i) {
            QCOMPARE(frame(i).Effect, qint16(17));
            QCOMPARE(frame(i).StartPos, qint16(10));
        }
        // A frame shown by the program spreads nothing.
        frame(3).Speed = "33";
        goTo(3);
        QCOMPARE(frame(1).Speed, QString("2"));
        QVERIFY(P().gUserEdit);
        clickImage(w->imgForward);
        QCOMPARE(P().gCurrentFrame, 4);
        QCOMPARE(frame(1).Speed, QString("2"));
        QCOMPARE(frame(3).Speed, QString("33"));
        QVERIFY(P().gUserEdit);
    }

    // Only the two rotate effects, 9 and 10, enable the repeat box and its two labels; the box's
    // text survives the switch either way.
    void repeatControlsFollowEffect_data()
    {
        QTest::addColumn<int>("effect");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("scroll left") << 0 << false;
        QTest::newRow("appear") << 8 << false;
        QTest::newRow("rotate shrink") << 9 << true;
        QTest::newRow("rotate grow") << 10 << true;
        QTest::newRow("shrink up") << 11 << false;
    }
    void repeatControlsFollowEffect()
    {
        QFETCH(int, effect);
        QFETCH(bool, enabled);
        makeFrames(2);
        // Effect 9 first so the repeat box is enabled when "3" is typed; the switch to the row's
        // effect then reaches frame 1 only, since no switch is ticked.
        w->cmbeffect->setCurrentIndex(9);
        w->txtRotate->setText("3");
        w->cmbeffect->setCurrentIndex(effect);
        QCOMPARE(w->txtRotate->isEnabled(), enabled);
        QCOMPARE(w->lblRotate->isEnabled(), enabled);
        QCOMPARE(w->lblRTimes->isEnabled(), enabled);
        QCOMPARE(w->txtRotate->text(), QString("3"));
        QCOMPARE(frame(1).Effect, qint16(effect));
        QCOMPARE(frame(2).Effect, qint16(0));
    }

    // Selecting by index stores the target; the edit part's text never does, even when it spells
    // an existing target.
    void targetList()
    {
        makeFrames(2);
        w->cmbTarget->setCurrentIndex(2);
        QCOMPARE(frame(1).Target, qint16(2));
        QVERIFY(P().gProjectDirty);
        // Text typed into its edit part changes nothing.
        w->cmbTarget->setFocus();
        QTest::keyClicks(w->cmbTarget, "x");
        QTest::keyClick(w->cmbTarget, Qt::Key_Return);
        QCOMPARE(w->cmbTarget->count(), 4);
        QCOMPARE(frame(1).Target, qint16(2));
        // Not even a typed name of another target, confirmed with Enter.
        for (const char* typed : {"_Blank", "_self"}) {
            w->cmbTarget->lineEdit()->selectAll();
            QTest::keyClicks(w->cmbTarget, typed);
            QTest::keyClick(w->cmbTarget, Qt::Key_Return);
            QCOMPARE(w->cmbTarget->currentIndex(), 2);
            QCOMPARE(frame(1).Target, qint16(2));
        }
    }

    void applySwitches()
    {
        makeFrames(5);
        goTo(2);
        FrameInfo& two = frame(2);
        two.StartPos = 14;
        two.Url = "two.htm";
        two.Target = 3;
        two.Effect = 9;
        two.Speed = "7";
        two.Delay = "700";
        two.RotateCount = "4";

        // Ticking chkGlobal unticks chkRest, so at most one of the two stays on.
        w->chkRest->setChecked(true);
        // The busy cursor is shown during the copy and taken down after: the first recorded state
        // is busy, the last is not.
        s.cursor->history.clear();
        w->chkGlobal->setChecked(true);
        QVERIFY(!w->chkRest->isChecked());
        QVERIFY(!s.cursor->busy);
        QCOMPARE(s.cursor->history.first(), true);
        QCOMPARE(s.cursor->history.last(), false);
        // Every field but the picture is copied from frame 2 to all five frames.
        for (int i = 1; i <= 5; ++i) {
            const FrameInfo& f = frame(i);
            QCOMPARE(f.ImageFile, QString("/pics/frame%1.gif").arg(i));
            QCOMPARE(f.StartPos, qint16(14));
            QCOMPARE(f.Url, QString("two.htm"));
            QCOMPARE(f.Target, qint16(3));
            QCOMPARE(f.Effect, qint16(9));
            QCOMPARE(f.Speed, QString("7"));
            QCOMPARE(f.Delay, QString("700"));
            QCOMPARE(f.RotateCount, QString("4"));
        }
        // Turning it off copies nothing and undoes nothing.
        frame(4).Speed = "44";
        P().gProjectDirty = false;
        w->chkGlobal->setChecked(false);
        QVERIFY(P().gProjectDirty);
        QCOMPARE(frame(4).Speed, QString("44"));
        QCOMPARE(frame(1).Speed, QString("7"));
    }

    // From frame 3 the rest switch copies frame 3's fields to frames 3 to 5 only; frames 1 and 2
    // keep their own.
    void applyRestFromFrame3()
    {
        makeFrames(5);
        goTo(3);
        w->chkRest->setChecked(true);
        QCOMPARE(frame(1).Speed, QString("1"));
        QCOMPARE(frame(2).Delay, QString("200"));
        for (int i = 3; i <= 5; ++i) {
            QCOMPARE(frame(i).Speed, QString("3"));
            QCOMPARE(frame(i).Delay, QString("300"));
            QCOMPARE(frame(i).Url, QString("page3.htm"));
            QCOMPARE(frame(i).ImageFile, QString("/pics/frame%1.gif").arg(i));
        }
    }

    void applySwitchOutOfRange()
    {
        makeFrames(3);
        // A current frame past the last makes the switch copy nothing and leaves edits with no
        // frame to write; the vector keeps 4 slots (slot 0 plus 3 frames), so none is appended.
        P().gCurrentFrame = 7;   // no such frame
        w->chkGlobal->setChecked(true);
        QCOMPARE(frame(1).Speed, QString("1"));
        QCOMPARE(frame(3).Speed, QString("3"));
        // An edit of the shown frame alone finds no frame to write.
        w->chkGlobal->setChecked(false);
        w->txtSpeed->setText("9");
        w->cmbeffect->setCurrentIndex(4);
        for (int i = 1; i <= 3; ++i) {
            QCOMPARE(frame(i).Speed, QString::number(i));
            QCOMPARE(frame(i).Effect, qint16(0));
        }
        QCOMPARE(P().animation().Frames.size(), 4);
    }

    // Editing the link text stores it at once, here from frame 2 to the end; an empty text stores
    // an empty link and adds nothing to the settings.
    void urlChangeStores()
    {
        makeFrames(3);
        w->chkRest->setChecked(true);
        goTo(2);
        w->cmbFrameURL->setEditText("next.htm");
        QCOMPARE(frame(1).Url, QString("page1.htm"));
        QCOMPARE(frame(2).Url, QString("next.htm"));
        QCOMPARE(frame(3).Url, QString("next.htm"));
        QVERIFY(P().gProjectDirty);
        // Deleting the text stores no link; nothing is remembered.
        w->cmbFrameURL->setEditText(QString());
        QCOMPARE(frame(2).Url, QString());
        QCOMPARE(frame(3).Url, QString());
        QVERIFY(!QFile::exists(settingsFile()) || storedUrls() == padded({}));
    }

    // The commit matches regardless of case and keeps the remembered spelling, moving it to the
    // front: Third.html, then a, b, d in their old order.
    void urlCommitCaseDifferentMatch()
    {
        makeFrames(3);
        goTo(2);
        rememberUrls({"a.htm", "b.htm", "Third.html", "d.htm"});
        typeUrlAndEnter("THIRD.HTML");
        QCOMPARE(listed(), QStringList({"Third.html", "a.htm", "b.htm", "d.htm"}));
        QCOMPARE(storedUrls(), padded({"Third.html", "a.htm", "b.htm", "d.htm"}));
        QCOMPARE(w->cmbFrameURL->currentText(), QString("Third.html"));
        QCOMPARE(w->cmbFrameURL->currentIndex(), 0);
        QCOMPARE(frame(2).Url, QString("Third.html"));
        QCOMPARE(frame(1).Url, QString("page1.htm"));
        QCOMPARE(frame(3).Url, QString("page3.htm"));
    }

    // With ten remembered, the new entry goes to the front and the oldest, u9.htm, falls off the
    // end.
    void urlCommitFullList()
    {
        makeFrames(2);
        QStringList ten;
        for (int i = 0; i < 10; ++i)
            ten << QStringLiteral("u%1.htm").arg(i);
        rememberUrls(ten);
        typeUrlAndEnter("new.htm");
        QStringList expected = QStringList{"new.htm"} + ten.mid(0, 9);
        QCOMPARE(listed(), expected);
        QCOMPARE(storedUrls(), expected);
        QCOMPARE(frame(1).Url, QString("new.htm"));
    }

    // Identical file bytes show that an empty commit writes nothing; the frame's link is still
    // emptied by the edit.
    void urlCommitEmptyDoesNothing()
    {
        makeFrames(2);
        rememberUrls({"a.htm", "b.htm"});
        const QByteArray before = settingsBytes();
        typeUrlAndEnter(QString());
        QCOMPARE(settingsBytes(), before);
        QCOMPARE(listed(), QStringList({"a.htm", "b.htm"}));
        QCOMPARE(frame(1).Url, QString());
    }

    // A pick from the list and leaving the box commit as Enter does.
    void urlCommitPickAndFocusLoss()
    {
        makeFrames(2);
        rememberUrls({"a.htm", "b.htm", "c.htm"});
        // Picking entry 2 (c.htm) commits it as Enter would, moving it to the front: c, a, b.
        w->cmbFrameURL->setCurrentIndex(2);
        emit w->cmbFrameURL->activated(2);
        QCOMPARE(storedUrls(), padded({"c.htm", "a.htm", "b.htm"}));
        QCOMPARE(frame(1).Url, QString("c.htm"));
        QCOMPARE(w->cmbFrameURL->currentText(), QString("c.htm"));

        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        w->cmbFrameURL->setFocus();
        QTRY_VERIFY(w->cmbFrameURL->hasFocus());
        w->cmbFrameURL->lineEdit()->selectAll();
        QTest::keyClicks(w->cmbFrameURL, "left.htm");
        // Moving the focus away from the link box commits its text, putting left.htm in front of
        // the earlier entries.
        w->txtDelay->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(w->txtDelay->hasFocus());
        QCOMPARE(storedUrls(), padded({"left.htm", "c.htm", "a.htm", "b.htm"}));
        QCOMPARE(listed().first(), QString("left.htm"));
    }

    // Only the picked file's name is stored and shown; the full folder path is dropped.
    void browseForUrl()
    {
        makeFrames(2);
        s.dialogs->choose("/site/pages/about.htm", 2);
        clickImage(w->imgURL);
        QCOMPARE(s.dialogs->fileCalls.size(), 1);
        const FileDialogRequest& r = s.dialogs->fileCalls[0];
        // With the default-folder option empty, the dialog opens in the program folder; the filter
        // pairs captions with patterns separated by bars and preselects the HTML entry.
        QCOMPARE(r.initDir, ProgramFolder());
        QCOMPARE(r.fileName, QString());
        QCOMPARE(r.filter, QString("All Files|*.*|HTML files|*.htm*;*.ht3;*.pub"));
        QCOMPARE(r.filterIndex, 2);
        QCOMPARE(w->cmbFrameURL->currentText(), QString("about.htm"));
        QCOMPARE(frame(1).Url, QString("about.htm"));
        // Not remembered until committed.
        QCOMPARE(w->cmbFrameURL->count(), 0);

        // The default folder when there is one; a cancel changes nothing.
        w->txtOptions[0]->setText("/data/site");
        s.dialogs->cancel();
        clickImage(w->imgURL);
        QCOMPARE(s.dialogs->fileCalls[1].initDir, QString("/data/site"));
        QCOMPARE(w->cmbFrameURL->currentText(), QString("about.htm"));
        QCOMPARE(frame(1).Url, QString("about.htm"));
    }

    // Halves round to the even number (1.5 to 2, 2.5 to 2, 3.5 to 4); 4.5 is checked before
    // rounding, so it exceeds 4, warns and lands on 4; 0 and below become 1.
    void frameNumberBox_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");   // "" none
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("boxAfter");
        QTest::addColumn<int>("frameAfter");
        // An empty expected title: the last-frame message carries no title of its own.
        const QString kinetra;   // no title of its own: the program's
        QTest::newRow("past the end") << "9" << "The last image number is 4" << kinetra << "4" << 4;
        QTest::newRow("half past the end") << "4.5" << "The last image number is 4" << kinetra << "4" << 4;
        QTest::newRow("zero") << "0" << "" << "" << "1" << 1;
        QTest::newRow("negative") << "-3" << "" << "" << "1" << 1;
        QTest::newRow("half below 1") << "0.5" << "" << "" << "1" << 1;
        QTest::newRow("1.5 to 2") << "1.5" << "" << "" << "2" << 2;
        QTest::newRow("2.5 to 2") << "2.5" << "" << "" << "2" << 2;
        QTest::newRow("3.5 to 4") << "3.5" << "" << "" << "4" << 4;
        QTest::newRow("exponent") << "2E0" << "" << "" << "2" << 2;
        // Text that is not a decimal number empties the box and leaves the shown frame at 3
        // without a message.
        QTest::newRow("letter") << "x" << "" << "" << "" << 3;
        QTest::newRow("hex") << "0x2" << "" << "" << "" << 3;
        QTest::newRow("leading blank") << " 2" << kLeading << "Warning" << "" << 3;
    }
    void frameNumberBox()
    {
        QFETCH(QString, text);
        QFETCH(QString, message);
        QFETCH(QString, title);
        QFETCH(QString, boxAfter);
        QFETCH(int, frameAfter);
        makeFrames(4);
        goTo(3);
        QCOMPARE(w->txtFrame->text(), QString("/pics/frame3.gif"));
        // Ticked so that a frame change caused by the box would show up as a spread speed; the
        // speeds staying at i prove it does not.
        w->chkGlobal->setChecked(true);   // showing a frame must not spread it
        for (int i = 1; i <= 4; ++i)
            frame(i).Speed = QString::number(i);

        w->txtCurrentImage->setText(text);

        if (message.isEmpty()) {
            QVERIFY(s.messages->calls.isEmpty());
        } else {
            QCOMPARE(s.messages->calls.size(), 1);
            QCOMPARE(s.messages->calls[0].text, message);
            QCOMPARE(s.messages->calls[0].style, Mb::OkOnly + Mb::Exclamation);
            QCOMPARE(s.messages->calls[0].title, title);
        }
        QCOMPARE(w->txtCurrentImage->text(), boxAfter);
        QCOMPARE(P().gCurrentFrame, frameAfter);
        QCOMPARE(w->txtFrame->text(), QString("/pics/frame%1.gif").arg(frameAfter));
        QCOMPARE(w->txtSpeed->text(), QString::number(frameAfter));
        for (int i = 1; i <= 4; ++i)
            QCOMPARE(frame(i).Speed, QString::number(i));
        QVERIFY(P().gUserEdit);
    }

    void arrowsAtEitherEnd()
    {
        makeFrames(3);
        rememberUrls({"a.htm"});
        w->chkGlobal->setChecked(true);

        // Back on frame 1: the URL is committed and nothing else changes.
        w->cmbFrameURL->setEditText("first.htm");
        clickImage(w->imgBack);
        QCOMPARE(P().gCurrentFrame, 1);
        QCOMPARE(storedUrls(), padded({"first.htm", "a.htm"}));
        QVERIFY(P().gUserEdit);
        // Later edits still reach every frame.
        w->txtDelay->setText("55");
        for (int i = 1; i <= 3; ++i)
            QCOMPARE(frame(i).Delay, QString("55"));

        frame(2).Speed = "22";
        frame(3).Speed = "33";
        clickImage(w->imgForward);
        QCOMPARE(P().gCurrentFrame, 2);
        QCOMPARE(w->txtCurrentImage->text(), QString("2"));
        clickImage(w->imgForward);
        QCOMPARE(P().gCurrentFrame, 3);
        QCOMPARE(w->txtSpeed->text(), QString("33"));
        QCOMPARE(frame(2).Speed, QString("22"));
        // Forward on the last frame: no wrap-around.
        clickImage(w->imgForward);
        QCOMPARE(P().gCurrentFrame, 3);
        clickImage(w->imgBack);
        QCOMPARE(P().gCurrentFrame, 2);
        QCOMPARE(w->txtFrame->text(), QString("/pics/frame2.gif"));
        QVERIFY(P().gUserEdit);
    }

    // Pressing an arrow shows its down picture and releasing restores the up one, with either
    // mouse button.
    void arrowPictures()
    {
        auto shows = [this](QLabel* label, const char* name) {
            return label->pixmap().cacheKey() == store.value(QString::fromLatin1(name)).cacheKey();
        };
        QVERIFY(shows(w->imgBack, "imgleftup"));
        QVERIFY(shows(w->imgForward, "imgRightUp"));
        const QPoint c = w->imgBack->rect().center();
        QTest::mousePress(w->imgBack, Qt::LeftButton, {}, c);
        QVERIFY(shows(w->imgBack, "imgleftdown"));
        QTest::mouseRelease(w->imgBack, Qt::LeftButton, {}, c);
        QVERIFY(shows(w->imgBack, "imgleftup"));
        QTest::mousePress(w->imgForward, Qt::RightButton, {}, c);
        QVERIFY(shows(w->imgForward, "imgRightDown"));
        QTest::mouseRelease(w->imgForward, Qt::RightButton, {}, c);
        QVERIFY(shows(w->imgForward, "imgRightUp"));
    }

    // A single click on the path box selects its whole text.
    void pathBoxClickSelectsAll()
    {
        makeFrames(1);
        clickImage(w->txtFrame);
        QCOMPARE(w->txtFrame->selectedText(), QString("/pics/frame1.gif"));
    }
};

KINETRA_TEST_MAIN(TestEffectsTab)
#include "tst_effectstab.moc"
