#include "screen/ScreenForm.h"

TFormScreen* FormScreen = nullptr;

TFormScreen::TFormScreen(QWidget* parent) : QWidget(parent) { setObjectName(QStringLiteral("FormScreen")); }
void TFormScreen::PrepareForShow() {}
int TFormScreen::ShowModal() { return 2; }
TColor TFormScreen::SelectedColor() const { return 0; }
