// The main window's side of the screen pick: take the main window off the screen when asked,
// let the picker photograph and cover the desktop, hand the result to the selection hub, and
// bring the main window back.
#include "mainwindow/MainForm.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScopeGuard>

#include "settings/Settings.h"
#include "screen/PickSession.h"
#include "screen/ScreenForm.h"
#include "util/MyFunctions.h"

namespace {
// How long the hidden main window may take to leave the screen.
constexpr int UnmapTimeoutMs = 1000;
} // namespace

void TFormMain::PickColorFromScreen()
{
    if (!FormScreen || FormScreen->isVisible() || FPicking)
        return;
    // A request to close the window meanwhile (the window manager, the end of the session)
    // cancels the pick, and the window closes once the pick is over. The modal picker blocks
    // the main window, and Qt drops the window system's close requests for a blocked window:
    // the watch passes them on.
    FPicking = true;
    FCloseRequested = false;
    const TCloseRequestWatch watch(this);
    HideMainFormForPick();
    TColor color = 0;
    QString warning;
    // Never a colour that was not read from the screen: a failed pick is a cancel. A close
    // request while the snapshot is taken ends the pick before the picker shows. The hub runs
    // while the picker still has the keyboard, so that its clipboard copy is allowed where only
    // the focused program may set the clipboard.
    bool selected = false;
    const auto select = [this, &selected](TColor Picked) {
        selected = true;
        SelectColor(Picked);
    };
    // The lens as the settings have it; colours taken with Shift join the recent colours at once,
    // and the palettes window's open palette.
    FormScreen->SetLensOptions(
        {LensZoom, LensSize, LensGrid, std::uint32_t(LensReadout), ColorToClipboardFormat, WebColorWithHash});
    FormScreen->SetOnTake([this](TColor Taken) {
        FRecentColors.Add(Taken);
        TakeIntoPalette(Taken);
    });
    const auto rememberLens = qScopeGuard([] {
        FormScreen->SetOnTake({});
        LensZoom = FormScreen->LensOptions().Zoom;
        LensGrid = FormScreen->LensOptions().Grid;
    });
    if (PickFromScreen(
            *FormScreen, color, warning, [this] { return FCloseRequested; }, select) == TPickOutcome::Picked) {
        if (!selected)
            SelectColor(color);
        FRecentColors.Add(SelectedColor);
    } else {
        SelectColorCanceled();
    }
    FPicking = false;
    if (FCloseRequested) {
        // Closed where it is: a window hidden for the pick does not come back first. Qt ends the
        // program when the last visible window closes; a hidden one does not count, so that is
        // done here.
        FCloseRequested = false;
        const bool hidden = !isVisible();
        if (close() && hidden && QGuiApplication::quitOnLastWindowClosed())
            QCoreApplication::quit();
        return;
    }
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
    BroadcastPaint(this);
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
