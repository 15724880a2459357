#include "textutil.h"
#include "services.h"

#include <QWidget>

void ReplaceInPlace(QString& text, const QString& find, const QString& replacement, int mode)
{
    if (!find.isEmpty())
        text.replace(find, replacement, mode ? Qt::CaseInsensitive : Qt::CaseSensitive);
}
QString ReplaceText(const QString& text, const QString& find, const QString& replacement)
{
    QString copy = text;
    ReplaceInPlace(copy, find, replacement, 1);
    return copy;
}
int SplitText(const QString& text, QChar delimiter, QStringList& list)
{
    list = text.split(delimiter);
    return int(list.size());
}
int FindLast(int start, const QString& text, const QString& find) { return 0; }
QString DropLastChars(const QString& text, int n) { return n >= text.size() ? QString() : text.left(text.size() - n); }
bool IsAllUpperCase(const QString& text) { return text == text.toUpper(); }
QString LowerIfAllCaps(const QString& text)
{
    const QString t = text.trimmed();
    return IsAllUpperCase(t) ? t.toLower() : t;
}
double PickSmaller(double a, double b) { return a > b ? b : a; }
double PickLarger(double a, double b) { return a > b ? a : b; }
void SelectAllText(QWidget*) {}
void SelectAllOnFocus(QWidget*) {}
void SetBusyCursor() { services().cursor->setBusy(); }
void SetNormalCursor() { services().cursor->setNormal(); }
void ShowError(const QString& message) { MsgBox(message, Mb::Exclamation, QStringLiteral("Kinetra - Error")); }
void CenterForm(QWidget*) {}
