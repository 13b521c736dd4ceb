// The shared HSV selection of the spectrum controls and its listener broadcasts.
#include "spectrum/MySpectrum.h"

void TSpectrumPivot::SetColor(const TColorHSV& Value)
{
    // No comparison: assigning the held colour again still notifies everybody.
    FColorOld = FColor;
    FColor = Value;
    NotifyColorListeners();
    NotifyOwner();
}

void TSpectrumPivot::SetBase(TColorBase Value)
{
    if (Value == FBase)
        return;
    FBase = Value;
    NotifyBaseListeners();
    NotifyOwner();
}

void TSpectrumPivot::UpdateColor(const TColorHSV& Value, TListenerObject* SkipListener)
{
    // The skipped listener is cleared on every path, also when a listener or the handler throws.
    struct TClearSkip {
        TListenerObject*& Field;
        ~TClearSkip() { Field = nullptr; }
    } Clear{FSkipListener};
    FSkipListener = SkipListener;
    SetColor(Value);
}

// Both walks take the number of listeners once, at the start, and visit the list by index, so a
// listener added during a notification is first notified by the next one. Each object is asked
// for the one interface that the notification needs; objects without it are passed over.
// Should the list have been shortened meanwhile, the walk stops at its current end.
void TSpectrumPivot::NotifyColorListeners()
{
    const std::size_t Count = FListeners.size();
    for (std::size_t I = 0; I < Count && I < FListeners.size(); ++I) {
        TListenerObject* Obj = FListeners[I];
        if (Obj == FSkipListener)
            continue;
        if (auto* Listener = dynamic_cast<ISpectrumColorListener*>(Obj))
            Listener->ColorChanged(FColorOld, FColor);
    }
}

void TSpectrumPivot::NotifyBaseListeners()
{
    const std::size_t Count = FListeners.size();
    for (std::size_t I = 0; I < Count && I < FListeners.size(); ++I) {
        TListenerObject* Obj = FListeners[I];
        if (Obj == FSkipListener)
            continue;
        if (auto* Listener = dynamic_cast<ISpectrumBaseListener*>(Obj))
            Listener->BaseChanged();
    }
}

void TSpectrumPivot::NotifyOwner()
{
    if (FOnColorSelect)
        FOnColorSelect(FColor);
}
