/*
 * Tests the services behind ProgramFolder and MsgBox. The scripted services record each
 * message-box call and answer from a queue. The real services show an actual QMessageBox, which
 * the last test drives from a timer that reads what the box's label shows and then closes it. That
 * test puts the scripted services back afterwards.
 */
#include "testmain.h"

#include "foundation/services.h"

#include <QLabel>
#include <QMessageBox>
#include <QTextDocument>
#include <QTimer>

class TestServices : public QObject {
    Q_OBJECT
private slots:
    void programFolderFollowsKinetraHome()
    {
        QCOMPARE(ProgramFolder(), QDir::cleanPath(testHome()));
    }
    void scriptedMessageBoxRecordsAndAnswers()
    {
        Scripted s = installScriptedServices();
        // The queued No answers the first call. With the queue then empty, the second call returns
        // Ok. The style is recorded as the sum of button and icon flags.
        s.messages->answers.enqueue(Mb::No);
        QCOMPARE(MsgBox("Save?", Mb::YesNoCancel + Mb::Question, "T"), Mb::No);
        QCOMPARE(MsgBox("Fine"), Mb::Ok);
        QCOMPARE(s.messages->calls.size(), 2);
        QCOMPARE(s.messages->calls[0].title, QString("T"));
        QCOMPARE(s.messages->calls[0].style, Mb::YesNoCancel + Mb::Question);
    }

    // The real box shows a name as it is: no part of it is taken for markup or an entity.
    void realMessageBoxShowsTextAsItIs_data()
    {
        // Each row mixes tags, entities, quotes or lone angle brackets; the box must show it
        // unchanged.
        QTest::addColumn<QString>("text");
        QTest::newRow("tag and entity") << QString("File we\"ird <b>&amp;.gif not found.");
        QTest::newRow("whole text is markup") << QString("<b>bold</b>.gif");
        QTest::newRow("page greys a part") << QString("Missing: <font color=\"#d0d0d0\">x.gif</font>\nGo on?");
        QTest::newRow("lone angle and ampersand") << QString("a<b & c>d&lt;e.gif");
    }
    void realMessageBoxShowsTextAsItIs()
    {
        QFETCH(QString, text);
        installRealServices();
        QString shown;
        QTimer poll;
        // MsgBox blocks in the modal box's event loop, and this timer runs inside that loop every
        // 10 ms to read the label and close the box with Ok, which lets MsgBox return.
        connect(&poll, &QTimer::timeout, this, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // Until the box is up there is no active modal widget, so the tick does nothing and
            // the next one tries again.
            if (!box)
                return;
            // What the box's label draws: the document it lays out, or its text when it has none.
            auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
            const auto* document = label ? label->findChild<QTextDocument*>() : nullptr;
            // The plain text of the laid-out document is what rich text would render, so any
            // markup reading would change it and fail the comparison.
            shown = document ? document->toPlainText() : label ? label->text() : QString();
            box->done(QMessageBox::Ok);
        });
        poll.start(10);
        const int answer = MsgBox(text, Mb::OkOnly + Mb::Exclamation, "Kinetra");
        // Restored before the checks, because a failing QCOMPARE returns from the function and
        // would otherwise leave real boxes in place for later tests.
        installScriptedServices();
        QCOMPARE(answer, Mb::Ok);
        QCOMPARE(shown, text);
    }
};

KINETRA_TEST_MAIN(TestServices)
#include "tst_services.moc"
