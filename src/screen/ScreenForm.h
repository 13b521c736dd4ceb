// The screen picker window. (Interface fixed; the full picker is being built.)
#pragma once

#include <QWidget>

#include "color/ColorModel.h"

class TFormScreen : public QWidget {
    Q_OBJECT
public:
    explicit TFormScreen(QWidget* parent = nullptr);
    // Takes the desktop snapshot and places the window over the desktop rectangle.
    void PrepareForShow();
    // Shows the window modally; returns 1 (accepted) or 2 (cancelled).
    int ShowModal();
    // The snapshot colour at the last processed pointer position.
    TColor SelectedColor() const;
};

extern TFormScreen* FormScreen;
