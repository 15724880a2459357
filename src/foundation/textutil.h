#pragma once
// Small text routines, the pointer, the error box and window helpers shared by every window.
// Positions are 1-based as the program's texts count them; 0 means "not found".
#include <QString>
#include <QStringList>

class QWidget;

void ReplaceInPlace(QString& text, const QString& find, const QString& replacement, int mode);
QString ReplaceText(const QString& text, const QString& find, const QString& replacement);
int SplitText(const QString& text, QChar delimiter, QStringList& list);
int FindLast(int start, const QString& text, const QString& find);
QString DropLastChars(const QString& text, int n);
bool IsAllUpperCase(const QString& text);
QString LowerIfAllCaps(const QString& text);
double PickSmaller(double a, double b);
double PickLarger(double a, double b);

void SelectAllText(QWidget* control);
void SelectAllOnFocus(QWidget* control);
void SetBusyCursor();
void SetNormalCursor();
void ShowError(const QString& message);
void CenterForm(QWidget* window);
