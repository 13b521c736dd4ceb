// The main window's side of the screen pick: take the main window off the screen when asked,
// let the picker photograph and cover the desktop, hand the result to the selection hub, and
// bring the main window back.
#include "app/MainForm.h"

#include "app/Settings.h"
#include "screen/ScreenForm.h"
#include "util/MyFunctions.h"
#include "util/PlatformServices.h"

namespace {
// How long the hidden main window may take to leave the screen.
constexpr int UnmapTimeoutMs = 1000;
} // namespace

void TFormMain::PickColorFromScreen()
{
    if (!FormScreen || FormScreen->isVisible())
        return;
    HideMainFormForPick();
    int result = 2;
    bool picked = false; // the desktop's own colour picker gave the colour
    TColor color = 0;
    QString warning;
    try {
        QString why;
        const TCaptureStatus status = FormScreen->PrepareForShow(&why);
        if (status == TCaptureStatus::Ok) {
            result = FormScreen->ShowModal();
        } else if (status == TCaptureStatus::Failed) {
            // No picture: the desktop's own colour picker, where it has one, is the second way.
            QString pickWhy;
            const TCaptureStatus pick = FormScreen->Services().Snapshot->PickColor(color, pickWhy);
            if (pick == TCaptureStatus::Ok)
                picked = true;
            else if (pick == TCaptureStatus::Failed)
                warning = CannotReadScreenText(pickWhy.isEmpty() ? why : why + QLatin1Char('\n') + pickWhy);
        }
    } catch (...) {
        // A snapshot that cannot be taken (no memory for the picture, say) cancels the pick;
        // the main window comes back all the same.
        result = 2;
        picked = false;
        warning = CannotReadScreenText(QString());
    }
    // Never a colour that was not read from the screen: a failed pick is a cancel.
    if (picked)
        SelectColor(color);
    else if (result == 1)
        SelectColor(FormScreen->SelectedColor());
    else
        SelectColorCanceled();
    RestoreMainFormAfterPick();
    if (!warning.isEmpty())
        MessageDlgWarning(warning);
}

void TFormMain::HideMainFormForPick()
{
    if (!HideOnPick)
        return;
    // The window vanishes at once, without the window manager's closing animation, and the
    // windows it covered repaint before the snapshot is taken.
    SetTransitionsDisabled(this, true);
    hide();
    WaitUntilUnmapped(this, UnmapTimeoutMs);
    BroadcastPaint();
}

void TFormMain::RestoreMainFormAfterPick()
{
    if (!isVisible()) {
        SetTransitionsDisabled(this, false);
        show();
    }
    raise();
    activateWindow();
}
