/*
 * The menu object becomes a QObject child of MainWindow, which therefore deletes it.
 */
#include "app/HelpMenu.h"

#include <QWidget>

THelpMenu::THelpMenu(QWidget* MainWindow, QAbstractButton*) : QObject(MainWindow) {}
void THelpMenu::BB_AboutClick() {}
