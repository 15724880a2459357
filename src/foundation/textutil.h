#pragma once
// Small text routines, the pointer, the error box and window helpers shared by every window.
// Positions are 1-based as the program's texts count them; 0 means "not found".
#include <QString>
#include <QStringList>

class QComboBox;
class QWidget;

void ReplaceInPlace(QString& text, const QString& find, const QString& replacement, int mode);
QString ReplaceText(const QString& text, const QString& find, const QString& replacement);
int SplitText(const QString& text, QChar delimiter, QStringList& list);
int FindLast(int start, const QString& text, const QString& find);
QString DropLastChars(const QString& text, int n);
bool IsAllUpperCase(const QString& text);
// Leading and trailing blanks removed; tabs and other white space stay.
QString TrimBlanks(const QString& text);
// True for the empty text and a text of blanks only.
bool IsBlankText(const QString& text);
// A number as the program's labels show it: a blank in front of a value that is not negative.
QString NumberText(qint64 value);
// Text bytes as UTF-8 or, when they are not valid UTF-8, as Windows-1252 (the code page of files
// written on Windows).
QString DecodeUtf8OrWindows1252(QByteArrayView bytes);
QString LowerIfAllCaps(const QString& text);
double PickSmaller(double a, double b);
double PickLarger(double a, double b);

void SelectAllText(QWidget* control);
void SelectAllOnFocus(QWidget* control);
void SetBusyCursor();
void SetNormalCursor();
void ShowError(const QString& message);
void CenterForm(QWidget* window);
// A closed list, or a tab bar, takes the mouse wheel only while it has the focus; the wheel never
// gives it the focus, so turning the wheel while the pointer passes over it changes nothing.
void WheelOnlyWithFocus(QWidget* control);
