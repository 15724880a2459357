#include "testmain.h"

#include "foundation/services.h"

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
        s.messages->answers.enqueue(Mb::No);
        QCOMPARE(MsgBox("Save?", Mb::YesNoCancel + Mb::Question, "T"), Mb::No);
        QCOMPARE(MsgBox("Fine"), Mb::Ok);
        QCOMPARE(s.messages->calls.size(), 2);
        QCOMPARE(s.messages->calls[0].title, QString("T"));
        QCOMPARE(s.messages->calls[0].style, Mb::YesNoCancel + Mb::Question);
    }
};

KINETRA_TEST_MAIN(TestServices)
#include "tst_services.moc"
