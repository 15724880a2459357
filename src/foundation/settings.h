#pragma once
// The settings file kinetra.ini in the program folder (G().gSettingsFile), read at every call.
#include <QString>

QString ReadSetting(const QString& section, const QString& key);
void WriteSetting(const QString& section, const QString& key, const QString& value);

// "yes" without regard to case.
bool IsYes(const QString& value);

QString ScrambleText(const QString& text);
QString EncDecPassword(const QString& stored, const QString& mode);
