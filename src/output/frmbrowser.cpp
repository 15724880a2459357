/*
 * Builds the modal browser-choice window and the helpers it shares with other preview code. The
 * constructor loads the session's remembered browsers into an editable combo box and commits the
 * first one. Enter, a pick from the list, leaving the box, or a file picked through the browse
 * image all go through commitBrowserText, which commits into the list and refills the box. The
 * browse image acts as a button through the event filter: a press draws a frame over a copy kept
 * in one static scratch picture, and the release restores it and clicks only when released inside
 * the image. Both open dialogs use the dialog from previewCommonDialog, clearing its default
 * extension only while it is shown.
 */
#include "frmbrowser.h"

#include "preview.h"

#include "foundation/commondialog.h"
#include "foundation/paths.h"
#include "foundation/services.h"
#include "foundation/settings.h"
#include "foundation/textutil.h"
#include "project/hooks.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QStyle>

namespace {

const QString kTitle = QStringLiteral("Kinetra") + QStringLiteral(" - Choose Browser");

// Help topics of the three buttons in kinx.hlp.
constexpr int kHelpOk = 5401;
constexpr int kHelpCancel = 5402;
constexpr int kHelpHelp = 5403;

// The small picture of the browse image.
QPixmap browsePicture()
{
    QPixmap picture = QApplication::style()->standardPixmap(QStyle::SP_DirOpenIcon);
    // A missing icon, or one narrower than 8 pixels, is replaced by a drawn 16 by 16 grey square
    // with a border and three dots.
    if (picture.isNull() || picture.width() < 8) {
        picture = QPixmap(16, 16);
        picture.fill(Qt::lightGray);
        QPainter painter(&picture);
        painter.drawRect(0, 0, 15, 15);
        painter.drawText(picture.rect(), Qt::AlignCenter, QStringLiteral("..."));
    }
    // Whatever the source, the result fits within 20 by 20 with its proportions kept, the size of
    // the label it is placed in.
    return picture.scaled(20, 20, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

// The scratch picture box: the image's picture without the rectangle, kept between press and release.
QPixmap& scratchPicture()
{
    // There is one picture for the whole program, so a second press before a release would
    // overwrite the first image's saved picture.
    static QPixmap picture;
    return picture;
}

QString defaultFolder()
{
    // Without a linked default folder, the dialogs open with an empty initial folder.
    const PreviewLinks& links = previewLinks();
    return links.defaultFolder ? links.defaultFolder() : QString();
}

} // namespace

CommonDialog& previewCommonDialog()
{
    // Tried in order: the preview's linked dialog, then the hooks' shared file dialog, then a
    // function-local dialog made on first use. A link that returns null falls through to the next.
    const PreviewLinks& links = previewLinks();
    if (links.commonDialog)
        if (CommonDialog* dialog = links.commonDialog())
            return *dialog;
    if (hooks().sharedFileDialog)
        if (CommonDialog* dialog = hooks().sharedFileDialog())
            return *dialog;
    static CommonDialog own;
    return own;
}

void PressImageButton(QLabel* image)
{
    if (!image)
        return;
    QPixmap& scratch = scratchPicture();
    // The unframed picture is saved first so that ReleaseImageButton can restore it exactly. An
    // image without a picture is left alone, and the scratch stays null, so the release does
    // nothing.
    scratch = image->pixmap();
    if (scratch.isNull())
        return;
    // A dash-dot-dot frame in colour 0, drawn as "what lies beneath AND NOT the pen".
    QImage drawn = scratch.toImage().convertToFormat(QImage::Format_RGB32);
    {
        // The painter is scoped so that it finishes on the image before the image is turned back
        // into a pixmap.
        QPainter painter(&drawn);
        painter.setCompositionMode(QPainter::RasterOp_NotSourceAndDestination);
        painter.setPen(QPen(QColor(0, 0, 0), 1, Qt::DashDotDotLine));
        painter.setBrush(Qt::NoBrush);
        // Width and height minus one put the frame on the outermost pixels, e.g. 0 to 19 for a
        // 20-pixel picture.
        painter.drawRect(0, 0, drawn.width() - 1, drawn.height() - 1);
    }
    image->setPixmap(QPixmap::fromImage(drawn));
}

void ReleaseImageButton(QLabel* image)
{
    if (!image || scratchPicture().isNull())
        return;
    image->setPixmap(scratchPicture());
}

QString ChooseDefaultBrowser()
{
    CommonDialog& dialog = previewCommonDialog();
    dialog.CancelError = true;
    dialog.FileName.clear();
    dialog.DialogTitle = kTitle;
    dialog.Filter = QStringLiteral("Program (*.exe)|*.exe|All(*.*)|*.*");
    dialog.FilterIndex = 1;
    dialog.Flags = 6148;
    dialog.InitDir = defaultFolder();
    // A program on Linux has no type of its own: no default type may be added to its name.
    const QString defaultExt = dialog.DefaultExt;
    dialog.DefaultExt.clear();
    const bool chosen = dialog.ShowOpen();
    // The saved extension is put back whether or not a file was chosen, so other users of the
    // shared dialog keep theirs.
    dialog.DefaultExt = defaultExt;
    if (!chosen)
        return QString();
    QCoreApplication::processEvents();
    const QString browser = dialog.FileName;
    // A dialog that reports a choice but gives no name writes nothing and returns empty, as a
    // cancel does.
    if (browser.isEmpty())
        return QString();
    WriteUserSetting(QStringLiteral("File Locations"), QStringLiteral("Default Browser"), browser);
    // The Options tab shows the default browser from now on, not only after the next start.
    if (const PreviewLinks& links = previewLinks(); links.setDefaultBrowser)
        links.setDefaultBrowser(browser);
    return browser;
}

// m_browsers refers to the list returned by rememberedBrowsers(), so every commit here changes
// that list itself.
frmBrowser::frmBrowser(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , m_browsers(rememberedBrowsers())
{
    setObjectName(QStringLiteral("frmBrowser"));
    setWindowTitle(QStringLiteral("Choose Browser"));
    setModal(true);
    // The window stays at 420 by 150, and the widgets below are placed by absolute geometry within
    // it.
    setFixedSize(420, 150);

    Label1 = new QLabel(QStringLiteral("Use this screen to switch between different browsers for previewing your "
                                       "work. To add a new browser, just click the Browse button or type a file "
                                       "name."),
                        this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    Label1->setGeometry(10, 8, 400, 48);

    cmbBrowser = new QComboBox(this);
    cmbBrowser->setObjectName(QStringLiteral("cmbBrowser"));
    cmbBrowser->setEditable(true);
    // With NoInsert, typed text never enters the list by itself; only commitBrowserText changes
    // the remembered list.
    cmbBrowser->setInsertPolicy(QComboBox::NoInsert);
    cmbBrowser->setGeometry(10, 64, 366, 24);
    WheelOnlyWithFocus(cmbBrowser);
    cmbBrowser->installEventFilter(this);
    cmbBrowser->lineEdit()->installEventFilter(this);
    connect(cmbBrowser, &QComboBox::activated, this, [this](int index) {
        // Activations raised while fillList rebuilds the list are ignored, so a refill never
        // commits again.
        if (!m_filling && index >= 0)
            commitBrowserText(cmbBrowser->itemText(index));
    });

    QLabel* browse = new QLabel(this);
    browse->setObjectName(QStringLiteral("imgBrowse_0"));
    browse->setScaledContents(true);
    browse->setPixmap(browsePicture());
    browse->setGeometry(384, 66, 20, 20);
    browse->installEventFilter(this);
    // imgBrowse holds one image, and eventFilter looks only at element 0.
    imgBrowse = {browse};

    static const char* const captions[3] = {"&Ok", "&Cancel", "&Help"};
    static const int contexts[3] = {kHelpOk, kHelpCancel, kHelpHelp};
    for (int i = 0; i < 3; ++i) {
        auto* button = new Button3D(QString::fromLatin1(captions[i]), this);
        button->setObjectName(QStringLiteral("cmdOptions_%1").arg(i));
        button->setHelpContextId(contexts[i]);
        button->setAutoDefault(false);
        // The buttons sit side by side at x = 120, 220 and 320, each 90 wide with 10 pixels
        // between them.
        button->setGeometry(120 + i * 100, 104, 90, 30);
        connect(button, &QPushButton::clicked, this, [this, i] { cmdOptions_Click(i); });
        // Each button's help request opens kinx.hlp in the program folder at that button's
        // context: 5401, 5402 or 5403.
        connect(button, &Button3D::helpRequested, this, [](int context) {
            services().help->showHelp(JoinPath(ProgramFolder(), QStringLiteral("kinx.hlp")), context);
        });
        cmdOptions.append(button);
    }

    // Load: the remembered browsers, gaps closed; the first is committed as if picked.
    m_browsers.load();
    fillList();
    if (m_browsers.count() > 0)
        commitBrowserText(m_browsers.entries().constFirst());
    QCoreApplication::processEvents();
    SetNormalCursor();
}

void frmBrowser::fillList()
{
    // Two guards cover the refill. The blocker stops activated from firing during clear and
    // addItems, and the flag makes commitBrowserText return at once if it is reached anyway.
    m_filling = true;
    const QSignalBlocker blocker(cmbBrowser);
    cmbBrowser->clear();
    cmbBrowser->addItems(m_browsers.entries());
    if (m_browsers.count() > 0)
        cmbBrowser->setCurrentIndex(0);
    m_filling = false;
}

void frmBrowser::commitBrowserText(const QString& text)
{
    if (m_filling)
        return;
    // commit puts the text on top of the remembered list, and the box is then rebuilt from that
    // list, so its order follows the list.
    m_browsers.commit(text);
    fillList();
    // An empty first entry shows as an empty text.
    cmbBrowser->setEditText(m_browsers.count() > 0 ? m_browsers.entries().constFirst() : QString());
}

void frmBrowser::imgBrowse_Click(int)
{
    CommonDialog& dialog = previewCommonDialog();
    dialog.DialogTitle = kTitle;
    dialog.Filter = QStringLiteral("Program Files  (*.exe)|*.exe|All Files (*.*)|*.*");
    dialog.FilterIndex = 0;
    dialog.FileName.clear();
    dialog.Flags = 6156;
    dialog.InitDir = defaultFolder();
    const QString defaultExt = dialog.DefaultExt;
    dialog.DefaultExt.clear();
    const bool chosen = dialog.ShowOpen();
    dialog.DefaultExt = defaultExt;
    // A cancel or an empty name leaves the box's text and the list as they were.
    if (!chosen || dialog.FileName.isEmpty())
        return;
    // The path is shown first and then committed, so the box holds the chosen path even though the
    // commit refills the list.
    cmbBrowser->setEditText(dialog.FileName);
    commitBrowserText(dialog.FileName);
}

void frmBrowser::cmdOptions_Click(int index)
{
    switch (index) {
    case 0: {
        // The busy pointer is set before the text is read, and every return path sets the normal
        // pointer back.
        SetBusyCursor();
        const QString browser = cmbBrowser->currentText();
        // An empty box neither previews nor closes the window.
        if (browser.isEmpty()) {
            SetNormalCursor();
            return;
        }
        QCoreApplication::processEvents();
        PreviewInBrowser(browser);
        SetNormalCursor();
        // The dialog closes only after PreviewInBrowser has returned.
        accept();
        break;
    }
    case 1:
        reject();
        break;
    case 2: {
        // F1 goes to the pressed button. A click gives it the focus; its access key presses it
        // without moving the focus, so the focus is given to it here as a click would.
        Button3D* help = cmdOptions[2];
        help->setFocus(Qt::ShortcutFocusReason);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
        QCoreApplication::sendEvent(help, &press);
        break;
    }
    default:
        break;
    }
}

bool frmBrowser::eventFilter(QObject* watched, QEvent* event)
{
    // The box is the focus widget and hands its events to its line edit directly; keys sent to the
    // line edit itself come here too.
    if (watched == cmbBrowser || watched == cmbBrowser->lineEdit()) {
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            // Enter commits the text and is consumed, so it goes no further to the line edit or
            // the dialog.
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                commitBrowserText(cmbBrowser->currentText());
                return true;
            }
        } else if (event->type() == QEvent::FocusOut) {
            // Leaving the box within the window commits; opening its list or leaving the
            // program's windows does not.
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
                commitBrowserText(cmbBrowser->currentText());
        }
    } else if (!imgBrowse.isEmpty() && watched == imgBrowse[0]) {
        // Every mouse press on the image is swallowed; only the left button draws the pressed look
        // and arms the release.
        if (event->type() == QEvent::MouseButtonPress) {
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
                m_imagePressed = true;
                PressImageButton(imgBrowse[0]);
            }
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            // A release counts only after a left press on the image, so a press begun elsewhere
            // does nothing.
            if (mouse->button() == Qt::LeftButton && m_imagePressed) {
                m_imagePressed = false;
                ReleaseImageButton(imgBrowse[0]);
                // As with a push button, the click happens only when the pointer is released over
                // the image. Releasing outside it just restores the normal look.
                if (imgBrowse[0]->rect().contains(mouse->position().toPoint()))
                    imgBrowse_Click(0);
            }
            return true;
        }
    }
    // Events of other objects, and the other events of the watched ones, go on to the dialog's
    // normal filtering.
    return QDialog::eventFilter(watched, event);
}
