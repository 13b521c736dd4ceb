// The Help button's menu (see HelpMenu.h): version history, website, forum, About.
#include "about/HelpMenu.h"

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QWidget>

#include "BuildConfig.h"
#include "about/AboutForm.h"
#include "util/MyFunctions.h"

THelpMenu::THelpMenu(QWidget* MainWindow, QAbstractButton* HelpButton)
    : QObject(MainWindow), FMainWindow(MainWindow), FHelpButton(HelpButton)
{
    ActionAbout = CreateAction("ActionAbout", tr("About"));
    ActionAbout->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F1));
    ActionVersionHistory = CreateAction("ActionVersionHistory", tr("Version History"));
    ActionWebsite = CreateAction("ActionWebsite", tr("Website (online)"));
    ActionForum = CreateAction("ActionForum", tr("Forum (online)"));

    connect(ActionAbout, &QAction::triggered, this, &THelpMenu::ActionAboutExecute);
    connect(ActionVersionHistory, &QAction::triggered, this, &THelpMenu::ActionVersionHistoryExecute);
    connect(ActionWebsite, &QAction::triggered, this, &THelpMenu::ActionWebsiteExecute);
    connect(ActionForum, &QAction::triggered, this, &THelpMenu::ActionForumExecute);

    PM_About = new QMenu(MainWindow);
    PM_About->setObjectName(QStringLiteral("PM_About"));
    AddMenuItem("MI_Website", ActionWebsite);
    AddMenuItem("MI_Forum", ActionForum);
    PM_About->addSeparator();
    AddMenuItem("MI_VersionHistory", ActionVersionHistory);
    AddMenuItem("MI_About", ActionAbout);
}

// An action of the main window in the category "Help". Added to the window so that its shortcut
// works whenever the window is active.
QAction* THelpMenu::CreateAction(const char* Name, const QString& Caption)
{
    auto* action = new QAction(Caption, this);
    action->setObjectName(QLatin1String(Name));
    action->setProperty("Category", QStringLiteral("Help"));
    FMainWindow->addAction(action);
    return action;
}

// A menu item that takes its caption, shortcut text and state from Action and runs it when chosen.
// The item's own shortcut only works while the menu is open; the action's works in the window.
void THelpMenu::AddMenuItem(const char* Name, QAction* Action)
{
    auto* item = new QAction(PM_About);
    item->setObjectName(QLatin1String(Name));
    item->setShortcutContext(Qt::WidgetShortcut);
    const auto update = [item, Action] {
        item->setText(Action->text());
        item->setShortcut(Action->shortcut());
        item->setEnabled(Action->isEnabled());
        item->setVisible(Action->isVisible());
    };
    update();
    connect(Action, &QAction::changed, item, update);
    connect(item, &QAction::triggered, Action, [Action] { Action->trigger(); });
    PM_About->addAction(item);
}

void THelpMenu::BB_AboutClick() { PM_About->popup(FHelpButton->mapToGlobal(QPoint(0, FHelpButton->height()))); }

void THelpMenu::ActionAboutExecute()
{
    if (!FormAbout)
        return;
    FormAbout->show();
    FormAbout->raise();
    FormAbout->activateWindow();
}

QString VersionHistoryFileName(const QString& ProgramFolder)
{
    const QString beside = QDir(ProgramFolder).filePath(QStringLiteral("History.txt"));
    if (QFileInfo::exists(beside))
        return beside;
    // Installed: with the program's own data, which a system keeps also where it leaves out the
    // documentation folder; then the copy in the documentation folder.
    for (const QString& installed :
         {QDir::cleanPath(ProgramFolder + QStringLiteral("/" TINTORA_DATA_FROM_BIN "/tintora/History.txt")),
          QDir::cleanPath(ProgramFolder + QStringLiteral("/" TINTORA_DOC_FROM_BIN "/History.txt"))}) {
        if (QFileInfo::exists(installed))
            return installed;
    }
    return beside; // neither is there: the warning names the one beside the program
}

// The version history of this copy of the program, wherever it was started from.
void THelpMenu::ActionVersionHistoryExecute()
{
    ShellOpen(VersionHistoryFileName(QCoreApplication::applicationDirPath()));
}

void THelpMenu::ActionWebsiteExecute() { ShellOpen(QStringLiteral(TINTORA_WEBSITE)); }

void THelpMenu::ActionForumExecute() { ShellOpen(QStringLiteral(TINTORA_FORUM)); }
