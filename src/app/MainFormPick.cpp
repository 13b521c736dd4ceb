// The main window's side of the screen pick.
#include "app/MainForm.h"

#include "app/Settings.h"
#include "screen/ScreenForm.h"

void TFormMain::PickColorFromScreen()
{
    HideMainFormForPick();
    FormScreen->PrepareForShow();
    if (FormScreen->ShowModal() == 1)
        SelectColor(FormScreen->SelectedColor());
    else
        SelectColorCanceled();
    RestoreMainFormAfterPick();
}

void TFormMain::HideMainFormForPick()
{
    if (HideOnPick)
        hide();
}

void TFormMain::RestoreMainFormAfterPick()
{
    if (!isVisible())
        show();
    raise();
    activateWindow();
}
