// The thumbnail strip: moves by drag and drop, files from the file manager inserted and appended,
// the save-first test, sources that are not ours, and scrolling.
#include "stripfixture.h"

#include <QDrag>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace edtest;

// Exercises the thumbnail strip through StripFixture: init loads a fresh strip before every data
// row, each test builds frames with addFrames, then hands mime data to fx.drop on a target widget
// and reads back the outcome. The targets are a thumbnail, the empty strip area picFrameHolder,
// the guillotine imgTrashBack, or the arrow images. Outcomes are read from fx.order(),
// fx.stripMismatch() (an empty string when records, tags and slots agree), the project state
// behind P(), the recorded statuses, message-box calls and save calls. The fixture fields shownBy,
// saveAnswer and the queued message-box answers must be set before the drop they steer. cleanup
// destroys the window after each row.
class TestStrip : public QObject {
    Q_OBJECT

    StripFixture fx;

    // The pointer is owned by fx.w and is only usable between init and cleanup, because cleanup
    // resets fx.w.
    frmMain* w() const { return fx.w.get(); }

private slots:
    // Runs before each data row, so every row starts from a newly loaded strip.
    void init() { fx.loadStrip(); }
    // Destroying the window after each row keeps one row's thumbnails and timers from reaching the
    // next.
    void cleanup() { fx.w.reset(); }

    // A thumbnail dropped on another takes its place; on the empty strip it goes to the end.
    void moves_data()
    {
        QTest::addColumn<QString>("source");
        // An empty name makes the test drop on picFrameHolder instead of on a thumbnail.
        QTest::addColumn<QString>("target");   // empty: the strip's empty area
        QTest::addColumn<QStringList>("expected");
        // The source leaves its slot and is inserted at the target's old position: removing A
        // gives B, C, D, and C was third, so A becomes third.
        QTest::newRow("A on C") << "A.jpg" << "C.jpg" << QStringList{"B.jpg", "C.jpg", "A.jpg", "D.jpg"};
        // Removing D gives A, B, C; B was second, so D becomes second and B and C shift right.
        QTest::newRow("D on B") << "D.jpg" << "B.jpg" << QStringList{"A.jpg", "D.jpg", "B.jpg", "C.jpg"};
        QTest::newRow("C on D") << "C.jpg" << "D.jpg" << QStringList{"A.jpg", "B.jpg", "D.jpg", "C.jpg"};
        QTest::newRow("D on A") << "D.jpg" << "A.jpg" << QStringList{"D.jpg", "A.jpg", "B.jpg", "C.jpg"};
        // A drop on the empty area appends the source after the last thumbnail.
        QTest::newRow("B on the strip") << "B.jpg" << "" << QStringList{"A.jpg", "C.jpg", "D.jpg", "B.jpg"};
        QTest::newRow("A on the strip") << "A.jpg" << "" << QStringList{"B.jpg", "C.jpg", "D.jpg", "A.jpg"};
        // Changes nothing, but still marks the project modified.
        QTest::newRow("B on itself") << "B.jpg" << "B.jpg" << QStringList{"A.jpg", "B.jpg", "C.jpg", "D.jpg"};
        // D is already last, so the order is unchanged; the project is still expected to be marked
        // modified.
        QTest::newRow("D on the strip") << "D.jpg" << "" << QStringList{"A.jpg", "B.jpg", "C.jpg", "D.jpg"};
    }
    void moves()
    {
        QFETCH(QString, source);
        QFETCH(QString, target);
        QFETCH(QStringList, expected);
        fx.addFrames({"A.jpg", "B.jpg", "C.jpg", "D.jpg"});
        // Frames[2] is B's record here, since frames are counted from 1; its Url and Effect must
        // follow B to its new slot.
        P().animation().Frames[2].Url = "http://b/";
        P().animation().Frames[2].Effect = 7;
        // StartX belongs to the slot, not the frame, so slot 2 keeps 33 whichever frame lands
        // there.
        P().animation().Frames[2].StartX = 33;   // stays with the place
        P().gProjectDirty = false;
        // A current frame of 3 lets the test confirm that a move does not change which slot is
        // current.
        P().gCurrentFrame = 3;
        const int holderWidth = w()->picFrameHolder->width();

        // The cast gives both branches of the conditional the same type, QWidget*.
        QWidget* to = target.isEmpty() ? static_cast<QWidget*>(w()->picFrameHolder) : fx.thumb(target);
        QVERIFY(fx.drop(to, fx.thumbData(source)));

        QCOMPARE(fx.order(), expected);
        QCOMPARE(fx.stripMismatch(), QString());
        QVERIFY(P().gProjectDirty);
        // The 1-based slot where B ended up; for "A on C" B is first in the expected list, so b is
        // 1.
        const int b = int(expected.indexOf("B.jpg")) + 1;
        QCOMPARE(P().frame(b).Url, QString("http://b/"));
        QCOMPARE(P().frame(b).Effect, qint16(7));
        QCOMPARE(P().frame(2).StartX, qint16(33));
        // Four control indexes have been issued and a move issues none.
        QCOMPARE(P().gThumbCount, 4);
        QCOMPARE(P().gCurrentFrame, 3);
        QCOMPARE(w()->picFrameHolder->width(), holderWidth);
        // Four thumbnails fit the strip, so the scroll bar has no range.
        QCOMPARE(w()->HScroll1->maximum(), 0);
        QVERIFY(fx.s.messages->calls.isEmpty());
    }

    // Moves one after the other keep records, tags and slots together, also across a hole left
    // by the guillotine.
    void movesInARow()
    {
        fx.addFrames({"A.jpg", "B.jpg", "C.jpg", "D.jpg", "E.jpg", "F.jpg"});
        // Deleting B leaves control index 2 unloaded, which the later moves must skip.
        QVERIFY(fx.drop(w()->imgTrashBack, fx.thumbData("B.jpg")));
        // F on A: F leaves the end and takes A's first place.
        QVERIFY(fx.drop(fx.thumb("A.jpg"), fx.thumbData("F.jpg")));
        QCOMPARE(fx.order(), QStringList({"F.jpg", "A.jpg", "C.jpg", "D.jpg", "E.jpg"}));
        // C dropped on the empty area goes to the end: F, A, D, E, C.
        QVERIFY(fx.drop(w()->picFrameHolder, fx.thumbData("C.jpg")));
        // Removing E gives F, A, D, C; A was second, so E becomes second.
        QVERIFY(fx.drop(fx.thumb("A.jpg"), fx.thumbData("E.jpg")));
        QCOMPARE(fx.order(), QStringList({"F.jpg", "E.jpg", "A.jpg", "D.jpg", "C.jpg"}));
        QCOMPARE(fx.stripMismatch(), QString());
        // The hole from the deletion is never refilled by moves.
        QVERIFY(!w()->ledframe[2]);
        // gThumbCount counts issued control indexes, so the deletion does not lower it.
        QCOMPARE(P().gThumbCount, 6);
    }

    // A press and release on a thumbnail, with any button, is a drop on itself.
    void clickMarksModified_data()
    {
        QTest::addColumn<Qt::MouseButton>("button");
        // The pointer moves by this many pixels between press and release, too few to start a
        // drag.
        QTest::addColumn<int>("moveBy");   // pixels moved between press and release, below the drag distance
        QTest::newRow("left") << Qt::LeftButton << 0;
        QTest::newRow("right") << Qt::RightButton << 0;
        QTest::newRow("left, a small move") << Qt::LeftButton << 1;
    }
    void clickMarksModified()
    {
        QFETCH(Qt::MouseButton, button);
        QFETCH(int, moveBy);
        fx.addFrames({"A.jpg", "B.jpg", "C.jpg"});
        w()->tabMain->setCurrentIndex(1);
        P().gProjectDirty = false;
        QWidget* b = fx.thumb("B.jpg");
        const int k = fx.indexOf("B.jpg");
        // Minus one means no thumbnail press is pending.
        QCOMPARE(P().gDragIndex, -1);

        QTest::mousePress(b, button, Qt::NoModifier, QPoint(10, 10));
        // The press records the pressed thumbnail's control index but does not yet mark the
        // project.
        QCOMPARE(P().gDragIndex, k);
        QVERIFY(!P().gProjectDirty);
        if (moveBy) {
            // The move event carries NoButton as its cause and the pressed button as held, as a
            // real move with a held button would.
            QMouseEvent move(QEvent::MouseMove, QPointF(10 + moveBy, 10), b->mapToGlobal(QPointF(10 + moveBy, 10)),
                             Qt::NoButton, button, Qt::NoModifier);
            QApplication::sendEvent(b, &move);
        }
        QTest::mouseRelease(b, button, Qt::NoModifier, QPoint(10 + moveBy, 10));

        // The release counts as a drop of B on itself, which marks the project although the order
        // stays the same.
        QVERIFY(P().gProjectDirty);
        QCOMPARE(fx.order(), QStringList({"A.jpg", "B.jpg", "C.jpg"}));
        QCOMPARE(fx.stripMismatch(), QString());
    }

    // Selected files dropped on a thumbnail go before it, in list order; files that are not
    // GIF or JPEG pictures are skipped.
    void filesOnAThumbnail_data()
    {
        QTest::addColumn<QStringList>("frames");
        // An empty name means no thumbnail is deleted before the files are dropped.
        QTest::addColumn<QString>("deleted");   // dropped on the guillotine first
        QTest::addColumn<QStringList>("selected");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("two files before B")
            << QStringList{"A.jpg", "B.jpg", "C.jpg"} << "" << QStringList{"X.jpg", "Y.gif"} << "B.jpg"
            << QStringList{"A.jpg", "X.jpg", "Y.gif", "B.jpg", "C.jpg"};
        // With A deleted first, the files go before C, which is then the second frame.
        QTest::newRow("after a deletion")
            << QStringList{"A.jpg", "B.jpg", "C.jpg", "D.jpg"} << "A.jpg" << QStringList{"X.jpg", "Y.gif"} << "C.jpg"
            << QStringList{"B.jpg", "X.jpg", "Y.gif", "C.jpg", "D.jpg"};
        // Z.bmp exists on disk but is skipped, so only X and Y are inserted, in list order.
        QTest::newRow("a BMP among them")
            << QStringList{"A.jpg", "B.jpg", "C.jpg"} << "" << QStringList{"X.jpg", "Z.bmp", "Y.gif"} << "B.jpg"
            << QStringList{"A.jpg", "X.jpg", "Y.gif", "B.jpg", "C.jpg"};
        // No file of this name is created, so the drop adds nothing and the order stays.
        QTest::newRow("only a missing file")
            << QStringList{"A.jpg", "B.jpg"} << "" << QStringList{"gone.jpg"} << "A.jpg"
            << QStringList{"A.jpg", "B.jpg"};
        QTest::newRow("before the first")
            << QStringList{"A.jpg", "B.jpg"} << "" << QStringList{"X.jpg"} << "A.jpg"
            << QStringList{"X.jpg", "A.jpg", "B.jpg"};
        QTest::newRow("before the last")
            << QStringList{"A.jpg", "B.jpg"} << "" << QStringList{"X.jpg"} << "B.jpg"
            << QStringList{"A.jpg", "X.jpg", "B.jpg"};
    }
    void filesOnAThumbnail()
    {
        QFETCH(QStringList, frames);
        QFETCH(QString, deleted);
        QFETCH(QStringList, selected);
        QFETCH(QString, target);
        QFETCH(QStringList, expected);
        fx.addFrames(frames);
        if (!deleted.isEmpty())
            QVERIFY(fx.drop(w()->imgTrashBack, fx.thumbData(deleted)));
        // The pattern keeps only names not starting with "g", so gone.jpg is never created while
        // the BMP is.
        fx.makeFiles(QStringList(selected).filter(QRegularExpression("^[^g]")));
        const int thumbsBefore = P().gThumbCount;
        // What an added file is shown by: the next control indexes, in the order they are added.
        int next = thumbsBefore;
        for (const QString& name : selected)
            if ((name.endsWith(".jpg") && name != "gone.jpg") || name.endsWith(".gif"))
                fx.shownBy.insert(++next, name);
        P().gProjectDirty = false;
        fx.statuses.clear();

        // The first selected name is passed as the row with the focus.
        QVERIFY(fx.drop(fx.thumb(target), fx.files(fx.dir->path(), selected, selected.first())));

        QCOMPARE(fx.order(), expected);
        QCOMPARE(fx.stripMismatch(), QString());
        // One new control index per added picture, so the count ends at the last index handed out
        // above.
        QCOMPARE(P().gThumbCount, next);
        QVERIFY(P().gProjectDirty);
        QVERIFY(fx.s.messages->calls.isEmpty());
        QVERIFY(fx.saveCalls.isEmpty());
        // The last status closes the run of announcements.
        QCOMPARE(fx.statuses.last(), QString("Ready to add files."));
        // Each file the frame list looked at was announced.
        QStringList announced;
        // The BMP is announced even though it is then skipped; only the missing file is not.
        for (const QString& name : selected)
            if (name != "gone.jpg")
                announced << "Adding File " + fx.file(name);
        // All statuses but the last must equal the announcements, in selection order.
        QCOMPARE(fx.statuses.mid(0, fx.statuses.size() - 1), announced);
    }

    // Only the row with the focus is appended, whatever else is selected.
    void filesOnTheStrip_data()
    {
        QTest::addColumn<QStringList>("selected");
        // The row with the focus in the file manager, which need not be selected.
        QTest::addColumn<QString>("current");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("focus on the second") << QStringList{"X.jpg", "Y.jpg", "Z.jpg"} << "Y.jpg"
                                             << QStringList{"A.jpg", "B.jpg", "Y.jpg"};
        // Z has the focus without being selected and is still the one appended.
        QTest::newRow("focus outside the selection") << QStringList{"X.jpg"} << "Z.jpg"
                                                     << QStringList{"A.jpg", "B.jpg", "Z.jpg"};
        QTest::newRow("a BMP") << QStringList{"Z.bmp"} << "Z.bmp" << QStringList{"A.jpg", "B.jpg"};
        // Nothing is appended, yet the project is still expected to be marked and the ready status
        // shown.
        QTest::newRow("no current row") << QStringList{} << "" << QStringList{"A.jpg", "B.jpg"};
    }
    void filesOnTheStrip()
    {
        QFETCH(QStringList, selected);
        QFETCH(QString, current);
        QFETCH(QStringList, expected);
        fx.addFrames({"A.jpg", "B.jpg"});
        fx.makeFiles({"X.jpg", "Y.jpg", "Z.jpg", "Z.bmp"});
        // Only rows that add a file register it, at index 3, the next after the two existing
        // thumbnails.
        if (expected.size() == 3)
            fx.shownBy.insert(3, expected.last());
        P().gProjectDirty = false;
        fx.statuses.clear();

        QVERIFY(fx.drop(w()->picFrameHolder, fx.files(fx.dir->path(), selected, current)));

        QCOMPARE(fx.order(), expected);
        QCOMPARE(fx.stripMismatch(), QString());
        QVERIFY(P().gProjectDirty);
        QCOMPARE(fx.statuses.last(), QString("Ready to add files."));
    }

    // An untitled project is saved before files are added; cancelling the save adds nothing.
    void untitledProject_data()
    {
        QTest::addColumn<bool>("onThumbnail");
        QTest::addColumn<bool>("saved");
        QTest::newRow("strip, cancelled") << false << false;
        QTest::newRow("thumbnail, cancelled") << true << false;
        QTest::newRow("strip, saved") << false << true;
        QTest::newRow("thumbnail, saved") << true << true;
    }
    void untitledProject()
    {
        QFETCH(bool, onThumbnail);
        QFETCH(bool, saved);
        fx.addFrames({"A.jpg"});
        fx.makeFiles({"X.jpg"});
        // X would be shown by control index 2, the one after A's.
        fx.shownBy.insert(2, "X.jpg");
        // An empty path makes the project untitled, which the window title then shows as the plain
        // program name.
        w()->setProjectPath(QString());
        QCOMPARE(w()->windowTitle(), QString("Kinetra"));
        P().gProjectDirty = false;
        fx.statuses.clear();
        // Decides whether the fixture's save call reports success.
        fx.saveAnswer = saved;
        // Answers the "File Not Saved" box that must appear before any file is added.
        fx.s.messages->answers.enqueue(Mb::Ok);

        QWidget* target = onThumbnail ? fx.thumb("A.jpg") : static_cast<QWidget*>(w()->picFrameHolder);
        QVERIFY(fx.drop(target, fx.files(fx.dir->path(), {"X.jpg"}, "X.jpg")));

        QCOMPARE(fx.s.messages->calls.size(), 1);
        const MessageCall box = fx.s.messages->calls.first();
        QCOMPARE(box.text, QString("Please save this animation, so Kinetra can resolve relative references."));
        QCOMPARE(box.style, Mb::OkOnly + Mb::Exclamation);
        QCOMPARE(box.title, QString("File Not Saved"));
        // Exactly one save attempt, made with the argument 0.
        QCOMPARE(fx.saveCalls, QList<int>{0});
        // The project counts as modified even when the save was cancelled and nothing was added.
        QVERIFY(P().gProjectDirty);
        if (saved) {
            // A drop on the thumbnail inserts before A; a drop on the strip appends after it.
            QCOMPARE(fx.order(), onThumbnail ? QStringList({"X.jpg", "A.jpg"}) : QStringList({"A.jpg", "X.jpg"}));
            QCOMPARE(fx.statuses.last(), QString("Ready to add files."));
        } else {
            QCOMPARE(fx.order(), QStringList{"A.jpg"});
            // After a cancelled save not even the ready status is written.
            QVERIFY(fx.statuses.isEmpty());
        }
        QCOMPARE(fx.stripMismatch(), QString());
    }

    // The one save-first routine, as the file manager and the image converter reach it.
    void saveFirstTestHook()
    {
        QVERIFY(hooks().saveFirstTest);
        // A titled project passes without a message box.
        QVERIFY(hooks().saveFirstTest());   // titled
        QVERIFY(fx.s.messages->calls.isEmpty());
        w()->setProjectPath(QString());
        fx.saveAnswer = false;
        fx.s.messages->answers.enqueue(Mb::Ok);
        // Untitled and the save refused: the test fails, and the box's answer is left in the
        // shared dialog result.
        QVERIFY(!hooks().saveFirstTest());
        QCOMPARE(G().gDialogResult, Mb::Ok);
        fx.saveAnswer = true;
        QVERIFY(hooks().saveFirstTest());
        // Both untitled calls tried to save, each with the argument 0.
        QCOMPARE(fx.saveCalls, QList<int>({0, 0}));
        QVERIFY(hooks().saveFirstTest());   // titled now: no box
        // Only the two untitled calls showed a box.
        QCOMPARE(fx.s.messages->calls.size(), 2);
    }

    // Sources that are not the strip's own change nothing and do not mark the project modified.
    void foreignSourcesIgnored_data()
    {
        QTest::addColumn<QString>("target");   // "strip", "thumbnail", "guillotine"
        QTest::addColumn<QString>("source");
        const QStringList targets{"strip", "thumbnail", "guillotine"};
        for (const QString& t : targets) {
            QTest::newRow(qPrintable(t + ": file names as text")) << t << "text";
            QTest::newRow(qPrintable(t + ": files of another run")) << t << "otherRunFiles";
            QTest::newRow(qPrintable(t + ": thumbnail of another run")) << t << "otherRunThumbnail";
            QTest::newRow(qPrintable(t + ": unloaded thumbnail")) << t << "unloaded";
            QTest::newRow(qPrintable(t + ": thumbnail out of range")) << t << "outOfRange";
        }
        // File-manager files are refused only by the guillotine; the strip and thumbnails accept
        // them in other tests.
        QTest::newRow("guillotine: files of the file manager") << "guillotine" << "files";
    }
    void foreignSourcesIgnored()
    {
        QFETCH(QString, target);
        QFETCH(QString, source);
        fx.addFrames({"A.jpg", "B.jpg", "C.jpg"});
        fx.makeFiles({"X.jpg"});
        // Deleting C leaves control index 3 unloaded and starts the guillotine animation.
        QVERIFY(fx.drop(w()->imgTrashBack, fx.thumbData("C.jpg")));   // leaves a hole at 3
        // Stopping the animation lets the final check show that a refused drop does not start it
        // again.
        w()->Timer2->stop();
        P().gProjectDirty = false;
        fx.statuses.clear();

        auto otherRun = [](const char* type, QJsonObject o) {
            // The process id one above this run's makes the payload look as if it came from
            // another instance.
            o.insert("pid", QString::number(QCoreApplication::applicationPid() + 1));
            auto* data = new QMimeData;
            data->setData(type, QJsonDocument(o).toJson());
            return data;
        };
        QMimeData* data = nullptr;
        if (source == "text") {
            // Plain text and URLs name a file but carry neither of the strip's own formats.
            data = new QMimeData;
            data->setText(fx.file("X.jpg"));
            data->setUrls({QUrl::fromLocalFile(fx.file("X.jpg"))});
        } else if (source == "otherRunFiles") {
            data = otherRun(kFileListMimeType, {{"folder", fx.dir->path()}, {"selected", QJsonArray{"X.jpg"}}, {"current", "X.jpg"}});
        } else if (source == "otherRunThumbnail") {
            data = otherRun(kThumbnailMimeType, {{"index", 1}});
        } else if (source == "unloaded") {
            // Index 3 was unloaded by the deletion above.
            data = thumbnailMimeData(3);
        } else if (source == "outOfRange") {
            // Index 4 was never issued, since only three thumbnails were ever created.
            data = thumbnailMimeData(4);
        } else {
            data = fx.files(fx.dir->path(), {"X.jpg"}, "X.jpg");
        }
        QWidget* to = target == "strip" ? static_cast<QWidget*>(w()->picFrameHolder)
                      : target == "thumbnail" ? fx.thumb("B.jpg")
                                              : static_cast<QWidget*>(w()->imgTrashBack);
        // fx.drop returns false when the target did not accept the drop.
        QVERIFY(!fx.drop(to, data));

        QCOMPARE(fx.order(), QStringList({"A.jpg", "B.jpg"}));
        QCOMPARE(fx.stripMismatch(), QString());
        QVERIFY(!P().gProjectDirty);
        QVERIFY(fx.statuses.isEmpty());
        QVERIFY(!w()->Timer2->isActive());
        QVERIFY(fx.s.messages->calls.isEmpty());
    }

    // The scroll bar places the holder, 10 twips a unit, starting 5 twips left.
    void scrollBarPlacesTheHolder_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("left");   // pixels
        // The holder's left edge in pixels is the twips offset divided by 15 and rounded.
        QTest::newRow("0") << 0 << 0;                // -5 twips
        QTest::newRow("1") << 1 << -1;               // -15 twips
        // 85 units are 850 twips plus the 5-twip start, -855 twips, which is -57 pixels.
        QTest::newRow("85") << 85 << -57;            // -855 twips
        // -4325 twips divided by 15 is -288.3, rounded to -288.
        QTest::newRow("432") << 432 << -288;         // -4325 twips
    }
    void scrollBarPlacesTheHolder()
    {
        QFETCH(int, value);
        QFETCH(int, left);
        fx.addFrames({"A.jpg", "B.jpg", "C.jpg", "D.jpg", "E.jpg", "F.jpg"});
        // Six frames make the strip wider than its view, giving a range of 432 units.
        QCOMPARE(w()->HScroll1->maximum(), 432);
        // A scroll bar signals only on a real change, so a different value is set first to make
        // the next call move the holder.
        w()->HScroll1->setValue(value == 0 ? 1 : 0);
        w()->HScroll1->setValue(value);
        QCOMPARE(w()->picFrameHolder->x(), left);
        // One arrow click and one page both move 85 units.
        QCOMPARE(w()->HScroll1->singleStep(), 85);
        QCOMPARE(w()->HScroll1->pageStep(), 85);
    }

    // Dragging a thumbnail over the arrow images scrolls 5 units per drag-over event, within the
    // scroll bar's range; dragged files do not scroll.
    void arrowsScrollWhileAThumbnailIsDragged()
    {
        frmMain* win = w();
        const int frames = 6;
        fx.addFrames({"A.jpg", "B.jpg", "C.jpg", "D.jpg"});
        // Owns the data, sends an enter, the given number of drag-over events and a drop to the
        // arrow, and reports whether the arrow refused all of them.
        auto over = [&](QWidget* arrow, QMimeData* data, int times) {
            std::unique_ptr<QMimeData> owned(data);
            const QPoint at = arrow->rect().center();
            QDragEnterEvent enter(at, Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(arrow, &enter);
            bool accepted = false;
            for (int i = 0; i < times; ++i) {
                QDragMoveEvent move(at, Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
                QApplication::sendEvent(arrow, &move);
                accepted = accepted || move.isAccepted();
            }
            QDropEvent dropped(at, Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(arrow, &dropped);
            return !accepted && !dropped.isAccepted();   // the images refuse the drop
        };

        // Four frames: the strip fits, nothing moves.
        QCOMPARE(win->HScroll1->maximum(), 0);
        // With no scroll range, three drag-over events leave the value at 0.
        QVERIFY(over(win->imgRightScroll, fx.thumbData("A.jpg"), 3));
        QCOMPARE(win->HScroll1->value(), 0);
        QCOMPARE(win->picFrameHolder->x(), 0);

        fx.addFrames({"E.jpg", "F.jpg"});
        QCOMPARE(P().gFrameCount, frames);
        QCOMPARE(win->HScroll1->maximum(), 432);
        P().gProjectDirty = false;
        QVERIFY(over(win->imgRightScroll, fx.thumbData("A.jpg"), 1));
        // One event scrolls 5 units: 55 twips, -3.7 pixels, rounded to -4.
        QCOMPARE(win->HScroll1->value(), 5);
        QCOMPARE(win->picFrameHolder->x(), -4);   // -55 twips
        QVERIFY(over(win->imgRightScroll, fx.thumbData("A.jpg"), 4));
        // Four more events add 20 units.
        QCOMPARE(win->HScroll1->value(), 25);
        QCOMPARE(win->picFrameHolder->x(), qRound(-255 / 15.0));
        QVERIFY(over(win->imgRightScroll, fx.thumbData("B.jpg"), 100));
        // A hundred events stop at the maximum instead of passing it.
        QCOMPARE(win->HScroll1->value(), 432);
        QCOMPARE(win->picFrameHolder->x(), qRound(-4325 / 15.0));

        // Files do not scroll.
        QVERIFY(over(win->imgLeftScroll, fx.files(fx.dir->path(), {"A.jpg"}, "A.jpg"), 5));
        QCOMPARE(win->HScroll1->value(), 432);

        QVERIFY(over(win->imgLeftScroll, fx.thumbData("F.jpg"), 2));
        // Two events on the left arrow take 10 units off: 432 becomes 422.
        QCOMPARE(win->HScroll1->value(), 422);
        QVERIFY(over(win->imgLeftScroll, fx.thumbData("F.jpg"), 100));
        // The value stops at 0, putting the holder back at its left edge.
        QCOMPARE(win->HScroll1->value(), 0);
        QCOMPARE(win->picFrameHolder->x(), 0);

        // Leaving an arrow is one more drag-over event.
        {
            std::unique_ptr<QMimeData> data(fx.thumbData("A.jpg"));
            QDragEnterEvent enter(QPoint(2, 2), Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(win->imgRightScroll, &enter);
            QDragMoveEvent move(QPoint(2, 2), Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(win->imgRightScroll, &move);
            QDragLeaveEvent leave;
            QApplication::sendEvent(win->imgRightScroll, &leave);
            // From 0, the move scrolls 5 units and the leave another 5, ending at 10.
            QCOMPARE(win->HScroll1->value(), 10);
        }

        // Scrolling moves no frame and is no change of the project.
        QCOMPARE(fx.order(), QStringList({"A.jpg", "B.jpg", "C.jpg", "D.jpg", "E.jpg", "F.jpg"}));
        QCOMPARE(fx.stripMismatch(), QString());
        // Scrolling alone never marks the project.
        QVERIFY(!P().gProjectDirty);
    }

    // A drag starts when the mouse moves with the button held; its data names the thumbnail.
    // (The test platform ends a drag at once, without a drop.)
    void dragStartsFromAThumbnail()
    {
        fx.addFrames({"A.jpg", "B.jpg"});
        w()->tabMain->setCurrentIndex(1);
        QWidget* b = fx.thumb("B.jpg");
        P().gProjectDirty = false;
        QTest::mousePress(b, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        // The move from (5, 5) to (40, 30) exceeds the drag distance while the left button is
        // held.
        QMouseEvent move(QEvent::MouseMove, QPointF(40, 30), b->mapToGlobal(QPointF(40, 30)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(b, &move);
        // The drag object is looked up among the window's children.
        QDrag* drag = w()->findChild<QDrag*>();
        QVERIFY(drag);
        int k = 0;
        // Decoding the payload fills k with the dragged thumbnail's control index.
        QVERIFY(readThumbnailMimeData(drag->mimeData(), k));
        QCOMPARE(k, fx.indexOf("B.jpg"));
        // The payload offers only the strip's own thumbnail format.
        QCOMPARE(drag->mimeData()->formats(), QStringList{"application/x-kinetra-thumbnail"});
        // The drag ended without a drop: the release that follows is no drop on itself.
        QTest::mouseRelease(b, Qt::LeftButton, Qt::NoModifier, QPoint(40, 30));
        // Because the drag already ended, this release is not taken as a drop on itself and leaves
        // the project unmarked.
        QVERIFY(!P().gProjectDirty);
        QCOMPARE(fx.order(), QStringList({"A.jpg", "B.jpg"}));
    }
};

KINETRA_TEST_MAIN(TestStrip)
#include "tst_strip.moc"
