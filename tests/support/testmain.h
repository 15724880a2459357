#pragma once
// Entry point of every test executable: a fresh temporary program folder ($KINETRA_HOME),
// the C locale, and the scripted services installed before the test object runs.
#include "scripted.h"
#include "foundation/globals.h"

#include <QApplication>
#include <QLocale>
#include <QTemporaryDir>
#include <QtTest>

// The temporary program folder of this run.
QString testHome();

#define KINETRA_TEST_MAIN(TestObject)                                                  \
    int main(int argc, char* argv[])                                                  \
    {                                                                                  \
        QTemporaryDir home;                                                           \
        qputenv("KINETRA_HOME", home.path().toUtf8());                                 \
        QLocale::setDefault(QLocale::c());                                             \
        QApplication app(argc, argv);                                                  \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                       \
        installScriptedServices();                                                     \
        TestObject tc;                                                                 \
        QTEST_SET_MAIN_SOURCE_PATH                                                     \
        return QTest::qExec(&tc, argc, argv);                                          \
    }
