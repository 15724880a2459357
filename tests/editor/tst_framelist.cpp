// The frame list: adding files as frames, the thumbnail strip's geometry, rebuilding it, showing
// and moving frames.
#include "editorfixture.h"
#include "fileaccess.h"

#include <QTimer>

using namespace edtest;

// Tests the editor's frame list through the fixture, which loads a fresh window before each test
// and drops it afterwards. Each test drives the project state in P() and the window's thumbnail
// array ledframe. Adding a file appends one record and one thumbnail. A rebuild recreates the
// whole strip from the records, ShowFrame fills the Effects tab from one record, and MoveFrame
// reorders the records. Index 0 of both Frames and ledframe is never a frame, so frame n lives at
// index n, and one 104-pixel thumbnail slot equals 1560 twips.
class TestFrameList : public QObject {
    Q_OBJECT

    EditorFixture fx;

    // Adds a new picture file of the given size and checks it became the last frame.
    void addPicture(const QString& name, QSize size = QSize(200, 150))
    {
        // The picture must be made before the add, and the count check then shows AddFrameFile
        // accepted it rather than refusing it silently.
        QVERIFY(makePicture(fx.file(name), size));
        const int before = P().gFrameCount;
        AddFrameFile(fx.file(name));
        QCOMPARE(P().gFrameCount, before + 1);
    }

private slots:
    // Reloading gives every test the same start: one record, the template thumbnail and no frames.
    void init() { fx.load(); }
    // Dropping the window keeps one test's thumbnails out of the next.
    void cleanup() { fx.w.reset(); }

    void firstFrameTakesTheDefaults()
    {
        frmMain* w = fx.w.get();
        // A stale drag index is set here so that the check below shows the add resets it to -1.
        P().gDragIndex = 3;
        QVERIFY(!P().gProjectDirty);
        const QString path = fx.file("a.jpg");
        QVERIFY(makePicture(path, QSize(200, 150)));
        AddFrameFile(path);

        // The record.
        QCOMPARE(P().animation().Frames.size(), 2);
        // Frames already held record 0 before the add, so the new frame is index 1 and the size
        // becomes 2.
        const FrameInfo& f = P().frame(1);
        QCOMPARE(f.ImageFile, path);
        // 19 is the start position a new frame takes, and the tick at the end lands on the same
        // cell.
        QCOMPARE(f.StartPos, qint16(19));
        QVERIFY(f.Url.isEmpty());
        QCOMPARE(f.Target, qint16(0));
        QCOMPARE(f.Effect, qint16(0));
        QVERIFY(f.Speed.isEmpty() && f.Delay.isEmpty() && f.RotateCount.isEmpty());
        QCOMPARE(P().gFrameCount, 1);
        QCOMPARE(P().gThumbCount, 1);
        QCOMPARE(P().gDragIndex, -1);
        QVERIFY(P().gProjectDirty);
        QCOMPARE(P().gMaxFrameWidth, 200);
        QCOMPARE(P().gMaxFrameHeight, 150);
        QCOMPARE(P().animation().MaxWidth, qint16(200));
        QCOMPARE(P().animation().MaxHeight, qint16(150));
        // Each add writes one status line with the path appended verbatim.
        QCOMPARE(fx.statuses, QStringList{"Adding File " + path});

        // The thumbnail: a new child of the holder, tagged 1, in the first slot, decoded small.
        QCOMPARE(w->ledframe.size(), 2);
        ImagingView* t = w->ledframe[1];
        QVERIFY(t);
        QCOMPARE(t->objectName(), QString("ledframe_1"));
        QCOMPARE(t->parentWidget(), w->picFrameHolder);
        QCOMPARE(t->property("Tag").toString(), QString("1"));
        QCOMPARE(t->pos(), QPoint(0, 0));
        QCOMPARE(t->size(), w->ledframe[0]->size());
        QVERIFY(!t->isHidden());
        // The 200x150 file is scaled to 104x78, keeping the 4:3 ratio, so the thumbnail holds only
        // the small picture.
        QCOMPARE(heldPictureSize(t), QSize(104, 78));
        // With one frame the holder keeps its starting width, and the scroll bar has nothing to
        // scroll.
        QCOMPARE(holderWidthTwips(w), 6615);
        QCOMPARE(w->HScroll1->maximum(), 0);

        // The Effects tab is refreshed and shows frame 1, with the tick on its start cell.
        QVERIFY(w->cmbFrameURL->isEnabled());
        QCOMPARE(w->txtFrame->text(), path);
        QCOMPARE(w->txtCurrentImage->text(), QString("1"));
        QCOMPARE(w->lblEndImage->text(), QString("1"));
        QCOMPARE(P().gCurrentFrame, 1);
        QVERIFY(!heldPictureSize(w->ledAssociations).isEmpty());
        QCOMPARE(tickedCell(w), 19);
    }

    void stripGrowsWithTheFrames()
    {
        frmMain* w = fx.w.get();
        // The holder stays at 6615 twips for up to four frames and then grows one 1560-twip slot
        // per frame: five frames give 6 × 1560 = 9360. The scroll maximum grows by 156 per frame
        // in step.
        const int holder[] = {6615, 6615, 6615, 6615, 9360, 10920, 12480};
        const int scrollMax[] = {0, 0, 0, 0, 276, 432, 588};
        for (int n = 1; n <= 7; ++n) {
            addPicture(QString("f%1.jpg").arg(n));
            QCOMPARE(holderWidthTwips(w), holder[n - 1]);
            QCOMPARE(w->HScroll1->maximum(), scrollMax[n - 1]);
            // Frame n sits n-1 slots from the left edge, so frame 3 is at 2 × 1560 = 3120 twips.
            QCOMPARE(leftTwips(w->ledframe[n]), (n - 1) * 1560);
            QCOMPARE(w->ledframe[n]->y(), 0);
            QCOMPARE(thumbnailTag(w->ledframe[n]), n);
        }
    }

    // The guillotine's work done by hand: frame 2's thumbnail gone, the later ones retagged and
    // moved one slot to the left.
    void addingAfterADeletionFillsNoHole()
    {
        frmMain* w = fx.w.get();
        for (int n = 1; n <= 5; ++n)
            addPicture(QString("f%1.jpg").arg(n));
        // The deleted thumbnail leaves a null entry, so ledframe does not shrink and indexes no
        // longer match tags.
        delete w->ledframe[2];
        w->ledframe[2] = nullptr;
        P().animation().Frames.remove(2);
        // Only the records and the frame count shrink; gThumbCount is left at 5, and the add below
        // takes it to 6.
        P().gFrameCount = 4;
        for (int k = 3; k <= 5; ++k) {
            setThumbnailTag(w, k, k - 1);
            // 104 pixels is one slot, the same distance as 1560 twips.
            w->ledframe[k]->move(w->ledframe[k]->x() - 104, 0);
        }
        // The lookup goes by tag, not by index: tag 4 is now on thumbnail 5, and no thumbnail
        // carries tag 5.
        QCOMPARE(thumbnailIndexByTag(w, 4), 5);
        QCOMPARE(thumbnailIndexByTag(w, 5), -1);

        // The new record becomes frame 5 and takes the next ledframe index, 6. It is placed one
        // slot to the right of the thumbnail tagged 4, so the null entry at index 2 stays empty
        // and the strip has no gap.
        addPicture("g.gif");
        QCOMPARE(P().animation().Frames.size(), 6);
        QCOMPARE(P().frame(5).ImageFile, fx.file("g.gif"));
        QCOMPARE(P().gThumbCount, 6);
        QCOMPARE(w->ledframe.size(), 7);
        QVERIFY(!w->ledframe[2]);
        QCOMPARE(thumbnailTag(w->ledframe[6]), 5);
        QCOMPARE(leftTwips(w->ledframe[6]), leftTwips(w->ledframe[5]) + 1560);
        // Four slots from the left is 4 × 1560 = 6240 twips, the place frame 5 holds after the
        // shift.
        QCOMPARE(leftTwips(w->ledframe[6]), 4 * 1560);
        QCOMPARE(thumbnailIndexByTag(w, 5), 6);
    }

    // With no thumbnail tagged as the frame before, the new one keeps the template's place.
    void missingReferenceLeavesTheTemplatePlace()
    {
        frmMain* w = fx.w.get();
        for (int n = 1; n <= 5; ++n)
            addPicture(QString("f%1.jpg").arg(n));
        // Retagging thumbnail 5 as 9 leaves the new frame 6 with no thumbnail tagged 5 to follow.
        setThumbnailTag(w, 5, 9);   // no thumbnail tagged 5 any more
        // A bogus scroll maximum shows that the add recomputes it instead of keeping it.
        w->HScroll1->setMaximum(99);
        addPicture("g.jpg");
        QCOMPARE(thumbnailTag(w->ledframe[6]), 6);
        QCOMPARE(w->ledframe[6]->x(), w->ledframe[0]->x());
        QCOMPARE(w->ledframe[6]->y(), 0);
        // The holder width and the scroll maximum come back to their one-frame values instead of
        // growing.
        QCOMPARE(holderWidthTwips(w), 6615);
        QCOMPARE(w->HScroll1->maximum(), 0);
    }

    void onlyExistingGifAndJpgFilesAreAdded_data()
    {
        // The rows show that the extension check ignores case (GIF, Jpg) and that only the last
        // extension counts.
        QTest::addColumn<QString>("name");      // made unless it starts with "missing"
        QTest::addColumn<bool>("added");
        QTest::addColumn<bool>("statusWritten");
        QTest::newRow("GIF in capitals") << "A.GIF" << true << true;
        QTest::newRow("jpg") << "b.jpg" << true << true;
        QTest::newRow("dotted folder") << "my.pics/c.Jpg" << true << true;
        QTest::newRow("two extensions") << "d.gif.jpg" << true << true;
        // The jpeg and bmp files exist, so their status line is still written, but no frame is
        // added.
        QTest::newRow("jpeg") << "e.jpeg" << false << true;
        QTest::newRow("bmp") << "f.bmp" << false << true;
        // A folder whose name ends in .gif does not make an extensionless file inside it count as
        // a GIF.
        QTest::newRow("gif folder, plain file") << "x.gif/g" << false << true;
        QTest::newRow("missing") << "missing.gif" << false << false;
        // A missing file and a path with a carriage return or line feed are refused before any
        // status line is written.
        QTest::newRow("CR in path") << "h\rh.gif" << false << false;
        QTest::newRow("LF in path") << "i\ni.jpg" << false << false;
    }
    void onlyExistingGifAndJpgFilesAreAdded()
    {
        QFETCH(QString, name);
        QFETCH(bool, added);
        QFETCH(bool, statusWritten);
        frmMain* w = fx.w.get();
        const QString path = fx.file(name);
        if (!name.startsWith("missing")) {
            // makePicture cannot make a file without an extension, so that file is filled with
            // JPEG data directly; the test then checks the name, not the content.
            const QString type = GetExtension(path).toLower();
            QVERIFY(makePicture(path, QSize(40, 30)) || type.isEmpty());
            if (type.isEmpty())   // a plain file holding a JPEG
                QVERIFY(QImage(8, 8, QImage::Format_RGB32).save(path, "JPEG"));
            QVERIFY(QFile::exists(path));
        }
        AddFrameFile(path);

        // A refused file leaves the counts, the records, ledframe and the dirty flag as they were.
        QCOMPARE(P().gFrameCount, added ? 1 : 0);
        QCOMPARE(P().animation().Frames.size(), added ? 2 : 1);
        QCOMPARE(P().gThumbCount, added ? 1 : 0);
        QCOMPARE(w->ledframe.size(), added ? 2 : 1);
        QCOMPARE(P().gProjectDirty, added);
        QCOMPARE(fx.statuses, statusWritten ? QStringList{"Adding File " + path} : QStringList());
        if (added) {
            QCOMPARE(P().frame(1).ImageFile, path);
            QCOMPARE(P().gMaxFrameWidth, 40);
            QCOMPARE(P().gMaxFrameHeight, 30);
        }
    }

    void rebuildMakesEveryThumbnail()
    {
        frmMain* w = fx.w.get();
        // An empty size leaves gone.jpg unmade, so its record points at a missing picture.
        fx.rebuildWith({{"a.jpg", QSize(1600, 1200)}, {"b.gif", QSize(300, 500)}, {"gone.jpg", QSize()},
                        {"c.jpg", QSize(64, 48)}, {"d.jpg", QSize(64, 48)}, {"e.jpg", QSize(64, 48)}});
        QCOMPARE(P().gFrameCount, 6);
        QCOMPARE(P().gThumbCount, 6);
        QCOMPARE(w->ledframe.size(), 7);
        for (int k = 1; k <= 6; ++k) {
            QCOMPARE(thumbnailTag(w->ledframe[k]), k);
            QCOMPARE(leftTwips(w->ledframe[k]), (k - 1) * 1560);
            QVERIFY(!w->ledframe[k]->isHidden());
        }
        // Six frames give 7 × 1560 = 10920 twips, the same value the strip reaches when frames are
        // added one at a time.
        QCOMPARE(holderWidthTwips(w), 10920);
        QCOMPARE(w->HScroll1->maximum(), 432);
        // Thumbnails hold only what they show; the missing picture leaves an empty one.
        QCOMPARE(heldPictureSize(w->ledframe[1]), QSize(104, 78));
        // The 300x500 picture is taller than wide and comes out 88 pixels high, fitted to the
        // thumbnail's bounds.
        QVERIFY(fitsExactly(heldPictureSize(w->ledframe[2]), w->ledframe[2]->size()));
        QCOMPARE(heldPictureSize(w->ledframe[2]).height(), 88);
        QVERIFY(heldPictureSize(w->ledframe[3]).isEmpty());
        // The largest size comes from the pictures that were found, here a.jpg; the missing
        // picture adds nothing.
        QCOMPARE(P().gMaxFrameWidth, 1600);
        QCOMPARE(P().gMaxFrameHeight, 1200);
        QVERIFY(P().gProjectDirty);
    }

    // The rebuild decodes the pictures all at once; the strip comes out exactly as when each
    // thumbnail is made in turn: tags, places, pictures, file values and the largest size.
    void rebuildMatchesThumbnailsMadeOneByOne()
    {
        // The pictures must survive fx.load() below, which replaces the window between the two
        // passes.
        QTemporaryDir pictures;                             // outlives the window's reload
        AnimationInfo records;                              // record 0 is never a frame
        records.Frames.resize(1);
        for (int i = 1; i <= 40; ++i) {
            const QString name = QString("p%1.%2").arg(i).arg(i % 5 ? "jpg" : "gif");
            // The sizes differ from frame to frame, so scaling and largest-size tracking are
            // exercised on many shapes.
            const QSize size(60 + (i * 97) % 900, 40 + (i * 53) % 700);
            FrameInfo f;
            f.ImageFile = pictures.filePath(name);
            if (i != 7)                                     // frame 7's picture is missing
                QVERIFY(makePicture(f.ImageFile, size, QColor::fromHsv((i * 9) % 360, 200, 200)));
            records.Frames.append(f);
        }
        {   // frame 12's picture is cut short
            QFile f(pictures.filePath("p12.jpg"));
            QVERIFY(f.open(QIODevice::ReadWrite));
            // Halving the file leaves a truncated JPEG, which is checked below to give no picture.
            QVERIFY(f.resize(f.size() / 2));
        }
        struct Thumb {
            int tag;
            QRect geometry;
            bool hidden;
            QImage picture;
            int fileWidth, fileHeight;
        };
        // The lambda captures everything a thumbnail shows, so the two passes can be compared
        // field by field.
        const auto strip = [](frmMain* w) {
            QVector<Thumb> out;
            for (int k = 1; k < w->ledframe.size(); ++k) {
                ImagingView* t = w->ledframe[k];
                out.append({thumbnailTag(t), t->geometry(), t->isHidden(), t->picture(), t->FileWidth(), t->FileHeight()});
            }
            return out;
        };

        P().animation() = records;
        // This reference pass makes each frame's thumbnail on its own, in record order.
        for (int i = 1; i < records.Frames.size(); ++i)
            AddFrameThumbnail(i);
        const QVector<Thumb> oneByOne = strip(fx.w.get());
        const QSize largest(P().gMaxFrameWidth, P().gMaxFrameHeight);
        const int holder = holderWidthTwips(fx.w.get()), scroll = fx.w->HScroll1->maximum();

        // A fresh window makes the rebuild start from an empty strip, not from the one just made.
        fx.load();
        P().animation() = records;
        RebuildFrameStrip();
        const QVector<Thumb> rebuilt = strip(fx.w.get());
        QCOMPARE(rebuilt.size(), 40);
        for (int k = 0; k < 40; ++k) {
            QCOMPARE(rebuilt[k].tag, k + 1);
            QCOMPARE(rebuilt[k].tag, oneByOne[k].tag);
            QCOMPARE(rebuilt[k].geometry, oneByOne[k].geometry);
            QCOMPARE(rebuilt[k].hidden, oneByOne[k].hidden);
            QVERIFY2(rebuilt[k].picture == oneByOne[k].picture, qPrintable(QString::number(k)));
            QCOMPARE(rebuilt[k].fileWidth, oneByOne[k].fileWidth);
            QCOMPARE(rebuilt[k].fileHeight, oneByOne[k].fileHeight);
        }
        // Index 6 is frame 7, whose file is missing, and index 11 is frame 12, whose file is
        // truncated. Index 12, frame 13, still has its picture, so neither failure spills into the
        // next frame.
        QVERIFY(rebuilt[6].picture.isNull() && rebuilt[11].picture.isNull() && !rebuilt[12].picture.isNull());
        QCOMPARE(QSize(P().gMaxFrameWidth, P().gMaxFrameHeight), largest);
        QCOMPARE(holderWidthTwips(fx.w.get()), holder);
        QCOMPARE(fx.w->HScroll1->maximum(), scroll);
    }

    // The pictures of a rebuild are decoded off the window's thread: while the large ones decode,
    // the window thread goes on with its events (a timer of the window's keeps firing) and the
    // thumbnails already decoded stand in the strip, in order.
    void rebuildKeepsTheWindowThreadGoing()
    {
        QTemporaryDir pictures;
        AnimationInfo records;
        records.Frames.resize(1);
        for (int i = 1; i <= 5; ++i) {
            FrameInfo f;
            f.ImageFile = pictures.filePath(QString("f%1.%2").arg(i).arg(i == 1 ? "jpg" : "png"));
            if (i == 1) {
                QVERIFY(makePicture(f.ImageFile, QSize(64, 48)));
            } else {
                // At 8 bytes per pixel, 3000 × 3000 is 72 MB, slow enough to decode that the timer
                // gets to fire.
                QImage deep(3000, 3000, QImage::Format_RGBA64);       // 72 MB decoded
                deep.fill(QColor(40, 90, 160, 200));
                QVERIFY(deep.save(f.ImageFile, "PNG"));
            }
            records.Frames.append(f);
        }
        P().animation() = records;
        QVector<int> seen;                                  // the thumbnails standing at each tick
        QTimer ticks;
        ticks.setInterval(5);
        // The timer and its lambda run on the window thread, so any recorded tick proves that
        // thread handled events while RebuildFrameStrip was running.
        connect(&ticks, &QTimer::timeout, this, [&] { seen.append(P().gThumbCount); });
        ticks.start();
        RebuildFrameStrip();
        ticks.stop();
        QCOMPARE(P().gFrameCount, 5);
        QVERIFY2(!seen.isEmpty(), "no event of the window thread ran while the pictures were decoded");
        // The small first picture stands while the large ones still decode.
        QVERIFY(std::is_sorted(seen.begin(), seen.end()));
        // At least one tick saw some but not all of the five thumbnails, so they appear as they
        // decode rather than all at the end.
        QVERIFY(std::any_of(seen.begin(), seen.end(), [](int standing) { return standing >= 1 && standing < 5; }));
        for (int k = 1; k <= 5; ++k)
            QCOMPARE(thumbnailTag(fx.w->ledframe[k]), k);
    }

    // A thumbnail whose picture cannot be read stays empty and tells why when the pointer rests on
    // it: the system's reason for a file without read permission, in a rebuild and when added.
    void unreadablePictureThumbnailTellsWhy()
    {
        const QString locked = fx.file("locked.jpg");
        QVERIFY(makePicture(locked, QSize(64, 48)));
        QVERIFY(makePicture(fx.file("fine.jpg"), QSize(64, 48)));
        // The tool tip joins a fixed text, the path and the system's reason, which is "Permission
        // denied" for a file without read permission.
        const QString expected = QStringLiteral("Kinetra cannot open the picture ") + locked
                                 + QStringLiteral(": Permission denied.");
        FileChecksHold checks;
        QVERIFY(makeUnreadable(locked));
        // Both files already exist, so the empty sizes make no pictures; the locked file becomes
        // frame 1.
        fx.rebuildWith({{"locked.jpg", QSize()}, {"fine.jpg", QSize()}});
        // Adding the same locked file again makes frame 3, so the add path is checked against the
        // same reason.
        AddFrameFile(locked);
        // Read permission is given back only after both thumbnails were made, so neither of them
        // could read the file.
        QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QCOMPARE(P().gFrameCount, 3);
        for (const int k : {1, 3}) {
            QVERIFY(fx.w->ledframe[k]->picture().isNull());
            QCOMPARE(fx.w->ledframe[k]->toolTip(), expected);
        }
        // The readable frame between them gets no tool tip.
        QCOMPARE(fx.w->ledframe[2]->toolTip(), QString());
    }

    void rebuildOfNoRecordsMakesNothing()
    {
        // The stale count is overwritten: with only record 0, the rebuild sets both counts to 0
        // and adds no thumbnail.
        P().gFrameCount = 3;   // whatever it was
        RebuildFrameStrip();
        QCOMPARE(P().gFrameCount, 0);
        QCOMPARE(P().gThumbCount, 0);
        QCOMPARE(fx.w->ledframe.size(), 1);
    }

    void moveFrame_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("order");
        // Moving 3 to 1 takes C out and inserts it before A, so A and B each shift one place
        // right.
        QTest::newRow("3 to 1") << 3 << 1 << "CABD";
        QTest::newRow("1 to 3") << 1 << 3 << "BCAD";
        QTest::newRow("4 to 1") << 4 << 1 << "DABC";
        QTest::newRow("1 to 4") << 1 << 4 << "BCDA";
        QTest::newRow("2 to 2") << 2 << 2 << "ABCD";
        // A number outside 1..4 on either side leaves the order and gUserEdit unchanged.
        QTest::newRow("from 0") << 0 << 2 << "ABCD";
        QTest::newRow("to 5") << 2 << 5 << "ABCD";
        QTest::newRow("from -1") << -1 << 1 << "ABCD";
        QTest::newRow("to 0") << 3 << 0 << "ABCD";
    }
    void moveFrame()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QString, order);
        AnimationInfo& a = P().animation();
        for (int i = 0; i < 4; ++i) {
            FrameInfo f;
            const QString id(QChar('A' + i));
            f.ImageFile = "/p/" + id + ".gif";
            f.Url = "http://" + id;
            f.Target = qint16(i);
            f.Effect = qint16(10 + i);
            f.Speed = "s" + id;
            f.Delay = "d" + id;
            f.RotateCount = "r" + id;
            f.StartPos = qint16(4 + i);
            f.StartX = qint16(100 + i);   // working fields stay with the places
            f.StartY = qint16(200 + i);
            a.Frames.append(f);
        }
        P().gFrameCount = 4;
        P().gUserEdit = false;
        P().gProjectDirty = false;

        MoveFrame(from, to);

        for (int place = 1; place <= 4; ++place) {
            const FrameInfo& f = P().frame(place);
            // The letter at this place gives the source index: in CABD, place 1 holds C, so i = 2
            // and Effect is 12.
            const int i = order[place - 1].unicode() - 'A';
            const QString id(order[place - 1]);
            QCOMPARE(f.ImageFile, "/p/" + id + ".gif");
            QCOMPARE(f.Url, "http://" + id);
            QCOMPARE(f.Target, qint16(i));
            QCOMPARE(f.Effect, qint16(10 + i));
            QCOMPARE(f.Speed + f.Delay + f.RotateCount, "s" + id + "d" + id + "r" + id);
            QCOMPARE(f.StartPos, qint16(4 + i));
            // StartX and StartY follow the place, not the frame, so place 1 keeps 100 whatever
            // frame lands there.
            QCOMPARE(f.StartX, qint16(100 + place - 1));
            QCOMPARE(f.StartY, qint16(200 + place - 1));
        }
        const bool valid = from >= 1 && from <= 4 && to >= 1 && to <= 4;
        // A valid move marks a user edit, but it never sets the dirty flag and never adds or loses
        // a record.
        QCOMPARE(P().gUserEdit, valid);
        QCOMPARE(P().animation().Frames.size(), 5);
        QVERIFY(!P().gProjectDirty);
    }

    void showFrameWithNoFramesEmptiesPathAndLink()
    {
        frmMain* w = fx.w.get();
        w->txtFrame->setText("/old.gif");
        w->cmbFrameURL->setEditText("http://old");
        w->txtSpeed->setText("7");
        w->txtDelay->setText("8");
        w->cmbTarget->setCurrentIndex(2);
        w->cmbeffect->setCurrentIndex(4);
        P().gProjectDirty = false;
        // With no frames, every number, in range or not, clears only the path and link fields and
        // leaves the other fields alone.
        for (int frame : {1, 3, 0}) {
            ShowFrame(frame);
            QVERIFY(w->txtFrame->text().isEmpty());
            QVERIFY(w->cmbFrameURL->currentText().isEmpty());
            // The path is set again so that each pass shows a fresh clearing.
            w->txtFrame->setText("/old.gif");
        }
        QCOMPARE(w->txtSpeed->text(), QString("7"));
        QCOMPARE(w->txtDelay->text(), QString("8"));
        QCOMPARE(w->cmbTarget->currentIndex(), 2);
        QCOMPARE(w->cmbeffect->currentIndex(), 4);
        // With nothing to show, the start-position flag stays down and the project stays clean.
        QVERIFY(!w->bStartPosClick);
        QVERIFY(!P().gProjectDirty);
    }

    void showFrameFillsTheEffectsTab()
    {
        frmMain* w = fx.w.get();
        // Frame 2 is the 800x600 one, so the association picture is scaled down from a large file.
        fx.rebuildWith({{"a.jpg", QSize(80, 60)}, {"b.jpg", QSize(800, 600)}, {"c.jpg", QSize(80, 60)}});
        FrameInfo& f = P().frame(2);
        f.Url = "http://example.org/b";
        f.Target = 2;
        f.Effect = 3;
        f.Speed = "4";
        f.Delay = "250";
        f.RotateCount = "2.5";
        f.StartPos = 5;
        P().gCurrentFrame = 2;
        P().gUserEdit = false;

        ShowFrame(2);
        QCOMPARE(w->txtFrame->text(), fx.file("b.jpg"));
        QCOMPARE(w->cmbFrameURL->currentText(), QString("http://example.org/b"));
        QCOMPARE(w->cmbTarget->currentIndex(), 2);
        QCOMPARE(w->cmbeffect->currentIndex(), 3);
        QCOMPARE(w->txtSpeed->text(), QString("4"));
        QCOMPARE(w->txtDelay->text(), QString("250"));
        QCOMPARE(w->txtRotate->text(), QString("2.5"));
        QCOMPARE(w->txtCurrentImage->text(), QString("2"));
        // Showing a frame raises bStartPosClick, and the tick lands on the record's StartPos, 5.
        QVERIFY(w->bStartPosClick);
        QCOMPARE(tickedCell(w), 5);
        QVERIFY(fitsExactly(heldPictureSize(w->ledAssociations), w->ledAssociations->size()));
        QCOMPARE(P().frame(2).StartPos, qint16(5));
        // Frame 1 still has the default 19, so showing frame 2 changed no other record.
        QCOMPARE(P().frame(1).StartPos, qint16(19));

        // A number outside the frames changes nothing while there are frames.
        P().gProjectDirty = false;
        // 0, 4 and -1 lie outside 1..3, so the tab keeps frame 2's values and the project stays
        // clean.
        for (int frame : {0, 4, -1}) {
            ShowFrame(frame);
            QCOMPARE(w->txtFrame->text(), fx.file("b.jpg"));
            QCOMPARE(w->cmbFrameURL->currentText(), QString("http://example.org/b"));
            QCOMPARE(w->txtSpeed->text(), QString("4"));
            QCOMPARE(tickedCell(w), 5);
        }
        QVERIFY(!P().gProjectDirty);
    }

    // Values a project file may bring that have no list entry: the record keeps them, the lists
    // show no entry.
    void showFrameWithValuesOutOfRange()
    {
        frmMain* w = fx.w.get();
        fx.rebuildWith({{"a.jpg", QSize(80, 60)}});
        FrameInfo& f = P().frame(1);
        f.Target = 7;
        f.Effect = 21;
        P().gUserEdit = false;
        ShowFrame(1);
        // An index of -1 shows no list entry, while the record keeps 7 and 21 unchanged.
        QCOMPARE(w->cmbTarget->currentIndex(), -1);
        QCOMPARE(w->cmbeffect->currentIndex(), -1);
        QCOMPARE(P().frame(1).Target, qint16(7));
        QCOMPARE(P().frame(1).Effect, qint16(21));
        // Negative values are treated the same way: no entry is shown, and the record keeps its
        // value.
        f.Target = -1;
        f.Effect = -4;
        ShowFrame(1);
        QCOMPARE(w->cmbTarget->currentIndex(), -1);
        QCOMPARE(w->cmbeffect->currentIndex(), -1);
        QCOMPARE(P().frame(1).Effect, qint16(-4));
    }

    void editorHooksAreInstalled()
    {
        // All five hook entries must be filled once the window has loaded.
        QVERIFY(hooks().ShowFrame && hooks().Set_StartPos && hooks().Setup_StartPos);
        QVERIFY(hooks().AddFrameFile && hooks().RebuildFrameStrip);
        const QString path = fx.file("hook.jpg");
        QVERIFY(makePicture(path, QSize(20, 20)));
        // Calling through the hook adds a frame just as the direct call does.
        hooks().AddFrameFile(path);
        QCOMPARE(P().gFrameCount, 1);
    }
};

// The moc include below supplies the meta-object code that the Q_OBJECT class in this file needs.
KINETRA_TEST_MAIN(TestFrameList)
#include "tst_framelist.moc"
