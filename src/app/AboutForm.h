// The About box. (Interface fixed; the full box is being built.)
#pragma once

#include <QWidget>

class TFormAbout : public QWidget {
    Q_OBJECT
public:
    explicit TFormAbout(QWidget* parent = nullptr);
};

extern TFormAbout* FormAbout;
