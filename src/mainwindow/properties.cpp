// The Properties tab: the applet-wide fields, the checks made at every change, the colour dialog
// and the background-picture dialog.
#include "frmmain.h"

#include "foundation/numbers.h"
#include "foundation/services.h"
#include "project/model.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QImageReader>

namespace {

const QString kWarning = QStringLiteral("Warning");

// One colour component as the colour text writes it: decimal digits, "00" for zero.
QString colourComponent(int value)
{
    return value == 0 ? QStringLiteral("00") : QString::number(value);
}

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
}

// The check of the width, height and repeat: a leading blank and a text that is not a number are
// answered with a message and the box is emptied; the emptied box comes back here and is accepted.
// While the user types into the box, a number on its way ("-", "1E", "1,") is accepted too.
void frmMain::checkPropertyNumber(QLineEdit* box, const QString& message)
{
    const QString text = box->text();
    QString refusal;
    if (text.startsWith(QLatin1Char(' ')))
        refusal = QStringLiteral("No Leading Spaces are Allowed");
    else if (text.isEmpty() || IsNumeric(text) || (box->hasFocus() && CanBecomeNumber(text))) {
        P().gProjectDirty = true;
        return;
    } else
        refusal = message;

    MsgBox(refusal, Mb::OkOnly + Mb::Exclamation, kWarning);
    box->clear();
}

void frmMain::txtWidth_Change()
{
    checkPropertyNumber(txtWidth, QStringLiteral("The Width should be a number in pixels"));
}

void frmMain::txtHeight_Change()
{
    checkPropertyNumber(txtHeight, QStringLiteral("The Height should be a number in pixels"));
}

void frmMain::txtRepeat_Change()
{
    checkPropertyNumber(txtRepeat, QStringLiteral("The Repeat should be a number, representing how many times "
                                                  "the sequence will repeat itself before stopping."));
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
    if (!cmDlg.ShowOpen())
        return;

    QCoreApplication::processEvents();
    const QString path = cmDlg.FileName;
    txtBackImage->setText(path);   // marks the project modified and enables the tiled list
    if (path.isEmpty())
        return;

    // The size from the picture's header. A file that cannot be read as a picture, or is no
    // regular file (a FIFO would block the open for good), leaves both fields as they are.
    const QSize size = QFileInfo(path).isFile() ? QImageReader(path).size() : QSize();
    if (size.isValid()) {
        if (txtWidth->text().isEmpty())
            txtWidth->setText(QString::number(size.width()));
        if (txtHeight->text().isEmpty())
            txtHeight->setText(QString::number(size.height()));
    }

    // The frame view is left empty; the current frame comes back with the next showing of the
    // Effects tab.
    clearImagingView(ledAssociations);
}
