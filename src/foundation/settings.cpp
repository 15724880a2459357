#include "settings.h"

QString ReadSetting(const QString& section, const QString& key) { return QString(); }
void WriteSetting(const QString& section, const QString& key, const QString& value) {}
bool IsYes(const QString& value) { return value.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0; }
QString ScrambleText(const QString& text) { return text; }
QString EncDecPassword(const QString& stored, const QString& mode) { return stored; }
