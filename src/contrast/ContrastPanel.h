// The contrast panel: the two swatches' contrast at a glance. It shows the WCAG 2 ratio with the
// levels it passes and fails, the APCA lightness contrast both ways with its bronze level, live
// text samples in both directions at two sizes, the pair as seen with protanopia, deuteranopia,
// tritanopia and achromatopsia with each simulated pair's ratio, and for a chosen target the
// nearest lighter and darker colour (OKLCH lightness only) that reaches it.
//
// The panel holds no colour of its own beyond the pair it was last given: the owner passes the
// swatches in through SetColors and acts on the signals (swap the swatches, apply a colour to one
// of them), after which it passes the new pair in again. Every figure is also in the panel's
// accessible description, and every control is reached with Tab.
#pragma once

#include <QWidget>

#include "color/ColorContrastFix.h"
#include "color/ColorModel.h"

class QComboBox;
class QLabel;
class QPushButton;
class TContrastSample;

class TContrastPanel : public QWidget {
    Q_OBJECT
public:
    explicit TContrastPanel(QWidget* Parent = nullptr);

    // Swatch A and swatch B; the panel updates at once.
    void SetColors(TColor A, TColor B);
    TColor ColorA() const { return FColorA; }
    TColor ColorB() const { return FColorB; }

    // Every figure the panel shows, as one text (also its accessible description).
    QString Summary() const { return FSummary; }

signals:
    void SwapRequested();
    void ApplyToA(TColor Color);
    void ApplyToB(TColor Color);

private:
    void Refresh();
    void ApplySuggestion(bool Lighter);
    TContrastTarget Target() const;
    bool ChangeA() const;

    TColor FColorA = 0xFFFFFF;
    TColor FColorB = 0xFFFFFF;
    TContrastFix FFix;
    QString FSummary;

    QLabel* FSwatchText = nullptr;
    QPushButton* FSwap = nullptr;
    QLabel* FRatio = nullptr;
    QLabel* FLevels = nullptr;
    QLabel* FApca = nullptr;
    TContrastSample* FSampleAB = nullptr;
    TContrastSample* FSampleBA = nullptr;
    TContrastSample* FVisionSample[4] = {};
    QLabel* FVisionText[4] = {};
    QComboBox* FTarget = nullptr;
    QComboBox* FChange = nullptr;
    QLabel* FFixText = nullptr;
    TContrastSample* FLighterSample = nullptr;
    TContrastSample* FDarkerSample = nullptr;
    QPushButton* FApplyLighter = nullptr;
    QPushButton* FApplyDarker = nullptr;
};
