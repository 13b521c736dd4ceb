/*
 * A widget flagged as a dialog, and the global pointer to it, which starts out null.
 */
#include "app/AboutForm.h"

TFormAbout* FormAbout = nullptr;

TFormAbout::TFormAbout(QWidget* parent) : QWidget(parent, Qt::Dialog) { setObjectName(QStringLiteral("FormAbout")); }
