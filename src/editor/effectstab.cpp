// The Effects tab's frame fields, navigation and propagation.
#include "effectstab.h"

#include "editor/startgrid.h"
#include "foundation/numbers.h"
#include "foundation/rememberedlist.h"
#include "foundation/services.h"
#include "foundation/settings.h"
#include "foundation/textutil.h"
#include "mainwindow/frmmain.h"
#include "project/effecttable.h"
#include "project/hooks.h"
#include "project/model.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>
#include <algorithm>

namespace {

const QString kWarning = QStringLiteral("Warning");
const QString kLeadingBlank = QStringLiteral("No Leading Spaces are Allowed");

void warn(const QString& text)
{
    MsgBox(text, Mb::OkOnly + Mb::Exclamation, kWarning);
}

// The shown frame's record, or null when gCurrentFrame is no frame.
FrameInfo* currentRecord()
{
    ProjectState& p = P();
    if (!p.hasFrame(p.gCurrentFrame) || p.gCurrentFrame >= p.animation().Frames.size())
        return nullptr;
    return &p.frame(p.gCurrentFrame);
}

// Shows a frame that the program chose (arrows, frame-number box): the values it puts into the
// fields reach the shown frame alone.
void showFrameByProgram(int frame)
{
    P().gUserEdit = false;
    callHook(hooks().ShowFrame, frame);
    P().gUserEdit = true;
}

// The speed, delay and repeat boxes: an accepted text is stored as it stands, by the propagation
// rule; a refused one is emptied, and the empty text is stored.
void numberBoxChange(frmMain& w, QLineEdit* box, const QString& message, QString FrameInfo::*field)
{
    if (P().gFrameCount == 0)
        return;
    if (!w.checkNumberField(box, message))
        return;
    P().gProjectDirty = true;
    const QString text = box->text();
    storeByPropagation(&w, [&](FrameInfo& f) { f.*field = text; });
}

// One of the apply switches changed. Ticked, it unticks the other one and copies the shown
// frame's settings into every frame (all) or into every later frame.
void applySwitchClick(frmMain& w, QCheckBox* self, QCheckBox* other, bool all)
{
    SetBusyCursor();
    P().gProjectDirty = true;
    if (self->isChecked()) {
        other->setChecked(false);
        ProjectState& p = P();
        if (const FrameInfo* shown = currentRecord()) {
            const FrameInfo source = *shown;
            const int first = all ? 1 : p.gCurrentFrame + 1;
            const int last = std::min<int>(p.gFrameCount, int(p.animation().Frames.size()) - 1);
            for (int i = first; i <= last; ++i) {
                FrameInfo& f = p.frame(i);
                f.StartPos = source.StartPos;
                f.Url = source.Url;
                f.Target = source.Target;
                f.Effect = source.Effect;
                f.Speed = source.Speed;
                f.Delay = source.Delay;
                f.RotateCount = source.RotateCount;
            }
        }
    }
    SetNormalCursor();
}

// Keys and focus of the link box, and the click on the path box.
class EffectsTabEvents : public QObject {
public:
    EffectsTabEvents(frmMain& window)
        : QObject(&window)
        , m_window(window)
    {
        window.addControlWatcher(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Nothing while the window or the control is being taken down.
        if (!qobject_cast<frmMain*>(parent()))
            return false;
        if (watched == m_window.cmbFrameURL) {
            if (!qobject_cast<QComboBox*>(watched))
                return false;
            if (event->type() == QEvent::KeyPress) {
                const int key = static_cast<QKeyEvent*>(event)->key();
                if (key == Qt::Key_Return || key == Qt::Key_Enter)
                    cmbFrameURL_KeyPress(m_window, 13);
            } else if (event->type() == QEvent::FocusOut) {
                // Focus that moves to another control; not the window losing activation or the
                // box's own list opening.
                const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
                if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                    commitFrameUrl(m_window);
            }
        } else if (watched == m_window.txtFrame && event->type() == QEvent::MouseButtonRelease) {
            txtFrame_Click(m_window);
        }
        return false;   // the key or click always goes on to the control
    }

private:
    frmMain& m_window;
};

} // namespace

RememberedList& rememberedUrls()
{
    static RememberedList list(Ini::UrlCombo, QStringLiteral("COMBO"), Qt::CaseInsensitive, false);
    return list;
}

void cmbeffect_Click(frmMain& w)
{
    if (P().gFrameCount == 0)
        return;
    const int effect = w.cmbeffect->currentIndex();
    if (isValidEffect(effect))
        storeByPropagation(&w, [effect](FrameInfo& f) { f.Effect = qint16(effect); });

    const bool repeat = effectHasRepeat(effect);
    w.lblRotate->setEnabled(repeat);
    w.txtRotate->setEnabled(repeat);
    w.lblRTimes->setEnabled(repeat);

    w.Setup_StartPos();
}

void txtSpeed_Change(frmMain& w)
{
    numberBoxChange(w, w.txtSpeed, QStringLiteral("The speed should be a number, usually between 1 and 20."),
                    &FrameInfo::Speed);
}

void txtDelay_Change(frmMain& w)
{
    numberBoxChange(w, w.txtDelay, QStringLiteral("The delay should be a number, with 1000 representing a second."),
                    &FrameInfo::Delay);
}

void txtRotate_Change(frmMain& w)
{
    numberBoxChange(w, w.txtRotate, QStringLiteral("The repeat should be a number. "), &FrameInfo::RotateCount);
}

void cmbTarget_Click(frmMain& w)
{
    if (P().gFrameCount == 0)
        return;
    P().gProjectDirty = true;
    const int target = w.cmbTarget->currentIndex();
    if (target >= 0 && target <= 3)
        storeByPropagation(&w, [target](FrameInfo& f) { f.Target = qint16(target); });
}

void cmbFrameURL_Change(frmMain& w)
{
    if (P().gFrameCount == 0)
        return;
    P().gProjectDirty = true;
    const QString text = w.cmbFrameURL->currentText();
    storeByPropagation(&w, [&text](FrameInfo& f) { f.Url = text; });
}

void cmbFrameURL_KeyPress(frmMain& w, int keyAscii)
{
    if (keyAscii == 13)
        commitFrameUrl(w);
}

void commitFrameUrl(frmMain& w)
{
    QComboBox* box = w.cmbFrameURL;
    const QString text = box->currentText();
    if (text.isEmpty())
        return;

    // The shown frame alone, whatever the switches say.
    if (FrameInfo* f = currentRecord())
        f->Url = text;

    // The list as this session holds it: reading the file again here would lose entries that
    // could not be written.
    RememberedList& urls = rememberedUrls();
    if (urls.commit(text) == RememberedList::Commit::Ignored)
        return;

    // The list in its new order, the box still showing the text as it was.
    {
        const QSignalBlocker quiet(box);
        box->clear();
        box->addItems(urls.entries());
        box->setCurrentIndex(-1);
        box->setEditText(text);
    }
    // The first entry selected: the box shows it in its stored letter case (its change handling
    // stores that by the propagation rule), and, as a pick from the list, it goes into the shown
    // frame.
    box->setCurrentIndex(0);
    if (FrameInfo* f = currentRecord())
        f->Url = urls.entries().value(0);
}

void imgURL_Click(frmMain& w)
{
    CommonDialog& dlg = w.cmDlg;
    const QString folder = w.txtOptions[0]->text();
    dlg.InitDir = folder.isEmpty() ? ProgramFolder() : folder;
    dlg.FileName.clear();
    dlg.Filter = QStringLiteral("All Files|*.*|HTML files|*.htm*;*.ht3;*.pub");
    dlg.FilterIndex = 2;
    if (!dlg.ShowOpen() || dlg.FileName.isEmpty())
        return;
    w.cmbFrameURL->setEditText(dlg.FileTitle);
}

void chkGlobal_Click(frmMain& w)
{
    applySwitchClick(w, w.chkGlobal, w.chkRest, true);
}

void chkRest_Click(frmMain& w)
{
    applySwitchClick(w, w.chkRest, w.chkGlobal, false);
}

void txtCurrentImage_Change(frmMain& w)
{
    ProjectState& p = P();
    const bool userEdit = p.gUserEdit;
    QLineEdit* box = w.txtCurrentImage;
    const QString text = box->text();

    if (text.startsWith(QLatin1Char(' '))) {
        warn(kLeadingBlank);
        box->clear();
        return;
    }
    const std::optional<double> value = ParseNumber(text);
    if (!text.isEmpty() && !value) {
        box->clear();
        return;
    }
    if (text.isEmpty())
        return;

    // Past the end or below 1: the box takes the nearest frame number, which runs this again.
    if (*value > p.gFrameCount) {
        MsgBox(QStringLiteral("The last image number is ") + QString::number(p.gFrameCount),
               Mb::OkOnly + Mb::Exclamation);
        box->setText(QString::number(p.gFrameCount));
    } else if (*value < 1 && p.gFrameCount > 0) {
        box->setText(QStringLiteral("1"));
    }

    // Any frame the project has, however many there are.
    const std::optional<qint32> frame = ToInt32(box->text());
    if (!frame || (p.gFrameCount > 0 && !p.hasFrame(*frame))) {
        // The box names no frame: it goes back to the shown one.
        MsgBox(QStringLiteral("The last image number is ") + QString::number(p.gFrameCount),
               Mb::OkOnly + Mb::Exclamation);
        box->setText(QString::number(p.gCurrentFrame));
        return;
    }
    p.gCurrentFrame = *frame;

    if (userEdit)
        p.gUserEdit = false;
    callHook(hooks().ShowFrame, p.gCurrentFrame);
    if (userEdit)
        p.gUserEdit = true;
}

void imgBack_Click(frmMain& w)
{
    commitFrameUrl(w);
    ProjectState& p = P();
    if (p.gCurrentFrame <= 1)
        return;
    --p.gCurrentFrame;
    showFrameByProgram(p.gCurrentFrame);
}

void imgForward_Click(frmMain& w)
{
    commitFrameUrl(w);
    ProjectState& p = P();
    // Without frames the showing empties the path and the link.
    if (p.gFrameCount > 0 && p.gCurrentFrame >= p.gFrameCount)
        return;
    ++p.gCurrentFrame;
    showFrameByProgram(p.gCurrentFrame);
}

void txtFrame_Click(frmMain& w)
{
    w.txtFrame->setSelection(0, int(w.txtFrame->text().size()));
}

void installEffectsTab(frmMain& window)
{
    frmMain* w = &window;
    QObject* context = &window;

    // Editable lists take no text by themselves: no insertion, no completion of typed text, and no
    // pick of the entry that matches the typed text when the typing ends (Enter or focus leaving),
    // which the box would otherwise do on its own.
    for (QComboBox* box : {window.cmbFrameURL, window.cmbTarget}) {
        box->setInsertPolicy(QComboBox::NoInsert);
        box->setCompleter(nullptr);
        if (QLineEdit* edit = box->lineEdit())
            QObject::disconnect(edit, &QLineEdit::editingFinished, box, nullptr);
    }

    QObject::connect(window.cmbeffect, &QComboBox::currentIndexChanged, context, [w] { cmbeffect_Click(*w); });
    QObject::connect(window.txtSpeed, &QLineEdit::textChanged, context, [w] { txtSpeed_Change(*w); });
    QObject::connect(window.txtDelay, &QLineEdit::textChanged, context, [w] { txtDelay_Change(*w); });
    QObject::connect(window.txtRotate, &QLineEdit::textChanged, context, [w] { txtRotate_Change(*w); });
    QObject::connect(window.cmbTarget, &QComboBox::currentIndexChanged, context, [w] { cmbTarget_Click(*w); });
    QObject::connect(window.cmbFrameURL, &QComboBox::editTextChanged, context, [w] { cmbFrameURL_Change(*w); });
    QObject::connect(window.cmbFrameURL, &QComboBox::activated, context, [w] { commitFrameUrl(*w); });
    QObject::connect(window.imgURL, &ImageControl::clicked, context, [w] { imgURL_Click(*w); });
    QObject::connect(window.chkGlobal, &QCheckBox::toggled, context, [w] { chkGlobal_Click(*w); });
    QObject::connect(window.chkRest, &QCheckBox::toggled, context, [w] { chkRest_Click(*w); });
    QObject::connect(window.txtCurrentImage, &QLineEdit::textChanged, context, [w] { txtCurrentImage_Change(*w); });
    window.connectCommand(window.imgBack, &ImageControl::clicked, [w] { imgBack_Click(*w); });
    window.connectCommand(window.imgForward, &ImageControl::clicked, [w] { imgForward_Click(*w); });
    QObject::connect(window.imgBack, &ImageControl::mousePressed, context,
                     [w] { showStorePicture(w->imgBack, "imgleftdown"); });
    QObject::connect(window.imgBack, &ImageControl::mouseReleased, context,
                     [w] { showStorePicture(w->imgBack, "imgleftup"); });
    QObject::connect(window.imgForward, &ImageControl::mousePressed, context,
                     [w] { showStorePicture(w->imgForward, "imgRightDown"); });
    QObject::connect(window.imgForward, &ImageControl::mouseReleased, context,
                     [w] { showStorePicture(w->imgForward, "imgRightUp"); });

    auto* events = new EffectsTabEvents(window);
    window.cmbFrameURL->installEventFilter(events);
    window.txtFrame->installEventFilter(events);
}
