// The settings dialog. (Interface fixed; the full dialog is being built.)
#pragma once

#include <QDialog>

class TFormSettings : public QDialog {
    Q_OBJECT
public:
    explicit TFormSettings(QWidget* parent = nullptr);
};

extern TFormSettings* FormSettings;
