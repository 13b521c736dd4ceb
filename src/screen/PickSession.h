// One whole pick from the screen, as the main window and "tintora --pick" run it: one pick at a
// time for each user (TPickLock), the snapshot of the desktop and the picker over it, or, where no
// snapshot can be had, the desktop's own colour picker; and the waits for the desktop meanwhile,
// during which the program's windows go on painting but take no input except Escape.
#pragma once

#include <functional>

#include <QString>

#include "color/ColorModel.h"

class TFormScreen;

// How one whole pick from the screen ended.
enum class TPickOutcome { Picked, Canceled, Failed };

// One whole pick: the snapshot and the picker over it or, where no snapshot can be had, the
// desktop's own colour picker. Color is set only for Picked; Warning, for Failed, says why the
// screen could not be read, or that the user refused it to this program, or that another pick
// runs (one at a time for each user: TPickLock). No colour is ever given that was not read from
// the screen. Stop, when given and true while the snapshot is taken or the desktop's own picker
// is waited for, cancels the pick (as Escape does then) before the picker shows. OnPicked gets the colour while the
// picker still has the keyboard (not for the desktop's own colour picker, which has no window of this program).
TPickOutcome PickFromScreen(TFormScreen& Picker, TColor& Color, QString& Warning,
                            const std::function<bool()>& Stop = {}, const std::function<void(TColor)>& OnPicked = {});

// Runs the event loop until the desktop answers a request that Start begins (it calls Answered
// then, or before returning) or the user gives it up: Escape, or Stop (asked every 50 ms). The
// program's windows paint meanwhile and take no other input. Returns false when given up, after
// Abandon was called (which makes sure that the answer does not come any more).
bool WaitForDesktop(const std::function<void(const std::function<void()>& Answered)>& Start,
                    const std::function<void()>& Abandon, const std::function<bool()>& Stop);
