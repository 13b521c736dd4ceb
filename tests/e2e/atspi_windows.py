"""The contrast window and the palettes window as an assistive technology sees them over AT-SPI.

Run by app_accessibility.sh after atspi_walk.py, on the same program and buses, with Debian's
python3 (python3-pyatspi). The shell script opens each window with its shortcut before a step:
  contrast  the "Contrast" window is in the application's tree; its panel's description carries
            the pair as the swatches show it and the WCAG 2 ratio, which is computed here from the
            WCAG 2.x definitions (relative luminance of sRGB, (L1 + 0.05) / (L2 + 0.05)), shown to
            two decimals and never rounded up onto a level's boundary it misses; it follows a
            change of swatch B to a pair just under 3:1, with the levels it reaches; "Swap A and B"
            found by name and pressed through the action interface swaps the pair in the
            description and on the swatches
  palettes  the "Palettes" window is in the tree and lists the colours of the palette file the
            script prepared, each found by its name "name, #RRGGBB"
Usage: atspi_windows.py contrast | atspi_windows.py palettes NAME,#RRGGBB ...
"""
import re
import sys
import time

import pyatspi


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
    fail(what() if callable(what) else what)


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


def find(root, name, role=None):
    for node in walk(root):
        if node.name == name and (role is None or node.getRole() == role):
            return node
    return None


def window_named(app, title):
    return next((w for w in app if w is not None and w.name == title), None)


def press(node):
    action = node.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    if "Press" not in names:
        fail(f"{node.name!r} offers the actions {names}")
    action.doAction(names.index("Press"))


# WCAG 2.x: relative luminance of an sRGB colour and the contrast ratio of two of them.
def channel(value):
    c = value / 255
    return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4


def luminance(html):
    r, g, b = (int(html[i:i + 2], 16) for i in (1, 3, 5))
    return 0.2126 * channel(r) + 0.7152 * channel(g) + 0.0722 * channel(b)


def ratio_text(a, b):
    la, lb = luminance(a), luminance(b)
    ratio = (max(la, lb) + 0.05) / (min(la, lb) + 0.05)
    # Two decimals, to the nearest, but never rounded up onto a level's boundary (3, 4.5, 7) that
    # the exact ratio misses: 2.9999:1 shows as 2.99:1, so the figure never reads as a pass.
    hundredths = round(ratio * 100)
    for boundary in (300, 450, 700):
        if hundredths >= boundary and ratio < boundary / 100:
            hundredths = boundary - 1
            break
    return f"{hundredths // 100}.{hundredths % 100:02d}:1"


def levels_text(a, b):
    # WCAG 2 success criteria 1.4.3, 1.4.6 and 1.4.11, met when the exact ratio reaches them.
    la, lb = luminance(a), luminance(b)
    ratio = (max(la, lb) + 0.05) / (min(la, lb) + 0.05)
    checks = (("AA normal text", 4.5), ("AA large text", 3), ("AAA normal text", 7), ("AAA large text", 4.5),
              ("non-text (3:1)", 3))
    return "; ".join(f"{name}: {'pass' if ratio >= need else 'fail'}" for name, need in checks)


app = wait_for(find_app, 30, "Tintora did not appear on the accessibility bus")
main = wait_for(lambda: window_named(app, "Tintora"), 10, "the main window is not on the accessibility bus")


def swatch_colour(name):
    swatch = find(main, name)
    if swatch is None:
        fail(f"no {name!r} in the main window")
    match = re.match(r"(#[0-9A-F]{6}),", swatch.description)
    if not match:
        fail(f"{name} describes {swatch.description!r}")
    return match.group(1)


if sys.argv[1:2] == ["contrast"]:
    window = wait_for(lambda: window_named(app, "Contrast"), 10,
                      lambda: "after Ctrl+K no 'Contrast' window among " + repr([w.name for w in app if w]))

    def find_panel():
        # The panel inside the window carries the figures; the window itself shares its name.
        return next((n for child in window if child is not None for n in walk(child)
                     if n.name == "Contrast" and n.description), None)

    panel = wait_for(find_panel, 10, "the contrast window holds no described 'Contrast' panel")

    def expect_pair(a, b):
        want = f"A {a}, B {b}. WCAG contrast {ratio_text(a, b)}: {levels_text(a, b)}."
        wait_for(lambda: panel.description.startswith(want), 5,
                 lambda: f"the contrast description is {panel.description!r}, expected it to start with {want!r}")
        print(f"contrast: {want}")

    a, b = swatch_colour("Color A"), swatch_colour("Color B")
    if a == b:
        fail(f"both swatches are {a}: the swap would not show")
    expect_pair(a, b)
    # The panel follows the swatches while it is open: the active swatch (B after the walk, white)
    # darkened to 49 % value, #7D7D7D (0.49 x 255 = 124.95, rounded), whose ratio to green #00FF00
    # is 2.99986:1 (worked here: (0.7152 + 0.05) / (0.20507 + 0.05)): to the nearest it would be
    # 3.00:1, a pass for large text that the pair misses; it must show as 2.99:1.
    down = find(main, "Spectrum field value", pyatspi.ROLE_SLIDER)
    if down is None:
        fail("no slider 'Spectrum field value' in the main window")
    down.queryValue().currentValue = 49.0
    wait_for(lambda: swatch_colour("Color B") != b, 5, "setting the value slider did not change swatch B")
    if (swatch_colour("Color A"), swatch_colour("Color B")) != ("#00FF00", "#7D7D7D"):
        fail(f"the boundary pair is {swatch_colour('Color A')} and {swatch_colour('Color B')},"
             " expected #00FF00 and #7D7D7D")
    if ratio_text("#00FF00", "#7D7D7D") != "2.99:1":
        fail("the expected figure for #00FF00 on #7D7D7D is " + ratio_text("#00FF00", "#7D7D7D"))
    a, b = swatch_colour("Color A"), swatch_colour("Color B")
    expect_pair(a, b)
    swap = find(window, "Swap A and B", pyatspi.ROLE_PUSH_BUTTON)
    if swap is None:
        fail("no push button 'Swap A and B' in the contrast window")
    press(swap)
    expect_pair(b, a)
    wait_for(lambda: (swatch_colour("Color A"), swatch_colour("Color B")) == (b, a), 5,
             lambda: f"after the swap the swatches are {swatch_colour('Color A')} and {swatch_colour('Color B')}")
elif sys.argv[1:2] == ["palettes"] and len(sys.argv) > 2:
    window = wait_for(lambda: window_named(app, "Palettes"), 10,
                      lambda: "after Ctrl+Shift+P no 'Palettes' window among " + repr([w.name for w in app if w]))
    for name in sys.argv[2:]:
        item = wait_for(lambda: find(window, name, pyatspi.ROLE_LIST_ITEM), 10,
                        lambda: f"no list item {name!r} in the palettes window; items: "
                        + repr([n.name for n in walk(window) if n.getRole() == pyatspi.ROLE_LIST_ITEM]))
        print(f"palettes: {item.name}")
else:
    fail("usage: atspi_windows.py contrast | palettes NAME,#RRGGBB ...")
print("PASS")
