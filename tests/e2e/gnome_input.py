#!/usr/bin/env python3
"""Pointer and keyboard input for the GNOME end-to-end tests, through mutter's remote-desktop D-Bus
API: one remote-desktop session with a screen-cast stream of one monitor. Commands, one a line on
standard input, each answered "ok" or "error ..." on standard output:

  scale S [physical|logical]  lays every monitor out side by side at scale S, positions in device
                              (physical, GNOME's default) or logical pixels (the remote-desktop
                              session ends with the change; "start" again afterwards)
  start [N]                   a new session on monitor N (default 0); a Shift tap goes first,
                              since the first key of a new connection is dropped
  move X Y                    the pointer to (X, Y) of that monitor, in its stream's pixels
  click [BUTTON]              press and release (272 left, 273 right)
  key NAME...                 press and release each key (X keysym names: Return, Escape, Right)
  layout                      prints "X Y W H SCALE" for each logical monitor, then "ok"
"""
import sys

import gi

gi.require_version("Gio", "2.0")
gi.require_version("GLib", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

KEYSYMS = {"Return": 0xFF0D, "Escape": 0xFF1B, "Left": 0xFF51, "Up": 0xFF52, "Right": 0xFF53,
           "Down": 0xFF54, "Shift_L": 0xFFE1, "Control_L": 0xFFE3, "space": 0x20}

bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
loop = GLib.MainLoop()


def call(dest, path, iface, method, args=None, reply=None):
    return bus.call_sync(dest, path, iface, method, args, GLib.VariantType(reply) if reply else None,
                         Gio.DBusCallFlags.NONE, 10000, None)


def display(method, args=None, reply=None):
    return call("org.gnome.Mutter.DisplayConfig", "/org/gnome/Mutter/DisplayConfig",
                "org.gnome.Mutter.DisplayConfig", method, args, reply)


def state():
    return display("GetCurrentState", None, "(ua((ssss)a(siiddada{sv})a{sv})a(iiduba(ssss)a{sv})a{sv})").unpack()


def set_scale(scale, mode):
    serial, monitors, _, now = state()
    logical, x = [], 0
    for (connector, _, _, _), modes, _ in monitors:
        current = next(m for m in modes if m[6].get("is-current")) if any(m[6].get("is-current") for m in modes) else modes[0]
        logical.append((x, 0, scale, 0, x == 0, [(connector, current[0], {})]))
        x += current[1] if mode == "physical" else int(round(current[1] / scale))
    # The layout mode can be chosen only where mutter allows it (scale-monitor-framebuffer);
    # elsewhere it stays the desktop's own.
    props = {}
    if now.get("supports-changing-layout-mode"):
        props["layout-mode"] = GLib.Variant("u", 2 if mode == "physical" else 1)
    display("ApplyMonitorsConfig",
            GLib.Variant("(uua(iiduba(ssa{sv}))a{sv})", (serial, 1, logical, props)))


class Session:
    def __init__(self, monitor):
        _, monitors, _, _ = state()
        connector = monitors[monitor][0][0]
        rd = call("org.gnome.Mutter.RemoteDesktop", "/org/gnome/Mutter/RemoteDesktop",
                  "org.gnome.Mutter.RemoteDesktop", "CreateSession", None, "(o)").unpack()[0]
        self.rd = rd
        sid = bus.call_sync("org.gnome.Mutter.RemoteDesktop", rd, "org.freedesktop.DBus.Properties", "Get",
                            GLib.Variant("(ss)", ("org.gnome.Mutter.RemoteDesktop.Session", "SessionId")),
                            GLib.VariantType("(v)"), Gio.DBusCallFlags.NONE, 10000, None).unpack()[0]
        sc = call("org.gnome.Mutter.ScreenCast", "/org/gnome/Mutter/ScreenCast", "org.gnome.Mutter.ScreenCast",
                  "CreateSession", GLib.Variant("(a{sv})", ({"remote-desktop-session-id": GLib.Variant("s", sid)},)),
                  "(o)").unpack()[0]
        self.stream = call("org.gnome.Mutter.ScreenCast", sc, "org.gnome.Mutter.ScreenCast.Session", "RecordMonitor",
                           GLib.Variant("(sa{sv})", (connector, {})), "(o)").unpack()[0]
        added = []
        sub = bus.signal_subscribe("org.gnome.Mutter.ScreenCast", "org.gnome.Mutter.ScreenCast.Stream",
                                   "PipeWireStreamAdded", self.stream, None, Gio.DBusSignalFlags.NONE,
                                   lambda *a: (added.append(1), loop.quit()))
        self.rd_call("Start")
        if not added:
            timeout = GLib.timeout_add(15000, loop.quit)
            loop.run()
            if added:  # a timer left behind would end a later wait early
                GLib.source_remove(timeout)
        bus.signal_unsubscribe(sub)
        if not added:
            raise RuntimeError("the screen-cast stream did not start")
        self.key("Shift_L")

    def rd_call(self, method, args=None):
        call("org.gnome.Mutter.RemoteDesktop", self.rd, "org.gnome.Mutter.RemoteDesktop.Session", method, args)

    def move(self, x, y):
        self.rd_call("NotifyPointerMotionAbsolute", GLib.Variant("(sdd)", (self.stream, x, y)))

    def click(self, button):
        self.rd_call("NotifyPointerButton", GLib.Variant("(ib)", (button, True)))
        self.rd_call("NotifyPointerButton", GLib.Variant("(ib)", (button, False)))

    def key(self, name):
        sym = KEYSYMS[name]
        self.rd_call("NotifyKeyboardKeysym", GLib.Variant("(ub)", (sym, True)))
        self.rd_call("NotifyKeyboardKeysym", GLib.Variant("(ub)", (sym, False)))

    def stop(self):
        try:
            self.rd_call("Stop")
        except GLib.Error:
            pass


session = None
print("ready", flush=True)
for line in sys.stdin:
    words = line.split()
    if not words:
        continue
    try:
        if words[0] == "scale":
            if session:
                session.stop()
                session = None
            set_scale(float(words[1]), words[2] if len(words) > 2 else "physical")
        elif words[0] == "start":
            if session:
                session.stop()
            session = Session(int(words[1]) if len(words) > 1 else 0)
        elif words[0] == "move":
            session.move(float(words[1]), float(words[2]))
        elif words[0] == "click":
            session.click(int(words[1]) if len(words) > 1 else 272)
        elif words[0] == "key":
            for name in words[1:]:
                session.key(name)
        elif words[0] == "layout":
            for x, y, scale, _, _, _, _ in state()[2]:
                print(x, y, scale, flush=True)
        else:
            raise RuntimeError("unknown command")
        print("ok", flush=True)
    except Exception as e:  # noqa: BLE001 - every failure is an answer
        print("error", str(e).replace("\n", " "), flush=True)
