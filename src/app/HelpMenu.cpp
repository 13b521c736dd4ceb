#include "app/HelpMenu.h"

THelpMenu::THelpMenu(QWidget* MainWindow, QAbstractButton*) : QObject(MainWindow) {}
void THelpMenu::BB_AboutClick() {}
