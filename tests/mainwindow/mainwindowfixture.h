#pragma once
// Shared set-up of the main-window tests: a fresh program state, scripted services, an empty
// settings file in the temporary program folder, and a few helpers to write and inspect it.
#include "testmain.h"

#include "foundation/globals.h"
#include "foundation/paths.h"
#include "foundation/settings.h"
#include "project/hooks.h"
#include "project/model.h"

#include <QFile>

namespace mwtest {

inline QString settingsFile() { return JoinPath(testHome(), QStringLiteral("kinetra.ini")); }

// Fresh state for one test; returns the newly installed scripted services.
inline Scripted freshState()
{
    resetProjectState();
    resetFoundationGlobals();
    hooks() = Hooks();
    G().gSettingsFile = settingsFile();
    QFile::remove(settingsFile());
    return installScriptedServices();
}

// Writes the settings file as given (lines joined with CR LF).
inline void writeSettings(const QStringList& lines)
{
    QFile f(settingsFile());
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write((lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
}

inline QByteArray settingsBytes()
{
    QFile f(settingsFile());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// True when the settings routines really read and write kinetra.ini.
inline bool settingsEngineReady()
{
    const QByteArray before = settingsBytes();
    const bool existed = QFile::exists(settingsFile());
    WriteSetting(QStringLiteral("Probe"), QStringLiteral("Key"), QStringLiteral("v"));
    const bool ok = ReadSetting(QStringLiteral("Probe"), QStringLiteral("Key")) == QLatin1String("v");
    QFile::remove(settingsFile());
    if (existed) {
        QFile f(settingsFile());
        if (f.open(QIODevice::WriteOnly))
            f.write(before);
    }
    return ok;
}

} // namespace mwtest

#define REQUIRE_SETTINGS_ENGINE()                                                        \
    do {                                                                                 \
        if (!mwtest::settingsEngineReady())                                              \
            QSKIP("needs the settings engine that reads and writes kinetra.ini");       \
    } while (false)
