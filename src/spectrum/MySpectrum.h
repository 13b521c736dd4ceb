// The spectrum: the shared HSV selection (TSpectrumPivot), the cached paint control, the base
// bar and the spectrum field.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include <QImage>
#include <QWidget>

#include "color/ColorModel.h"

// Which HSV component the base bar edits.
enum TColorBase : std::uint8_t { ctbH = 0, ctbS = 1, ctbV = 2 };

// The owner's handler for a colour selection; carries no sender.
using TOnColorSelect = std::function<void(const TColorHSV& HSV)>;

// Root of every object that can sit in the pivot's listener list. The pivot asks each object
// for the one listener interface a notification needs (dynamic_cast); objects that implement
// neither interface are passed over.
class TListenerObject {
public:
    virtual ~TListenerObject() = default;
};

class ISpectrumBaseListener : public virtual TListenerObject {
public:
    virtual void BaseChanged() = 0;
};

class ISpectrumColorListener : public virtual TListenerObject {
public:
    virtual void ColorChanged(const TColorHSV& OldColor, const TColorHSV& NewColor) = 0;
};

// The shared selection model; a plain object without Qt.
class TSpectrumPivot {
public:
    TSpectrumPivot() = default;

    // The listeners in the order they were added; not owned.
    std::vector<TListenerObject*>& Listeners() { return FListeners; }

    const TColorHSV& Color() const { return FColor; }
    void SetColor(const TColorHSV& Value);

    TColorBase Base() const { return FBase; }
    void SetBase(TColorBase Value);

    // Assigns the colour like SetColor, passing SkipListener over in the colour notification.
    void UpdateColor(const TColorHSV& Value, TListenerObject* SkipListener);

    const TOnColorSelect& OnColorSelect() const { return FOnColorSelect; }
    void SetOnColorSelect(TOnColorSelect Handler) { FOnColorSelect = std::move(Handler); }

private:
    void NotifyColorListeners();
    void NotifyBaseListeners();
    void NotifyOwner();

    TColorHSV FColorOld{0, 0, 0};
    TColorHSV FColor{0, 0, 0};
    TColorBase FBase = ctbH;
    TListenerObject* FSkipListener = nullptr;
    std::vector<TListenerObject*> FListeners;
    TOnColorSelect FOnColorSelect;
};
