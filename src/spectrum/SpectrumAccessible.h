// What assistive technology sees of the spectrum controls. The base bar is a slider whose value
// is the base component in the units of the notation fields (hue in degrees, saturation and
// value in percent). The field is a group of two sliders, one per plotted component (across and
// down). Each name says the component (for example "Base bar hue", "Spectrum field saturation")
// and follows the base. Setting a value moves the control's position as a drag would. The
// controls take no keyboard focus: they are outside the window's tab order.
#pragma once

class TSpectrum;
class TSpectrumBase;

// Registers the accessible interfaces of both controls with Qt; called by their constructors,
// does its work once.
void InstallSpectrumAccessibility();

// Tell assistive technology, when any listens, that a control's position (its values) or the
// base (its names) changed.
void SpectrumAccessibleValueChanged(TSpectrumBase* Bar);
void SpectrumAccessibleValueChanged(TSpectrum* Field);
void SpectrumAccessibleBaseChanged(TSpectrumBase* Bar);
void SpectrumAccessibleBaseChanged(TSpectrum* Field);
