// The main window's side of the screen pick: take the main window off the screen when asked,
// let the picker photograph and cover the desktop, hand the result to the selection hub, and
// bring the main window back.
#include "app/MainForm.h"

#include "app/Settings.h"
#include "screen/ScreenForm.h"
#include "util/MyFunctions.h"

namespace {
// How long the hidden main window may take to leave the screen.
constexpr int UnmapTimeoutMs = 1000;
} // namespace

void TFormMain::PickColorFromScreen()
{
    if (!FormScreen || FormScreen->isVisible())
        return;
    HideMainFormForPick();
    TColor color = 0;
    QString warning;
    // Never a colour that was not read from the screen: a failed pick is a cancel.
    if (PickFromScreen(*FormScreen, color, warning) == TPickOutcome::Picked)
        SelectColor(color);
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
