/*
 * Shared helpers: text routines that count positions from 1 with 0 for none, the busy pointer, the
 * error box, and widget helpers for selection, centring and the mouse wheel. BusyWhile and
 * ShowError read the cursor service's state first and put it back afterwards, so they can run
 * inside work that already shows the hourglass. DecodeUtf8OrWindows1252 tries UTF-8 on the whole
 * input before it falls back byte by byte.
 */
#include "textutil.h"

#include <algorithm>
#include "services.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStringDecoder>
#include <QTextEdit>
#include <QWidget>

namespace {

// Swallows a wheel event aimed at a control that does not hold the focus; any other event, and a
// wheel over a focused control, goes on as usual.
class WheelWithFocusFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Wheel)
            return false;
        auto* control = qobject_cast<QWidget*>(watched);
        if (!control || control->hasFocus())
            return false;
        // The event is marked not accepted and the filter returns true, so the watched control
        // never handles it.
        event->ignore();
        return true;
    }
};

// Shows the hourglass for its lifetime and then puts back the pointer it found.
class BusyWhile {
public:
    // Records whether the hourglass was already up, so a nested BusyWhile leaves it up when it
    // ends instead of clearing it.
    BusyWhile() : m_wasBusy(services().cursor->isBusy()) { SetBusyCursor(); }
    ~BusyWhile() { m_wasBusy ? SetBusyCursor() : SetNormalCursor(); }
    BusyWhile(const BusyWhile&) = delete;
    BusyWhile& operator=(const BusyWhile&) = delete;

private:
    bool m_wasBusy;
};

void selectWhole(QLineEdit* edit)
{
    edit->setSelection(0, int(edit->text().size()));
}

} // namespace

void ReplaceInPlace(QString& text, const QString& find, const QString& replacement, int mode)
{
    if (find.isEmpty())
        return;
    // Mode 0 matches case; any other value ignores it. An empty search text returned above shows
    // no hourglass.
    BusyWhile busy;
    // One left-to-right pass: each search goes on just after the text put in, so the replacement is
    // never searched again and occurrences do not overlap.
    text.replace(find, replacement, mode == 0 ? Qt::CaseSensitive : Qt::CaseInsensitive);
}

QString ReplaceText(const QString& text, const QString& find, const QString& replacement)
{
    QString copy = text;
    // Always case-insensitive (mode 1); the caller's text is left unchanged.
    ReplaceInPlace(copy, find, replacement, 1);
    return copy;
}

int SplitText(const QString& text, QChar delimiter, QStringList& list)
{
    // There is always at least one element: the empty text gives one empty element and returns 1.
    // "a,,b" gives "a", "", "b", and "a," ends with an empty element.
    list = QStringList{QString()};
    QString rest = text;
    qsizetype at;
    while (!rest.isEmpty() && (at = rest.indexOf(delimiter)) >= 0) {
        list.last() = rest.left(at);
        rest = rest.mid(at + 1);
        list.append(QString());
    }
    list.last() = rest;
    return int(list.size());
}

int FindLast(int start, const QString& text, const QString& find)
{
    const qsizetype length = find.size();
    // p is the 1-based start of a candidate; start 0 begins at the text length minus the search
    // length.
    qsizetype p = start == 0 ? text.size() - length : start;
    for (; p > 0; --p) {
        // A candidate that would run past the end is skipped, so the loop counts down until the
        // search text fits.
        if (p - 1 + length > text.size())
            continue;
        if (QStringView(text).mid(p - 1, length).compare(find, Qt::CaseInsensitive) == 0)
            return int(p);
    }
    return 0;
}

QString DropLastChars(const QString& text, int n)
{
    return n >= text.size() ? QString() : text.left(text.size() - n);
}

bool IsAllUpperCase(const QString& text)
{
    // A text with no letters equals its upper-case form and so counts as all upper case.
    return text == text.toUpper();
}

QString LowerIfAllCaps(const QString& text)
{
    const QString t = TrimBlanks(text);
    return IsAllUpperCase(t) ? t.toLower() : t;
}

double PickSmaller(double a, double b) { return a > b ? b : a; }
double PickLarger(double a, double b) { return a > b ? a : b; }

void SelectAllText(QWidget* control)
{
    if (auto* line = qobject_cast<QLineEdit*>(control)) {
        selectWhole(line);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(control)) {
        plain->selectAll();
    } else if (auto* rich = qobject_cast<QTextEdit*>(control)) {
        rich->selectAll();
    }
}

void SelectAllOnFocus(QWidget* control)
{
    if (auto* line = qobject_cast<QLineEdit*>(control)) {
        selectWhole(line);
    } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
        if (combo->isEditable() && combo->lineEdit())
            selectWhole(combo->lineEdit());
    }
}

void SetBusyCursor() { services().cursor->setBusy(); }
void SetNormalCursor() { services().cursor->setNormal(); }

void ShowError(const QString& message)
{
    // The box is shown with the normal pointer even inside busy work; the earlier state is read
    // first so it can be put back.
    const bool wasBusy = services().cursor->isBusy();
    SetNormalCursor();
    MsgBox(message, Mb::OkOnly + Mb::Exclamation, QStringLiteral("Kinetra - Error"));
    QCoreApplication::processEvents();
    wasBusy ? SetBusyCursor() : SetNormalCursor();
}

void WheelOnlyWithFocus(QWidget* control)
{
    if (!control)
        return;
    // WheelFocus includes the bits of StrongFocus; keeping only StrongFocus stops the wheel from
    // giving the focus, while tab and click still give it.
    if ((control->focusPolicy() & Qt::WheelFocus) == Qt::WheelFocus)
        control->setFocusPolicy(Qt::StrongFocus);
    // The filter is the control's child, so it is deleted with the control.
    control->installEventFilter(new WheelWithFocusFilter(control));
}

void CenterForm(QWidget* window)
{
    if (!window)
        return;
    QScreen* screen = window->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    const QSize size = window->frameGeometry().size();
    // Integer halves: a remaining half pixel is dropped.
    window->move(area.x() + (area.width() - size.width()) / 2, area.y() + (area.height() - size.height()) / 2);
}

QString TrimBlanks(const QString& text)
{
    qsizetype start = 0, end = text.size();
    while (start < end && text[start] == QLatin1Char(' '))
        ++start;
    while (end > start && text[end - 1] == QLatin1Char(' '))
        --end;
    return text.mid(start, end - start);
}

bool IsBlankText(const QString& text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c == QLatin1Char(' '); });
}

QString NumberText(qint64 value)
{
    // 5 gives " 5", 0 gives " 0", -3 gives "-3".
    return value >= 0 ? QLatin1Char(' ') + QString::number(value) : QString::number(value);
}

QString DecodeUtf8OrWindows1252(QByteArrayView bytes)
{
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    // 0x80 to 0x9F differ from Latin-1; the five codes Windows-1252 leaves free keep their value.
    static const char16_t high[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
    };
    // The fallback gives one character per byte, so the text takes the byte count before each
    // position is set.
    text.resize(bytes.size());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        // Bytes below 0x80 and from 0xA0 up keep their own value as the character code; only the
        // 32 codes between go through the table.
        text[i] = QChar(c >= 0x80 && c < 0xA0 ? high[c - 0x80] : char16_t(c));
    }
    return text;
}
