/*
 * Gathers the applet element's fields from the main window's controls, runs BuildAppletHtml over
 * them, writes any width or height the build filled back into the window, and installs that build
 * as hooks().buildAppletHtml. A null window gives empty fields, no write-back and no element.
 */
#include "windowfields.h"

#include "mainwindow/frmmain.h"
#include "foundation/services.h"
#include "project/hooks.h"

#include <QPointer>

AppletFields appletFields(const frmMain* w)
{
    AppletFields fields;
    if (!w)
        return fields;
    fields.classFolder = w->txtOptions[2]->text();
    fields.width = w->txtWidth->text();
    fields.height = w->txtHeight->text();
    fields.centerIndex = w->cmbCenter->currentIndex();
    fields.repeat = w->txtRepeat->text();
    fields.colour = w->txtColour->text();
    fields.backImage = w->txtBackImage->text();
    fields.tiledIndex = w->cmbTiled->currentIndex();
    fields.targets.clear();
    for (int i = 0; i < w->cmbTarget->count(); ++i)
        fields.targets.append(w->cmbTarget->itemText(i));
    return fields;
}

void applyAppletSize(frmMain* w, const AppletOutput& output)
{
    if (!w)
        return;
    if (output.newWidth)
        w->txtWidth->setText(*output.newWidth);
    if (output.newHeight)
        w->txtHeight->setText(*output.newHeight);
}

// The size is written back before the message and even when the build refused, so a refused build
// may still have changed the width and height fields.
std::optional<QString> buildWindowAppletHtml(frmMain* w)
{
    if (!w)
        return std::nullopt;
    const AppletOutput output = BuildAppletHtml(appletFields(w));
    applyAppletSize(w, output);
    if (!output.refusal.isEmpty())
        MsgBox(output.refusal, Mb::OkOnly + Mb::Exclamation);
    return output.html;
}

void installAppletBuild(frmMain* window)
{
    if (window) {
        // QPointer turns null once the window is destroyed, so a later call builds nothing instead
        // of touching a freed window.
        const QPointer<frmMain> target(window);
        hooks().buildAppletHtml = [target] { return buildWindowAppletHtml(target.data()); };
    } else {
        // gMainForm() is asked at each call, so the hook follows whichever main window exists
        // then.
        hooks().buildAppletHtml = [] { return buildWindowAppletHtml(gMainForm()); };
    }
}
