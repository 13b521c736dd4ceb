/*
 * Shows a modal warning box, or hands its text to an installed handler instead; that handler is
 * one process-wide function, kept until the next one replaces it.
 */
#include "util/MyFunctions.h"

#include <QApplication>
#include <QMessageBox>

namespace {
std::function<void(const QString&)>& Handler()
{
    static std::function<void(const QString&)> handler;
    return handler;
}
} // namespace

void SetMessageDlgHandler(std::function<void(const QString&)> h) { Handler() = std::move(h); }

void MessageDlgWarning(const QString& Text)
{
    if (Handler()) {
        Handler()(Text);
        return;
    }
    QMessageBox box(QMessageBox::Warning, QApplication::applicationDisplayName(), Text, QMessageBox::Ok,
                    QApplication::activeWindow());
    box.setObjectName(QStringLiteral("MessageDlg"));
    box.exec();
}
