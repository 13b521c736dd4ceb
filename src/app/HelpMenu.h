// The Help button's menu and its four actions. (Interface fixed; being built.)
#pragma once

#include <QObject>

class QAbstractButton;
class QAction;
class QMenu;
class QWidget;

class THelpMenu : public QObject {
    Q_OBJECT
public:
    // Creates the actions (added to MainWindow, so their shortcuts work there) and the menu.
    THelpMenu(QWidget* MainWindow, QAbstractButton* HelpButton);
    // Pops the menu up at the Help button's bottom-left corner.
    void BB_AboutClick();

    QMenu* PM_About = nullptr;
    QAction* ActionAbout = nullptr;
    QAction* ActionVersionHistory = nullptr;
    QAction* ActionWebsite = nullptr;
    QAction* ActionForum = nullptr;
};
