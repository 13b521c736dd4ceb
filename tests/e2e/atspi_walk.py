"""The main window as an assistive technology sees it over AT-SPI.

Run by app_accessibility.sh with Debian's python3 (python3-pyatspi) on the accessibility bus of
a private D-Bus session. Steps, each failing with a message:
  names     every editable field, button, check box, radio button and slider is named, once
  swatches  each swatch's description starts with its colour, the colour's name and whether it
            is the active one, then the contrast of colours A and B; the active swatch alone is checked
  values    the spectrum sliders carry the colour; setting one changes the colour, and the
            change is announced as value-change events
  active    swatch B pressed through the action interface becomes the checked one, and both
            descriptions follow
  press     "Pick from Dialog" pressed through the action interface (the dialog's window is
            then awaited by the shell script)
"""
import sys
import time

import pyatspi
from gi.repository import GLib

DASH = "\u2014"


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


def wait_for(predicate, timeout, what):
    end = time.time() + timeout
    while time.time() < end:
        value = predicate()
        if value:
            return value
        time.sleep(0.1)
    fail(what)


def find_app():
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == "Tintora":
            return app
    return None


def walk(node):
    yield node
    for child in node:
        if child is not None:
            yield from walk(child)


def by_name(root, name, role=None):
    for node in walk(root):
        if node.name == name and (role is None or node.getRole() == role):
            return node
    fail(f"no {name!r} in the main window")


def text_of(node):
    t = node.queryText()
    return t.getText(0, t.characterCount)


app = wait_for(find_app, 30, "Tintora did not appear on the accessibility bus")
window = wait_for(lambda: next((w for w in app if w is not None and w.name == "Tintora"), None), 10,
                  "the main window did not appear on the accessibility bus")

# --- names
ROLES = {
    pyatspi.ROLE_TEXT: "field",
    pyatspi.ROLE_PUSH_BUTTON: "button",
    pyatspi.ROLE_TOGGLE_BUTTON: "button",
    pyatspi.ROLE_CHECK_BOX: "check box",
    pyatspi.ROLE_RADIO_BUTTON: "radio button",
    pyatspi.ROLE_SLIDER: "slider",
}
counts = {kind: 0 for kind in ROLES.values()}
names = {}
unnamed = []
for node in walk(window):
    role = node.getRole()
    editable = node.getState().contains(pyatspi.STATE_EDITABLE)
    if role not in ROLES and not editable:
        continue
    kind = ROLES.get(role, "editable " + node.getRoleName())
    counts[kind] = counts.get(kind, 0) + 1
    if not node.name.strip():
        unnamed.append(kind)
    elif node.name in names:
        fail(f"two controls are named {node.name!r}")
    else:
        names[node.name] = kind
if unnamed:
    fail("unnamed: " + ", ".join(unnamed))
# Sixteen fields; four command buttons and two swatches; two options; three base selectors;
# the bar and the field's two axes.
want = {"field": 16, "button": 6, "check box": 2, "radio button": 3, "slider": 3}
if counts != want:
    fail(f"found {counts}, expected {want}")
print("names: " + ", ".join(sorted(names)))

# --- swatches
swatch_a = by_name(window, "Color A")
swatch_b = by_name(window, "Color B")


# The CSS Color 4 keywords of the colours used here (exact names, so no "\u2248 " before them).
CSS_NAMES = {"#FFFFFF": "white", "#00FF00": "lime"}


def swatch_description(colour, active, contrast):
    return f"{colour}, {CSS_NAMES[colour]}, {'the' if active else 'not the'} active swatch. Contrast A:B {contrast}"


def expect_swatches(a, b, a_active, contrast):
    want = {swatch_a: swatch_description(a, a_active, contrast), swatch_b: swatch_description(b, not a_active, contrast)}
    checked = {swatch_a: a_active, swatch_b: not a_active}

    def holds():
        return all(s.description == want[s] and s.getState().contains(pyatspi.STATE_CHECKED) == checked[s]
                   for s in want)
    wait_for(holds, 5, "swatches: " + "; ".join(
        f"{s.name} describes {s.description!r} (checked: {s.getState().contains(pyatspi.STATE_CHECKED)}),"
        f" expected {want[s]!r} (checked: {checked[s]})" for s in want))


for swatch in (swatch_a, swatch_b):
    if swatch.getRole() not in (pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TOGGLE_BUTTON):
        fail(f"{swatch.name} is a {swatch.getRoleName()}, not a button")
expect_swatches("#FFFFFF", "#FFFFFF", True, f"1.00:1 {DASH} fails AA")

# --- values
bar = by_name(window, "Base bar hue", pyatspi.ROLE_SLIDER)
across = by_name(window, "Spectrum field saturation", pyatspi.ROLE_SLIDER)
down = by_name(window, "Spectrum field value", pyatspi.ROLE_SLIDER)
for slider, value, maximum in ((bar, 0, 360), (across, 0, 100), (down, 100, 100)):
    v = slider.queryValue()
    if abs(v.currentValue - value) > 1e-6 or v.maximumValue != maximum or v.minimumValue != 0:
        fail(f"{slider.name} is {v.currentValue} of {v.minimumValue}..{v.maximumValue} for white")

announced = set()


def on_value(event):
    announced.add(event.source.name)


def change_colour():
    bar.queryValue().currentValue = 120.0    # green
    across.queryValue().currentValue = 100.0  # full saturation
    return False


def stop_when_announced():
    if {"Base bar hue", "Spectrum field saturation"} <= announced or time.time() > deadline:
        pyatspi.Registry.stop()
        return False
    return True


pyatspi.Registry.registerEventListener(on_value, "object:property-change:accessible-value")
deadline = time.time() + 10
GLib.timeout_add(200, change_colour)
GLib.timeout_add(100, stop_when_announced)
pyatspi.Registry.start()
pyatspi.Registry.deregisterEventListener(on_value, "object:property-change:accessible-value")
if not {"Base bar hue", "Spectrum field saturation"} <= announced:
    fail(f"value changes announced by {sorted(announced)}, expected the bar and the field")

html = by_name(window, "HTML", pyatspi.ROLE_TEXT)
wait_for(lambda: text_of(html) == "#00FF00", 5, f"HTML shows {text_of(html)!r}, expected '#00FF00'")
expect_swatches("#00FF00", "#FFFFFF", True, f"1.37:1 {DASH} fails AA")

# --- active
press_b = swatch_b.queryAction()
press_b.doAction([press_b.getName(i) for i in range(press_b.nActions)].index("Press"))
expect_swatches("#00FF00", "#FFFFFF", False, f"1.37:1 {DASH} fails AA")
wait_for(lambda: text_of(html) == "#FFFFFF", 5, f"HTML shows {text_of(html)!r} after pressing swatch B")

# --- press
button = by_name(window, "Pick from Dialog", pyatspi.ROLE_PUSH_BUTTON)
action = button.queryAction()
names = [action.getName(i) for i in range(action.nActions)]
if "Press" not in names:
    fail(f"'Pick from Dialog' offers the actions {names}")
action.doAction(names.index("Press"))
print("PASS")
