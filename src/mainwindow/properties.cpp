// The Properties tab: the applet-wide fields, the checks made at every change, the colour dialog
// and the background-picture dialog.
#include "frmmain.h"

#include "foundation/numbers.h"
#include "foundation/paths.h"
#include "foundation/services.h"
#include "project/model.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QWindow>
#include <QImageReader>

namespace {

// One colour component as the colour text writes it: decimal digits, "00" for zero.
QString colourComponent(int value)
{
    return value == 0 ? QStringLiteral("00") : QString::number(value);
}

// Leaves the number boxes of the window when the focus moves to another control of it, or to
// another window of the program (the file manager, the converter, a dialog). The window losing
// activation to another program leaves nothing: the user may come back and type on.
class NumberBoxLeaving : public QObject {
public:
    explicit NumberBoxLeaving(frmMain* window)
        : QObject(window)
    {
        window->addControlWatcher(this);
        connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* now) {
            auto* w = qobject_cast<frmMain*>(parent());
            if (!w || !now || now == w->windowHandle() || now->type() == Qt::Popup || now->type() == Qt::ToolTip)
                return;
            w->leaveNumberFields();
        });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::FocusOut || !qobject_cast<frmMain*>(parent()))
            return false;
        auto* box = qobject_cast<QLineEdit*>(watched);
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (box && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            LeaveNumberBox(box);
        return false;
    }
};

// Whether a text holds anything other than blanks.
bool holdsMoreThanBlanks(const QString& text)
{
    for (const QChar c : text)
        if (c != QLatin1Char(' '))
            return true;
    return false;
}

} // namespace

void frmMain::connectPropertiesTab()
{
    connect(txtWidth, &QLineEdit::textChanged, this, [this] { txtWidth_Change(); });
    connect(txtHeight, &QLineEdit::textChanged, this, [this] { txtHeight_Change(); });
    connect(txtRepeat, &QLineEdit::textChanged, this, [this] { txtRepeat_Change(); });
    connect(txtColour, &QLineEdit::textChanged, this, [this] { txtColour_Change(); });
    connect(cmbCenter, &QComboBox::currentIndexChanged, this, [this] { cmbCenter_Click(); });
    connect(cmbTiled, &QComboBox::currentIndexChanged, this, [this] { cmbTiled_Click(); });
    connect(txtBackImage, &QLineEdit::textChanged, this, [this] { txtBackImage_Change(); });
    connect(imgColourChoice, &ImageControl::clicked, this, [this] { imgColourChoice_Click(); });
    connect(imgBackImage, &ImageControl::clicked, this, [this] { imgBackImage_Click(); });

    auto* leaving = new NumberBoxLeaving(this);
    for (QLineEdit* box : numberFields())
        box->installEventFilter(leaving);
}

QList<QLineEdit*> frmMain::numberFields() const
{
    return {txtWidth, txtHeight, txtRepeat, txtSpeed, txtDelay, txtRotate};
}

void frmMain::leaveNumberFields()
{
    for (QLineEdit* box : numberFields())
        LeaveNumberBox(box);
}

// A number on its way that the user leaves gets its message then (LeaveNumberBox).
bool frmMain::checkNumberField(QLineEdit* box, const QString& message)
{
    const QString text = box->text();
    QString refusal;
    if (text.startsWith(QLatin1Char(' ')))
        refusal = QStringLiteral("No Leading Spaces are Allowed");
    else if (text.isEmpty() || IsNumeric(text) || (IsTypingNumber(box) && CanBecomeNumber(text)))
        return true;
    else
        refusal = message;

    MsgBox(refusal, Mb::OkOnly + Mb::Exclamation, QStringLiteral("Warning"));
    box->clear();
    return false;
}

// The width, height and repeat: an accepted text marks the project modified.
void frmMain::txtWidth_Change()
{
    if (checkNumberField(txtWidth, QStringLiteral("The Width should be a number in pixels")))
        P().gProjectDirty = true;
}

void frmMain::txtHeight_Change()
{
    if (checkNumberField(txtHeight, QStringLiteral("The Height should be a number in pixels")))
        P().gProjectDirty = true;
}

void frmMain::txtRepeat_Change()
{
    if (checkNumberField(txtRepeat, QStringLiteral("The Repeat should be a number, representing how many times "
                                                   "the sequence will repeat itself before stopping.")))
        P().gProjectDirty = true;
}

void frmMain::txtColour_Change()
{
    P().gProjectDirty = true;
}

void frmMain::cmbCenter_Click()
{
    P().gProjectDirty = true;
}

void frmMain::cmbTiled_Click()
{
    P().gProjectDirty = true;
}

void frmMain::txtBackImage_Change()
{
    P().gProjectDirty = true;
    cmbTiled->setEnabled(holdsMoreThanBlanks(txtBackImage->text()));
}

void frmMain::imgColourChoice_Click()
{
    // No colour preset and no flags of its own: the dialog opens on whatever it showed last.
    cmDlg.CancelError = true;
    if (!cmDlg.ShowColor())
        return;

    const int c = cmDlg.Color;
    const int red = c & 255;
    const int green = (c / 256) & 255;
    const int blue = (c / 65536) & 255;
    txtColour->setText(colourComponent(red) + QLatin1Char(',') + colourComponent(green) + QLatin1Char(',') +
                       colourComponent(blue));

    QPalette palette = piccolour->palette();
    palette.setColor(QPalette::Window, QColor(red, green, blue));
    piccolour->setPalette(palette);
}

void frmMain::imgBackImage_Click()
{
    cmDlg.Filter = QStringLiteral("GIF Files (*.gif)|*.gif|JPG files (*.jpg)|*.jpg");
    cmDlg.DialogTitle = QStringLiteral("Kinetra - Select Background Image");
    cmDlg.InitDir = txtOptions[0]->text();
    cmDlg.FilterIndex = 0;
    cmDlg.Flags = 34820;
    cmDlg.CancelError = true;
    // The dialog keeps the name it held last, unless that names no picture (the project file
    // after a Save, say), which it would offer as the background.
    const QString type = GetExtension(cmDlg.FileName).toLower();
    if (type != QLatin1String("gif") && type != QLatin1String("jpg"))
        cmDlg.FileName.clear();
    if (!cmDlg.ShowOpen())
        return;

    QCoreApplication::processEvents();
    const QString path = cmDlg.FileName;

    // A background image is a picture: a file that cannot be read as one (or no regular file: a
    // FIFO would block the open for good) is refused and the field keeps what it had.
    QSize size;
    if (!path.isEmpty()) {
        QImageReader reader(path);
        size = QFileInfo(path).isFile() && reader.canRead() ? reader.size() : QSize();
        if (!size.isValid()) {
            MsgBox(path + QStringLiteral(" is not a picture, so it cannot be the background image."),
                   Mb::OkOnly + Mb::Exclamation);
            return;
        }
    }

    txtBackImage->setText(path);   // marks the project modified and enables the tiled list
    if (path.isEmpty())
        return;

    // An empty width or height takes the picture's.
    if (txtWidth->text().isEmpty())
        txtWidth->setText(QString::number(size.width()));
    if (txtHeight->text().isEmpty())
        txtHeight->setText(QString::number(size.height()));

    // The frame view is left empty; the current frame comes back with the next showing of the
    // Effects tab.
    clearImagingView(ledAssociations);
}
