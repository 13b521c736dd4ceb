/*
 * Builds an empty, named settings dialog, whose global pointer starts null.
 */
#include "app/SettingsForm.h"

TFormSettings* FormSettings = nullptr;

TFormSettings::TFormSettings(QWidget* parent) : QDialog(parent) { setObjectName(QStringLiteral("FormSettings")); }
