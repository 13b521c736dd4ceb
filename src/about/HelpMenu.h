// The Help button's menu and its four actions.
#pragma once

#include <QObject>

#include <QString>

class QAbstractButton;
class QAction;
class QMenu;
class QWidget;

// The version history that belongs to the program in ProgramFolder: "History.txt" beside it (a
// portable copy or the build folder), else the one installed with it in its data folder
// (share/tintora), else the one in the documentation folder (both found relative to the program,
// so that a copy unpacked anywhere finds its own). When none exists, the name beside the program.
QString VersionHistoryFileName(const QString& ProgramFolder);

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

private:
    QAction* CreateAction(const char* Name, const QString& Caption);
    void AddMenuItem(const char* Name, QAction* Action);

    void ActionAboutExecute();
    void ActionVersionHistoryExecute();
    void ActionWebsiteExecute();
    void ActionForumExecute();

    QWidget* FMainWindow;
    QAbstractButton* FHelpButton;
};
