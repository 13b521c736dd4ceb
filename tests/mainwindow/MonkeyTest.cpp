// A random-input ("monkey") test of the main window on the offscreen platform. A seeded stream of
// user events (typing, pasting, keys, presses and drags in the spectrum, swatches, base buttons,
// the two options, the settings dialog, screen picks on an injected snapshot, the colour dialog)
// drives the real window; after every event the sixteen fields, both swatches, the pivot, both
// spectrum controls' positions, the focus, the settings values and the clipboard must match a
// model that follows the same events with the colour model alone (Monkey.h).
//
// Environment:
//   TINTORA_MONKEY_SEED     the run's seed (decimal or 0x..., default 1)
//   TINTORA_MONKEY_EVENTS   how many events in all (default: a few thousand, fewer in the
//                           sanitizer build)
//   TINTORA_MONKEY_SESSION  events per session; each session is a fresh window with its own seed
//                           and start settings (default 1000)
//   TINTORA_MONKEY_SHRINK   seconds allowed for shrinking a failing event list (default 120)
//   TINTORA_MONKEY_TRACE    1: print every event before it runs (to find a crash)
//   TINTORA_MONKEY_KEEP_GOING  1: after a failing session go on with the next one (long runs)
// A failure prints the session's seed, how to run it alone, and the shortest event list found
// that still fails the same way.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QColorDialog>
#include <QMouseEvent>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "../screen/PickFixture.h"
#include "Monkey.h"
#include "mainwindow/MainForm.h"
#include "settings/Settings.h"
#include "mainwindow/SettingsForm.h"
#include "screen/ScreenForm.h"
#include "spectrum/MySpectrum.h"
#include "util/MyFunctions.h"

#ifndef TINTORA_MONKEY_DEFAULT_EVENTS
#define TINTORA_MONKEY_DEFAULT_EVENTS 3000
#endif

namespace {

using namespace monkey;

// ---------------------------------------------------------------------------------------------
// Configuration

long long EnvNumber(const char* Name, long long Default)
{
    const char* v = std::getenv(Name);
    if (!v || !*v)
        return Default;
    char* end = nullptr;
    const unsigned long long n = std::strtoull(v, &end, 0);
    return end && *end == '\0' ? static_cast<long long>(n) : Default;
}

std::uint64_t EnvSeed()
{
    const char* v = std::getenv("TINTORA_MONKEY_SEED");
    if (!v || !*v)
        return 1;
    return std::strtoull(v, nullptr, 0);
}

// QTest warns about every mouse or key event that no widget accepts (an Enter in a field, a press
// on a swatch), and the offscreen platform about every raise() and every grab. That is how the
// window and the platform work, not a fault; those warnings are dropped.
QtMessageHandler PreviousHandler = nullptr;
void QuietHandler(QtMsgType Type, const QMessageLogContext& Context, const QString& Message)
{
    if (Message.contains(QLatin1String("not accepted by receiving widget")) ||
        Message.contains(QLatin1String("does not support raise()")) ||
        Message.contains(QLatin1String("does not support grabbing")))
        return;
    if (PreviousHandler)
        PreviousHandler(Type, Context, Message);
}

// ---------------------------------------------------------------------------------------------
// Input as the window system delivers it

void Key(QWidget* W, Qt::Key K, Qt::KeyboardModifiers Mods = Qt::NoModifier, const QString& Text = {})
{
    QTest::sendKeyEvent(QTest::Click, W, K, Text, Mods);
}

// The key code the window system gives with a typed character.
Qt::Key KeyOf(const QString& Text)
{
    const char16_t c = Text.at(0).unicode();
    if (c >= 'a' && c <= 'z')
        return Qt::Key(c - 'a' + 'A');
    if (c >= 0x20 && c < 0x7F)
        return Qt::Key(c);
    return Qt::Key_unknown;
}

// A pointer event at exactly P (QTest takes the point (0, 0) for "the centre").
void Mouse(QWidget* W, QEvent::Type Type, QPoint P, Qt::MouseButton Button, Qt::MouseButtons Buttons)
{
    QMouseEvent event(Type, QPointF(P), QPointF(W->mapToGlobal(P)), Button, Buttons, Qt::NoModifier);
    QApplication::sendEvent(W, &event);
}

void Move(QWidget* W, QPoint P, Qt::MouseButtons Buttons) { Mouse(W, QEvent::MouseMove, P, Qt::NoButton, Buttons); }

// A pointer event on a window, through the window system's way in, handled at once. Each comes
// a second after the one before, so that no two presses make a double click.
void WindowMouse(QWindow* W, QEvent::Type Type, QPoint Local, Qt::MouseButton Button, Qt::MouseButtons Buttons)
{
    static int timestamp = 0;
    timestamp += 1000;
    qt_handleMouseEvent(W, QPointF(Local), W->mapToGlobal(QPointF(Local)), Buttons, Button, Type, Qt::NoModifier,
                        timestamp);
    QCoreApplication::processEvents();
}

// A click on a check box or radio button, on its indicator (the middle of a short caption's
// button may lie beyond the caption, where a click does nothing).
void ClickIndicator(QAbstractButton* B) { QTest::mouseClick(B, Qt::LeftButton, {}, QPoint(7, B->height() / 2)); }

Qt::MouseButton ButtonOf(int B) { return B == 1 ? Qt::LeftButton : B == 2 ? Qt::RightButton : Qt::MiddleButton; }

// Runs Open, which shows something modal, while During runs from the event loop once Shown()
// holds. A modal run still going after a few seconds is ended with Abort; the result says so.
bool RunModal(const std::function<void()>& Open, const std::function<bool()>& Shown,
              const std::function<void()>& During, const std::function<void()>& Abort)
{
    bool timedOut = false;
    bool ran = false;
    std::function<void()> step = [&] {
        if (timedOut)
            return;
        if (!Shown()) {
            QTimer::singleShot(2, step);
            return;
        }
        ran = true;
        During();
    };
    QTimer::singleShot(0, step);
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&] {
        timedOut = true;
        Abort();
    });
    guard.start(5000);
    Open();
    guard.stop();
    return ran && !timedOut;
}

// ---------------------------------------------------------------------------------------------
// One session: a fresh main window and its model

struct TFailure {
    int Index = -1; // the event after which it was seen (-1: at start)
    QString Kind;   // what disagreed; shrinking keeps to the same kind
    QString Detail;
    explicit operator bool() const { return !Kind.isEmpty(); }
};

const QRect Desktop(0, 0, 1280, 800); // the screen of offscreen-screen.json

class TSession {
public:
    TSession(const TStart& Start, const QImage& Snapshot)
    {
        if (!Dir.isValid()) {
            Failure = {-1, "harness", "no temporary folder"};
            return;
        }
        // No settings file: the window starts from the values as set here and never writes.
        SetSettingsFileNameForTests(Dir.filePath(QStringLiteral("missing/tintora.ini")));
        HideOnPick = Start.HideOnPick;
        WebColorWithHash = Start.WebColorWithHash;
        ColorToClipboard = Start.ColorToClipboard;
        SelectedColor = Start.SelectedColor;
        ColorToClipboardFormat = static_cast<TColorFormat>(Start.Format);
        SetMessageDlgHandler([this](const QString& Text) { Warnings << Text; });
        QGuiApplication::clipboard()->clear();

        Picker = std::make_unique<TFormScreen>();
        Picker->SetSnapshotProvider([Snapshot](QImage& Image) { Image = Snapshot; });
        FormScreen = Picker.get();
        Form = std::make_unique<TFormMain>();
        FormMain = Form.get();
        FormSettings = new TFormSettings(Form.get());
        Form->show();
        if (!Activate()) {
            Failure = {-1, "harness", "the main window did not become active"};
            return;
        }
        M.Geometry.FieldWidth = Form->Spectrum->width();
        M.Geometry.FieldHeight = Form->Spectrum->height();
        M.Geometry.BarWidth = Form->SpectrumBase->width();
        M.Geometry.BarHeight = Form->SpectrumBase->height();
        const TGeometry expected;
        if (M.Geometry.FieldWidth != expected.FieldWidth || M.Geometry.FieldHeight != expected.FieldHeight ||
            M.Geometry.BarWidth != expected.BarWidth || M.Geometry.BarHeight != expected.BarHeight ||
            GetDesktopDeviceRect() != Desktop) {
            Failure = {-1, "harness", "the spectrum controls or the desktop have another size than the events assume"};
            return;
        }
        M.Start(Start);
        Failure = Check();
    }

    ~TSession()
    {
        FormSettings = nullptr; // it belongs to the main window
        Form.reset();
        FormMain = nullptr;
        FormScreen = nullptr;
        Picker.reset();
        SetMessageDlgHandler({});
        SetSettingsFileNameForTests(QString());
        HideOnPick = false;
        WebColorWithHash = true;
        ColorToClipboard = false;
        SelectedColor = 0xFFFFFF;
        ColorToClipboardFormat = cfHTMLHash;
    }

    // Runs one event on the window and the model; then compares them.
    TFailure Apply(const TEvent& E)
    {
        if (!Activate())
            return {-1, "harness", "the main window did not become active again"};
        InEvent.clear();
        switch (E.Kind) {
        case TKind::Type:
        case TKind::Paste:
            TypeOrPaste(E);
            break;
        case TKind::Field:
        case TKind::Bar:
            Drag(E);
            break;
        case TKind::Hover: {
            QWidget* w = E.Target == 0 ? static_cast<QWidget*>(Form->Spectrum) : Form->SpectrumBase;
            for (const QPoint& p : E.Points)
                Move(w, p, Qt::NoButton);
            break;
        }
        case TKind::Swatch:
            QTest::mousePress(E.Target == 0 ? Form->Panel_ColorA : Form->Panel_ColorB, ButtonOf(E.Button));
            QTest::mouseRelease(E.Target == 0 ? Form->Panel_ColorA : Form->Panel_ColorB, ButtonOf(E.Button));
            M.UsingColorA = E.Target == 0;
            M.SelectTColor(E.Target == 0 ? M.SwatchA : M.SwatchB);
            break;
        case TKind::Base:
            ClickIndicator(E.Target == 0 ? Form->RB_Base_H : E.Target == 1 ? Form->RB_Base_S : Form->RB_Base_V);
            M.ClickOther();
            M.SetBase(E.Target);
            break;
        case TKind::ToggleCopy:
            ClickIndicator(Form->CB_ColorToClipboard);
            M.ClickOther();
            M.ColorToClipboard = !M.ColorToClipboard;
            break;
        case TKind::ToggleHide:
            ClickIndicator(Form->CB_HideOnPick);
            M.ClickOther();
            M.HideOnPick = !M.HideOnPick;
            break;
        case TKind::Settings:
            Settings(E);
            break;
        case TKind::Pick:
            Pick(E);
            break;
        case TKind::Dialog:
            Dialog(E);
            break;
        case TKind::Menu:
            Menu(E);
            break;
        }
        QCoreApplication::processEvents();
        if (!InEvent.isEmpty())
            return {-1, InEventKind, InEvent};
        if (!Activate())
            return {-1, "harness", "the main window did not become active again"};
        return Check();
    }

    TFailure Failure;
    TModel M;

private:
    // The main window must be the active window, as it is when a user clicks into it: only then
    // does a click move the focus (and so commit the field that loses it). After a modal dialog
    // the offscreen platform may hand the activation to the hidden dialog a moment later.
    bool Activate()
    {
        auto active = [this] {
            return Form->isActiveWindow() && QGuiApplication::focusWindow() == Form->windowHandle();
        };
        QCoreApplication::processEvents();
        if (active())
            return true;
        Form->activateWindow();
        return WaitFor(active, 2000);
    }

    TMainEdit* Edit(int F) const { return Form->findChild<TMainEdit*>(QLatin1String(FieldNames[F])); }

    void Fail(const char* Kind, const QString& Detail)
    {
        if (InEvent.isEmpty()) {
            InEventKind = QString::fromLatin1(Kind);
            InEvent = Detail;
        }
    }

    void TypeOrPaste(const TEvent& E)
    {
        TMainEdit* e = Edit(E.Target);
        QTest::mouseClick(e, Qt::LeftButton);
        M.ClickField(E.Target);
        if (E.Kind == TKind::Paste || E.SelectAll) {
            Key(e, Qt::Key_A, Qt::ControlModifier, QStringLiteral("\x01"));
            M.Selection = true;
        } else {
            Key(e, Qt::Key_End);
            M.Selection = false;
            for (int i = 0; i < E.Backspaces; ++i) {
                Key(e, Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b"));
                M.Backspace();
            }
        }
        if (E.Kind == TKind::Type) {
            for (const QString& k : E.Keys) {
                Key(e, KeyOf(k), Qt::NoModifier, k);
                M.Insert(k);
            }
        } else {
            const QString text = E.Keys.value(0);
            QGuiApplication::clipboard()->setText(text);
            M.Clipboard = text;
            Key(e, Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));
            // A paste is not filtered like typing; the generator keeps it within the limit.
            const QString next = M.Selection ? text : M.Texts[E.Target] + text;
            if (next.size() <= MaxLengthOf(E.Target))
                M.Texts[E.Target] = next;
            M.Selection = false;
        }
        for (int s : E.Steps) {
            Key(e, s > 0 ? Qt::Key_Up : Qt::Key_Down);
            M.Step(s > 0);
        }
        switch (E.Finish) {
        case TFinish::Enter:
            Key(e, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
            break;
        case TFinish::Escape:
            Key(e, Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b"));
            break;
        case TFinish::Tab:
            Key(e, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
            break;
        case TFinish::Backtab:
            Key(e, Qt::Key_Backtab, Qt::ShiftModifier);
            break;
        case TFinish::None:
            break;
        }
        M.Finish(E.Finish);
    }

    void Drag(const TEvent& E)
    {
        const bool field = E.Kind == TKind::Field;
        QWidget* w = field ? static_cast<QWidget*>(Form->Spectrum) : Form->SpectrumBase;
        const Qt::MouseButton b = ButtonOf(E.Button);
        const bool left = b == Qt::LeftButton;
        bool down = false;
        auto at = [&](QPoint P) {
            if (!down)
                return;
            if (field)
                M.FieldAt(P.x(), P.y());
            else
                M.BarAt(P.y());
        };
        const QPoint press = E.Points.front();
        Mouse(w, QEvent::MouseButtonPress, press, b, b);
        down = left;
        at(press);
        if (E.DoubleClick) {
            // The second click of a double click comes as a double-click event alone.
            Mouse(w, QEvent::MouseButtonRelease, press, b, Qt::NoButton);
            down = false;
            Mouse(w, QEvent::MouseButtonDblClick, press, b, b);
            down = left;
            at(press);
        }
        for (std::size_t i = 1; i + 1 < E.Points.size(); ++i) {
            Move(w, E.Points[i], b);
            at(E.Points[i]);
        }
        Mouse(w, QEvent::MouseButtonRelease, E.Points.back(), b, Qt::NoButton);
    }

    void Settings(const TEvent& E)
    {
        TFormSettings* dialog = FormSettings;
        RunModal([this] { QTest::mouseClick(Form->BB_Settings, Qt::LeftButton); },
                 [dialog] { return dialog->isVisible(); },
                 [&] {
                     for (int c : E.Clicks) {
                         const char* name = c < 10 ? FormatRadios[c].Name : "CB_WebColorWithHash";
                         auto* button = dialog->findChild<QAbstractButton*>(QLatin1String(name));
                         if (!button) {
                             Fail("harness", QStringLiteral("no %1 in the settings dialog").arg(name));
                             continue;
                         }
                         ClickIndicator(button);
                     }
                     if (E.Close == 0)
                         QTest::keyClick(dialog, Qt::Key_Return);
                     else if (E.Close == 1)
                         QTest::keyClick(dialog, Qt::Key_Escape);
                     else
                         dialog->close();
                 },
                 [this, dialog] {
                     Fail("settings", "the settings dialog did not open or did not close");
                     dialog->reject();
                 });
        M.ClickOther();
        bool known = false;
        for (const TFormatRadio& r : FormatRadios)
            known = known || r.Code == M.Format;
        if (!known)
            M.Format = 2; // shown as "HTML with #" and stored so
        for (int c : E.Clicks) {
            if (c < 10)
                M.Format = FormatRadios[c].Code;
            else
                M.WebColorWithHash = !M.WebColorWithHash;
        }
        // The HTML field follows the "#" setting as its text stands; a text nobody edited stays
        // the program's own.
        QString& web = M.Texts[FieldWebHex];
        const bool unedited = web == M.Written[FieldWebHex];
        if (!web.isEmpty()) {
            if (M.WebColorWithHash && !web.startsWith('#'))
                web.prepend('#');
            else if (!M.WebColorWithHash && web.startsWith('#'))
                web.remove(0, 1);
        }
        if (unedited)
            M.Written[FieldWebHex] = web;
    }

    void Pick(const TEvent& E)
    {
        // The offscreen platform reports the pointer's new place as a move of its own, later;
        // it must not arrive during the pick, after the moves below.
        QCursor::setPos(E.Points.front());
        QCoreApplication::processEvents();
        bool mainShown = true;
        const QPoint last = E.Points.back();
        const bool ran = RunModal(
            [this] { QTest::mouseClick(Form->BB_ColorScreen, Qt::LeftButton); }, [this] { return Picker->isVisible(); },
            [&] {
                mainShown = Form->isVisible();
                QWindow* w = Picker->windowHandle();
                const QPoint origin = Picker->geometry().topLeft();
                // Qt drops a move to the place it last saw the pointer, and on this platform it
                // has not seen the pointer go to the start (there was no window under it): a move
                // there first, as the window system reports a warped pointer. Each move is then
                // handled before the next input, as with a user's hand.
                WindowMouse(w, QEvent::MouseMove, E.Points.front() - origin, Qt::NoButton, Qt::NoButton);
                for (std::size_t i = 1; i < E.Points.size(); ++i)
                    WindowMouse(w, QEvent::MouseMove, E.Points[i] - origin, Qt::NoButton, Qt::NoButton);
                switch (E.Close) {
                case 0:
                    QTest::keyClick(Picker.get(), Qt::Key_Return);
                    break;
                case 1:
                case 3: {
                    const Qt::MouseButton b = E.Close == 1 ? Qt::LeftButton : Qt::RightButton;
                    WindowMouse(w, QEvent::MouseMove, last - origin, Qt::NoButton, Qt::NoButton);
                    WindowMouse(w, QEvent::MouseButtonPress, last - origin, b, b);
                    WindowMouse(w, QEvent::MouseButtonRelease, last - origin, b, Qt::NoButton);
                    break;
                }
                case 2:
                    QTest::keyClick(Picker.get(), Qt::Key_Escape);
                    break;
                default:
                    Picker->close();
                    break;
                }
            },
            [this] { Picker->close(); });
        if (!ran)
            Fail("pick", "the picker did not open or did not close");
        else if (mainShown == M.HideOnPick)
            Fail("pick", QStringLiteral("the main window was %1 during the pick with HideOnPick %2")
                             .arg(mainShown ? "shown" : "hidden")
                             .arg(M.HideOnPick));
        if (!Form->isVisible())
            Fail("pick", "the main window did not come back after the pick");
        M.ClickOther();
        if (E.Close <= 1) {
            M.SelectTColor(PatternColorAtScreen(Desktop, last.x(), last.y()));
            M.AddRecent(M.Selected);
        }
    }

    void Dialog(const TEvent& E)
    {
        QColor shown;
        const TColorRGBInt c = ColorToRGBInt(E.Color);
        RunModal([this] { QTest::mouseClick(Form->BB_ColorDialog, Qt::LeftButton); },
                 [this] { return Form->ColorDialog()->isVisible(); },
                 [&] {
                     QColorDialog* d = Form->ColorDialog();
                     shown = d->currentColor();
                     d->setCurrentColor(QColor(c.R, c.G, c.B));
                     if (E.Accept)
                         d->accept();
                     else
                         d->reject();
                 },
                 [this] {
                     Fail("dialog", "the colour dialog did not open or did not close");
                     Form->ColorDialog()->reject();
                 });
        M.ClickOther();
        const TColorRGBInt a = ColorToRGBInt(M.SwatchA);
        if (InEvent.isEmpty() && shown != QColor(a.R, a.G, a.B))
            Fail("dialog", QStringLiteral("the colour dialog opened with %1 instead of swatch A's %2,%3,%4")
                               .arg(shown.name())
                               .arg(a.R)
                               .arg(a.G)
                               .arg(a.B));
        if (E.Accept) {
            M.SelectTColor(E.Color);
            M.AddRecent(M.Selected);
        }
    }

    // A right press on a swatch through the window: the press makes it active and selects its
    // colour, then its menu opens; the choice is made there.
    void Menu(const TEvent& E)
    {
        TMainPanel* swatch = E.Target == 0 ? Form->Panel_ColorA : Form->Panel_ColorB;
        QWindow* window = Form->windowHandle();
        const QPoint at = window->mapFromGlobal(swatch->mapToGlobal(QPoint(20, 20)));
        WindowMouse(window, QEvent::MouseButtonPress, at, Qt::RightButton, Qt::RightButton);
        M.UsingColorA = E.Target == 0;
        M.SelectTColor(E.Target == 0 ? M.SwatchA : M.SwatchB);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) {
            Fail("menu", "no menu after a right press on a swatch");
            return;
        }
        WindowMouse(window, QEvent::MouseButtonRelease, at, Qt::RightButton, Qt::NoButton);
        QMenu* copyAs = menu->findChild<QMenu*>(QStringLiteral("MI_CopyAs"));
        QMenu* recent = menu->findChild<QMenu*>(QStringLiteral("MI_RecentColors"));
        if (!copyAs || !recent) {
            Fail("menu", "the swatch menu lacks \"Copy as\" or \"Recent Colors\"");
            menu->close();
            return;
        }
        const QStringList want = CopyAsTextsOf(M.Selected, M.Texts);
        QStringList shown;
        for (QAction* a : copyAs->actions())
            shown << a->data().toString();
        if (shown != want)
            Fail("menu",
                 QStringLiteral("\"Copy as\" offers [%1], expected [%2]").arg(shown.join(" | "), want.join(" | ")));
        QStringList recentShown, recentWant;
        for (QAction* a : recent->actions())
            recentShown << a->text();
        for (TColor c : M.Recent)
            recentWant << QString::fromStdString(ColorToHTML(c, true));
        if (recentShown != recentWant)
            Fail("menu", QStringLiteral("\"Recent Colors\" lists [%1], expected [%2]")
                             .arg(recentShown.join(" "), recentWant.join(" ")));
        const QList<QAction*> recentItems = recent->actions();
        if (E.Choice == 1 && E.Index < copyAs->actions().size()) {
            copyAs->actions().at(E.Index)->trigger();
            menu->close();
            M.Clipboard = want.value(E.Index);
        } else if (E.Choice == 2 && E.Index < recentItems.size()) {
            recentItems.at(E.Index)->trigger();
            menu->close();
            const TColor c = M.Recent[static_cast<std::size_t>(E.Index)];
            M.SelectTColor(c);
            M.AddRecent(M.Selected);
        } else {
            QTest::keyClick(menu, Qt::Key_Escape);
        }
        QCoreApplication::processEvents();
        if (QApplication::activePopupWidget())
            Fail("menu", "the swatch menu is still open");
    }

    TFailure Check() const
    {
        auto fail = [](const char* Kind, const QString& Detail) {
            return TFailure{-1, QString::fromLatin1(Kind), Detail};
        };
        auto hex = [](TColor C) { return QStringLiteral("0x%1").arg(C, 6, 16, QChar('0')); };
        auto num = [](double V) { return QString::number(V, 'g', 17); };
        auto hsv = [&num](const TColorHSV& C) {
            return QStringLiteral("(%1, %2, %3)").arg(num(C.H), num(C.S), num(C.V));
        };

        for (int i = 0; i < FieldCount; ++i) {
            const QString actual = Edit(i)->text();
            if (actual != M.Texts[i])
                return fail("fields",
                            QStringLiteral("%1 shows \"%2\", expected \"%3\"").arg(FieldNames[i], actual, M.Texts[i]));
        }
        if (SelectedColor != M.Selected)
            return fail("colour",
                        QStringLiteral("SelectedColor %1, expected %2").arg(hex(SelectedColor), hex(M.Selected)));
        const TColorHSV pivot = Form->SpectrumPivot()->Color();
        if (!(pivot == M.Pivot))
            return fail("pivot", QStringLiteral("pivot colour %1, expected %2").arg(hsv(pivot), hsv(M.Pivot)));
        // Whatever the path, the spectrum shows the selected colour.
        if (HSVToColor(pivot) != SelectedColor)
            return fail("pivot", QStringLiteral("pivot colour %1 is %2, the selected colour %3")
                                     .arg(hsv(pivot), hex(HSVToColor(pivot)), hex(SelectedColor)));
        if (static_cast<int>(Form->SpectrumPivot()->Base()) != M.Base)
            return fail("base", QStringLiteral("base %1, expected %2").arg(Form->SpectrumPivot()->Base()).arg(M.Base));
        const QRadioButton* radios[] = {Form->RB_Base_H, Form->RB_Base_S, Form->RB_Base_V};
        if (!radios[M.Base]->isChecked())
            return fail("base", QStringLiteral("the radio button of base %1 is not checked").arg(M.Base));
        if (Form->SpectrumBase->Position() != M.BarPosition)
            return fail("bar", QStringLiteral("bar position %1, expected %2")
                                   .arg(num(Form->SpectrumBase->Position()), num(M.BarPosition)));
        if (Form->Spectrum->PositionX() != M.FieldX || Form->Spectrum->PositionY() != M.FieldY)
            return fail("field", QStringLiteral("field position (%1, %2), expected (%3, %4)")
                                     .arg(num(Form->Spectrum->PositionX()), num(Form->Spectrum->PositionY()),
                                          num(M.FieldX), num(M.FieldY)));
        if (Form->UsingColorA != M.UsingColorA)
            return fail("swatch", QStringLiteral("swatch %1 is active").arg(Form->UsingColorA ? "A" : "B"));
        if (Form->Panel_ColorA->Color() != M.SwatchA || Form->Panel_ColorB->Color() != M.SwatchB)
            return fail("swatch", QStringLiteral("swatches %1 and %2, expected %3 and %4")
                                      .arg(hex(Form->Panel_ColorA->Color()), hex(Form->Panel_ColorB->Color()),
                                           hex(M.SwatchA), hex(M.SwatchB)));
        if (Form->ClipboardWriteCount() != M.Copies)
            return fail(
                "clipboard",
                QStringLiteral("%1 clipboard writes, expected %2").arg(Form->ClipboardWriteCount()).arg(M.Copies));
        const QString clip = QGuiApplication::clipboard()->text();
        if (clip != M.Clipboard)
            return fail(
                "clipboard",
                QStringLiteral("clipboard \"%1\", expected \"%2\" (format %3)").arg(clip, M.Clipboard).arg(M.Format));
        if (ColorToClipboard != M.ColorToClipboard || Form->CB_ColorToClipboard->isChecked() != M.ColorToClipboard ||
            HideOnPick != M.HideOnPick || Form->CB_HideOnPick->isChecked() != M.HideOnPick ||
            WebColorWithHash != M.WebColorWithHash || static_cast<int>(ColorToClipboardFormat) != M.Format)
            return fail("settings", QStringLiteral("settings copy %1 hide %2 hash %3 format %4, expected %5 %6 %7 %8")
                                        .arg(ColorToClipboard)
                                        .arg(HideOnPick)
                                        .arg(WebColorWithHash)
                                        .arg(int(ColorToClipboardFormat))
                                        .arg(M.ColorToClipboard)
                                        .arg(M.HideOnPick)
                                        .arg(M.WebColorWithHash)
                                        .arg(M.Format));
        QWidget* focus = QApplication::focusWidget();
        auto* focusEdit = qobject_cast<TMainEdit*>(focus);
        if (M.Focus >= 0 ? focus != Edit(M.Focus) : focusEdit != nullptr)
            return fail("focus", QStringLiteral("the focus is on %1, expected %2")
                                     .arg(focus ? focus->objectName() : QStringLiteral("nothing"),
                                          M.Focus >= 0 ? QString::fromLatin1(FieldNames[M.Focus])
                                                       : QStringLiteral("a control other than a field")));
        if (Form->RecentColors() != M.Recent) {
            QStringList shown, want;
            for (TColor c : Form->RecentColors())
                shown << hex(c);
            for (TColor c : M.Recent)
                want << hex(c);
            return fail("recent",
                        QStringLiteral("recent colours [%1], expected [%2]").arg(shown.join(" "), want.join(" ")));
        }
        if (!Warnings.isEmpty())
            return fail("warning", QStringLiteral("warning box: %1").arg(Warnings.join(" | ")));
        return {};
    }

    QTemporaryDir Dir;
    std::unique_ptr<TFormScreen> Picker;
    std::unique_ptr<TFormMain> Form;
    QStringList Warnings;
    QString InEvent, InEventKind;
};

// Runs a start and an event list on a fresh window; the first disagreement, if any.
TFailure RunList(const TStart& Start, const std::vector<TEvent>& Events, const QImage& Snapshot, bool Trace)
{
    TSession s(Start, Snapshot);
    if (s.Failure)
        return s.Failure;
    for (std::size_t i = 0; i < Events.size(); ++i) {
        if (Trace)
            std::fprintf(stderr, "monkey %zu: %s\n", i + 1, qPrintable(Describe(Events[i])));
        TFailure f = s.Apply(Events[i]);
        if (f) {
            f.Index = static_cast<int>(i);
            return f;
        }
    }
    return {};
}

// Greedy delta debugging: drops ever smaller runs of events while the list still fails the
// same way, within a time budget.
std::vector<TEvent> Shrink(const TStart& Start, std::vector<TEvent> Events, const QString& Kind, const QImage& Snapshot,
                           double Seconds, int& Replays, TFailure& Last)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(Seconds);
    auto stillFails = [&](const std::vector<TEvent>& Candidate) -> std::optional<TFailure> {
        ++Replays;
        TFailure f = RunList(Start, Candidate, Snapshot, false);
        if (f && f.Kind == Kind)
            return f;
        return std::nullopt;
    };
    std::size_t chunks = 2;
    while (Events.size() > 1 && std::chrono::steady_clock::now() < until) {
        const std::size_t size = (Events.size() + chunks - 1) / chunks;
        bool reduced = false;
        for (std::size_t start = 0; start < Events.size() && std::chrono::steady_clock::now() < until; start += size) {
            std::vector<TEvent> candidate(Events.begin(), Events.begin() + static_cast<std::ptrdiff_t>(start));
            candidate.insert(candidate.end(),
                             Events.begin() + static_cast<std::ptrdiff_t>(std::min(start + size, Events.size())),
                             Events.end());
            if (auto f = stillFails(candidate)) {
                // What comes after the failing event plays no part.
                candidate.resize(static_cast<std::size_t>(f->Index) + 1);
                Events = std::move(candidate);
                Last = *f;
                reduced = true;
                break;
            }
        }
        if (reduced)
            chunks = std::max<std::size_t>(chunks - 1, 2);
        else if (size == 1)
            break;
        else
            chunks = std::min(chunks * 2, Events.size());
    }
    // Then each remaining event alone: fewer typed keys, Up and Down presses, drag steps.
    for (std::size_t i = 0; i < Events.size(); ++i) {
        auto tryVariant = [&](const TEvent& Variant) {
            if (std::chrono::steady_clock::now() >= until)
                return false;
            std::vector<TEvent> candidate = Events;
            candidate[i] = Variant;
            if (!stillFails(candidate))
                return false;
            Events = std::move(candidate);
            return true;
        };
        for (qsizetype k = 0; k < Events[i].Keys.size() && Events[i].Kind == TKind::Type;) {
            TEvent v = Events[i];
            v.Keys.removeAt(k);
            if (!tryVariant(v))
                ++k;
        }
        for (std::size_t k = 0; k < Events[i].Steps.size();) {
            TEvent v = Events[i];
            v.Steps.erase(v.Steps.begin() + static_cast<std::ptrdiff_t>(k));
            if (!tryVariant(v))
                ++k;
        }
        const bool drag = Events[i].Kind == TKind::Field || Events[i].Kind == TKind::Bar;
        for (std::size_t k = 1; drag && k + 1 < Events[i].Points.size();) {
            TEvent v = Events[i];
            v.Points.erase(v.Points.begin() + static_cast<std::ptrdiff_t>(k));
            if (!tryVariant(v))
                ++k;
        }
    }
    if (auto f = stillFails(Events))
        Last = *f;
    return Events;
}

} // namespace

TEST(MainFormMonkey, RandomEventsKeepEveryViewInStep)
{
    PreviousHandler = qInstallMessageHandler(QuietHandler);
    const std::uint64_t seed = EnvSeed();
    const long long total = EnvNumber("TINTORA_MONKEY_EVENTS", TINTORA_MONKEY_DEFAULT_EVENTS);
    const int session = static_cast<int>(std::max(1LL, EnvNumber("TINTORA_MONKEY_SESSION", 1000)));
    const double shrinkSeconds = static_cast<double>(EnvNumber("TINTORA_MONKEY_SHRINK", 120));
    const bool trace = EnvNumber("TINTORA_MONKEY_TRACE", 0) != 0;
    const bool keepGoing = EnvNumber("TINTORA_MONKEY_KEEP_GOING", 0) != 0;
    int failures = 0;
    const QImage snapshot = PatternSnapshot(Desktop.size());

    const auto t0 = std::chrono::steady_clock::now();
    long long done = 0;
    int sessions = 0;
    for (int k = 0; done < total; ++k) {
        const int n = static_cast<int>(std::min<long long>(session, total - done));
        const std::uint64_t sseed = SessionSeed(seed, k);
        TRandom r(sseed);
        const TStart start = GenerateStart(r);
        std::vector<TEvent> events;
        events.reserve(static_cast<std::size_t>(n));
        const TGeometry geometry;
        int lastField = -1;
        for (int i = 0; i < n; ++i) {
            events.push_back(GenerateEvent(r, geometry, lastField));
            if (events.back().Kind == TKind::Type || events.back().Kind == TKind::Paste)
                lastField = events.back().Target;
        }
        ++sessions;
        const TFailure f = RunList(start, events, snapshot, trace);
        if (!f) {
            done += n;
            continue;
        }
        done += f.Index + 1;
        QString report = QStringLiteral("monkey: seed %1, session %2 (session seed %3) failed after event %4: %5: %6\n"
                                        "run it alone: TINTORA_MONKEY_SEED=%3 TINTORA_MONKEY_EVENTS=%7\n")
                             .arg(seed)
                             .arg(k)
                             .arg(sseed)
                             .arg(f.Index + 1)
                             .arg(f.Kind, f.Detail)
                             .arg(n);
        if (f.Index >= 0) {
            events.resize(static_cast<std::size_t>(f.Index) + 1);
            int replays = 0;
            TFailure last = f;
            const std::vector<TEvent> shortest = Shrink(start, events, f.Kind, snapshot, shrinkSeconds, replays, last);
            report += QStringLiteral("shortest list that still fails (%1 events, %2 replays): %3: %4\n  %5\n")
                          .arg(shortest.size())
                          .arg(replays)
                          .arg(last.Kind, last.Detail, Describe(start));
            for (std::size_t i = 0; i < shortest.size(); ++i)
                report += QStringLiteral("  %1. %2\n").arg(i + 1).arg(Describe(shortest[i]));
        }
        ADD_FAILURE() << report.toStdString();
        ++failures;
        if (!keepGoing)
            break;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::printf("monkey: seed %llu, %lld events in %d sessions, %.1f s, %.0f events/s, %d failing sessions\n",
                static_cast<unsigned long long>(seed), done, sessions, seconds, seconds > 0 ? done / seconds : 0.0,
                failures);
    std::fflush(stdout);
    qInstallMessageHandler(PreviousHandler);
}
