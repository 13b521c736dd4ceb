// The main window (see MainForm.h): the fixed layout of its controls (MainWidgets.h) and the tab
// order, the wiring of the
// controls to the selection model (ColorSelection.h) and the repaint from it, the swatch menu and
// the colour dialog. The window computes no colour: the model and src/color do.
#include "mainwindow/MainForm.h"

#include <cstdint>
#include <exception>

#include <QAccessible>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QColorDialog>
#include <QContextMenuEvent>
#include <QFile>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShortcut>
#include <QVBoxLayout>

#include "about/HelpMenu.h"
#include "settings/Settings.h"
#include "mainwindow/SettingsForm.h"
#include "color/ColorContrast.h"
#include "screen/PickSession.h"
#include "screen/ScreenForm.h"
#include "spectrum/MySpectrum.h"
#include "util/Clipboard.h"
#include "util/MyFunctions.h"

// The destructor clears this pointer when it still refers to the window being destroyed.
TFormMain* FormMain = nullptr;

namespace {

QIcon LoadIcon(const QString& Path)
{
    // A missing icon shows no icon rather than an empty placeholder.
    return LoadResourceIcon(Path);
}

// The model keeps its texts as UTF-8 in std::string and the widgets use QString; these two convert
// at that border. The length is passed along, so the text is not cut at an embedded zero
// character.
QString Utf8(const std::string& Text) { return QString::fromUtf8(Text.data(), static_cast<qsizetype>(Text.size())); }
std::string Utf8(const QString& Text) { return Text.toUtf8().toStdString(); }

QColor ToQColor(TColor Color)
{
    const TColorRGBInt rgb = ColorToRGBInt(Color);
    return QColor(rgb.R, rgb.G, rgb.B);
}

TColor FromQColor(const QColor& Color) { return RGBIntToColor(TColorRGBInt{Color.red(), Color.green(), Color.blue()}); }

} // namespace

// ---------------------------------------------------------------------------------------------
// TFormMain: construction

TFormMain::TFormMain(QWidget* Parent)
    : QWidget(Parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("FormMain"));
    setWindowTitle(QStringLiteral("Tintora"));
    setWindowIcon(LoadIcon(QStringLiteral("icons/tintora")));
    setFont(TintoraFont(11));
    // The size is fixed because the controls sit at absolute positions and do not follow a resize.
    // The window flags above accordingly leave out the maximize button.
    setFixedSize(577, 393);
    // Subtracting the window's own centre turns the screen's centre into a top left corner. On an
    // available area of 1920 by 1040 at the origin, the centre (959, 519) less (288, 196) gives
    // (671, 323). Without a primary screen the position is left to the system.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    // The controls come first: the tab order and the accessible names below use the pointers set
    // here.
    CreateControls();
    CreateRoomShortcuts();
    SetTabOrder();
    SetAccessibleNames();
    // The window repaints from the selection model and copies what it gives.
    FSelection.OnChange = [this] { ShowSelection(); };
    FSelection.OnCopy = [this](const std::string& Text) { CopyText(Text); };

    HelpMenu = new THelpMenu(this, BB_About);
    connect(BB_About, &QPushButton::clicked, HelpMenu, [this] { HelpMenu->BB_AboutClick(); });

    // Start-up: settings, then the spectrum and the start colour, then the two options.
    LoadSettings();
    // Needs the settings, since the pivot starts from SelectedColor, and the OnChange and OnCopy
    // handlers, since it ends in a full selection pass. With ColorToClipboard loaded as on, that
    // pass already copies the start colour.
    CreateSpectrumControls();
    CB_HideOnPick->setChecked(HideOnPick);
    CB_ColorToClipboard->setChecked(ColorToClipboard);
    ReopenRoomsAfterFirstFrame();
}

TFormMain::~TFormMain()
{
    // Nothing may reach the hub while the window is taken apart.
    for (TMainEdit* edit : findChildren<TMainEdit*>()) {
        // Losing the focus during destruction could otherwise commit a field through OnExit and
        // start a selection on controls that are half gone.
        edit->OnExit = nullptr;
        edit->OnKeyDown = nullptr;
        edit->OnKeyPress = nullptr;
    }
    // Both directions are cut, the pivot's handler here and the model's OnSpectrum below, so
    // neither side can call the other during the teardown.
    if (FSpectrumPivot)
        FSpectrumPivot->SetOnColorSelect(nullptr);
    FSelection.OnChange = nullptr;
    FSelection.OnSpectrum = nullptr;
    FSelection.OnCopy = nullptr;
    // The controls point at the pivot: they go before it does.
    delete Spectrum;
    delete SpectrumBase;
    Spectrum = nullptr;
    SpectrumBase = nullptr;
    // Only a pointer to this very window is cleared; one that has since been set to another window
    // stays.
    if (FormMain == this)
        FormMain = nullptr;
}

void TFormMain::CreateControls()
{
    const QFont labelFont = TintoraFont(13);

    // The lambdas in this method create, name and place one kind of control each. Every control
    // gets a parent, so Qt deletes it together with the window and the members are plain pointers
    // without ownership.
    auto button = [this](const char* name, int x, int y, int w, int h, const QString& caption, const char* icon) {
        auto* b = new TMainButton(caption, this);
        b->setObjectName(QLatin1String(name));
        b->setGeometry(x, y, w, h);
        b->setIcon(LoadIcon(QLatin1String(icon)));
        b->setAutoDefault(false);
        return b;
    };
    BB_ColorScreen = button("BB_ColorScreen", 16, 8, 193, 25, QStringLiteral("Pick from Screen"), "icons/pick");
    BB_ColorDialog = button("BB_ColorDialog", 224, 8, 129, 25, QStringLiteral("Pick from Dialog"), "icons/dialog");
    BB_Settings = button("BB_Settings", 368, 8, 97, 25, QStringLiteral("Settings"), "icons/settings");
    BB_About = button("BB_About", 480, 8, 81, 25, QStringLiteral("Help"), "icons/help");
    connect(BB_ColorScreen, &QPushButton::clicked, this, &TFormMain::BB_ColorScreenClick);
    BB_ColorScreen->setToolTip(QStringLiteral("Pick a color from the screen (Ctrl+P)"));
    auto* pick = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_P), this);
    pick->setObjectName(QStringLiteral("SC_PickFromScreen"));
    pick->setContext(Qt::WindowShortcut);
    // Connected to PickShortcut and not to the click handler, because a shortcut does not move the
    // focus as a mouse click can, and an edited field has to be left before the pick.
    connect(pick, &QShortcut::activated, this, &TFormMain::PickShortcut);
    connect(BB_ColorDialog, &QPushButton::clicked, this, &TFormMain::BB_ColorDialogClick);
    connect(BB_Settings, &QPushButton::clicked, this, &TFormMain::BB_SettingsClick);

    auto checkBox = [this](const char* name, int x, int y, int w, int h, const QString& caption) {
        auto* c = new QCheckBox(caption, this);
        c->setObjectName(QLatin1String(name));
        c->setGeometry(x, y, w, h);
        return c;
    };
    CB_HideOnPick =
        checkBox("CB_HideOnPick", 16, 40, 265, 17, QStringLiteral("Hide this window when picking color from screen"));
    CB_ColorToClipboard = checkBox("CB_ColorToClipboard", 288, 40, 281, 17,
                                   QStringLiteral("Automatically place selected color into clipboard"));
    // toggled, not clicked: a state set by the program runs the handler too, and the handlers
    // only store the state just set.
    connect(CB_HideOnPick, &QCheckBox::toggled, this, &TFormMain::CB_HideOnPickClick);
    connect(CB_ColorToClipboard, &QCheckBox::toggled, this, &TFormMain::CB_ColorToClipboardClick);

    auto panel = [this](QWidget* parent, const char* name, int x, int y, int w, int h) {
        auto* p = new TMainPanel(parent);
        // A null name leaves the panel without an object name. The position is relative to the
        // given parent, which matters for the two swatches inside Panel_Colors.
        if (name)
            p->setObjectName(QLatin1String(name));
        p->setGeometry(x, y, w, h);
        return p;
    };
    Panel_Spectrum = panel(this, "Panel_Spectrum", 16, 64, 313, 313);
    Panel_Base = panel(this, "Panel_Base", 344, 64, 33, 313);
    for (TMainPanel* host : {Panel_Spectrum, Panel_Base}) {
        host->setFrameStyle(QFrame::Box | QFrame::Plain);
        // The frame takes one pixel on each side, so a panel of 313 by 313 leaves 311 by 311 for
        // the spectrum control, and the base bar gets 31 by 311.
        host->setLineWidth(1);
        auto* layout = new QVBoxLayout(host); // the hosted control fills the client area
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
    }
    Panel_Colors = panel(this, "Panel_Colors", 392, 64, 169, 49);
    Panel_Colors->SetFlatBevel(true);
    // The two swatches fill Panel_Colors except for a margin of 2 on each side: A covers x 2 to 82
    // and B x 83 to 166, which leaves 2 of the 169 pixels, and the height is 2 + 45 + 2 = 49.
    Panel_ColorA = panel(Panel_Colors, "Panel_ColorA", 2 + 0, 2 + 0, 81, 45);
    Panel_ColorB = panel(Panel_Colors, "Panel_ColorB", 2 + 81, 2 + 0, 84, 45);
    for (TMainPanel* swatch : {Panel_ColorA, Panel_ColorB})
        swatch->setCursor(Qt::PointingHandCursor);
    // The button is ignored, so a right press activates the swatch just as a left one does. The
    // context menu below counts on that.
    Panel_ColorA->OnMouseDown = [this](Qt::MouseButton) { Panel_ColorAMouseDown(); };
    Panel_ColorB->OnMouseDown = [this](Qt::MouseButton) { Panel_ColorBMouseDown(); };
    // The menu follows the press, which has made the swatch active and selected its colour.
    Panel_ColorA->OnContextMenu = [this](const QPoint& at) { ShowSwatchMenu(Panel_ColorA, at); };
    Panel_ColorB->OnContextMenu = [this](const QPoint& at) { ShowSwatchMenu(Panel_ColorB, at); };

    auto label = [this, &labelFont](const QString& text, int x, int y) {
        auto* l = new QLabel(text, this);
        l->setFont(labelFont);
        l->adjustSize();
        l->move(x, y);
        return l;
    };
    // The label font is captured by reference, which is fine because these helpers are used only
    // inside this method. Handlers that outlive it have to capture by value.
    auto edit = [this, &labelFont](const char* name, int x, int y, int w, int maxLength, bool numbersOnly) {
        auto* e = new TMainEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setFont(labelFont);
        e->setGeometry(x, y, w, 24);
        e->SetMaxLength(maxLength);
        e->SetNumbersOnly(numbersOnly);
        return e;
    };
    // Three characters hold the largest value of every model, 255, 360 or 100, but also 999, so
    // the limit does not replace the clamping at the commit.
    auto numeric = [&edit](const char* name, int x, int y) { return edit(name, x, y, 41, 3, true); };

    const QString percent = QStringLiteral("%");
    const QString degree = QString(QChar(0x00B0));

    Edit_RGB_R = numeric("Edit_RGB_R", 424, 137);
    Edit_RGB_G = numeric("Edit_RGB_G", 424, 160);
    Edit_RGB_B = numeric("Edit_RGB_B", 424, 183);
    label(QStringLiteral("R:"), 408, 140);
    label(QStringLiteral("G:"), 408, 163);
    label(QStringLiteral("B:"), 408, 186);

    Edit_CMYK_C = numeric("Edit_CMYK_C", 504, 122);
    Edit_CMYK_M = numeric("Edit_CMYK_M", 504, 145);
    Edit_CMYK_Y = numeric("Edit_CMYK_Y", 504, 168);
    Edit_CMYK_K = numeric("Edit_CMYK_K", 504, 191);
    label(QStringLiteral("C:"), 488, 125);
    label(QStringLiteral("M:"), 488, 148);
    label(QStringLiteral("Y:"), 488, 171);
    label(QStringLiteral("K:"), 488, 194);
    for (int y : {125, 148, 171, 194})
        label(percent, 549, y);

    Edit_HSV_H = numeric("Edit_HSV_H", 424, 225);
    Edit_HSV_S = numeric("Edit_HSV_S", 424, 248);
    Edit_HSV_V = numeric("Edit_HSV_V", 424, 271);
    label(QStringLiteral("H:"), 408, 228);
    label(QStringLiteral("S:"), 408, 251);
    label(QStringLiteral("V:"), 408, 275);
    label(degree, 469, 228);
    label(percent, 469, 251);
    label(percent, 469, 274);

    Edit_HLS_H = numeric("Edit_HLS_H", 504, 225);
    Edit_HLS_L = numeric("Edit_HLS_L", 504, 248);
    Edit_HLS_S = numeric("Edit_HLS_S", 504, 271);
    label(QStringLiteral("H:"), 488, 228);
    label(QStringLiteral("L:"), 488, 251);
    label(QStringLiteral("S:"), 488, 274);
    label(degree, 549, 228);
    label(percent, 549, 251);
    label(percent, 549, 274);

    // Seven characters hold "#" and six hex digits, six hold the digits alone, and 13 hold "255,
    // 255, 255" with a space after each comma.
    Edit_WebHex = edit("Edit_WebHex", 456, 304, 89, 7, false);
    Edit_Hex = edit("Edit_Hex", 456, 328, 89, 6, false);
    Edit_CSS = edit("Edit_CSS", 456, 352, 89, 13, false);
    label(QStringLiteral("HTML:"), 406, 307);
    label(QStringLiteral("Hex:"), 417, 331);
    label(QStringLiteral("R,G,B:"), 407, 355);

    // Each group shares one exit handler and one commit, since its fields describe a colour only
    // together. The edit pointer is captured by value because the handler runs long after the loop
    // variable is gone; the key handler needs it to step the right field.
    for (TMainEdit* e : {Edit_RGB_R, Edit_RGB_G, Edit_RGB_B}) {
        e->OnExit = [this] { Edit_RGB_Exit(); };
        e->OnKeyDown = [this, e](int& key) { NumericKeyDown(e, key, TFieldGroup::RGB); };
    }
    for (TMainEdit* e : {Edit_HLS_H, Edit_HLS_L, Edit_HLS_S}) {
        e->OnExit = [this] { Edit_HLS_Exit(); };
        e->OnKeyDown = [this, e](int& key) { NumericKeyDown(e, key, TFieldGroup::HLS); };
    }
    for (TMainEdit* e : {Edit_HSV_H, Edit_HSV_S, Edit_HSV_V}) {
        e->OnExit = [this] { Edit_HSV_Exit(); };
        e->OnKeyDown = [this, e](int& key) { NumericKeyDown(e, key, TFieldGroup::HSV); };
    }
    for (TMainEdit* e : {Edit_CMYK_C, Edit_CMYK_M, Edit_CMYK_Y, Edit_CMYK_K}) {
        e->OnExit = [this] { Edit_CMYK_Exit(); };
        e->OnKeyDown = [this, e](int& key) { NumericKeyDown(e, key, TFieldGroup::CMYK); };
    }
    Edit_WebHex->OnExit = [this] { Edit_WebHexExit(); };
    // The text fields get a key press handler with Enter and Escape only. They have no stepping,
    // as their contents are not single numbers.
    Edit_WebHex->OnKeyPress = [this](int& key) { TextKeyPress(key, TFieldGroup::WebHex); };
    Edit_Hex->OnExit = [this] { Edit_HexExit(); };
    Edit_Hex->OnKeyPress = [this](int& key) { TextKeyPress(key, TFieldGroup::Hex); };
    Edit_CSS->OnExit = [this] { Edit_CSSExit(); };
    Edit_CSS->OnKeyPress = [this](int& key) { TextKeyPress(key, TFieldGroup::CSS); };

    auto radio = [this](const char* name, int x, int y) {
        auto* r = new QRadioButton(this);
        r->setObjectName(QLatin1String(name));
        r->setGeometry(x, y, 15, 17);
        return r;
    };
    RB_Base_H = radio("RB_Base_H", 391, 228);
    RB_Base_S = radio("RB_Base_S", 391, 251);
    RB_Base_V = radio("RB_Base_V", 391, 275);
    // An exclusive group of their own: left to Qt's automatic grouping, the three would share
    // their group with every radio button among the window's descendants, the settings
    // dialog's included, and a click on the checked one would uncheck it once the dialog has
    // shown a checked format.
    auto* baseGroup = new QButtonGroup(this);
    for (QRadioButton* r : {RB_Base_H, RB_Base_S, RB_Base_V})
        baseGroup->addButton(r);
    // Checked before the handlers are connected. The handler would call SetBase on the pivot,
    // which does not exist until CreateSpectrumControls has run.
    RB_Base_H->setChecked(true);
    // Only the button that becomes checked acts; checking the current base again does nothing.
    connect(RB_Base_H, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            RB_Base_HClick();
    });
    connect(RB_Base_S, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            RB_Base_SClick();
    });
    connect(RB_Base_V, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            RB_Base_VClick();
    });
}

void TFormMain::SetTabOrder()
{
    // Follows the groups of fields rather than plain position: Edit_CSS comes last, after the
    // panels, although it lies right below Edit_Hex. A new control has to be entered here to get a
    // defined place.
    const QList<QWidget*> order = {
        BB_ColorScreen, BB_ColorDialog, BB_Settings, BB_About,    CB_HideOnPick,  CB_ColorToClipboard, Edit_RGB_R,
        Edit_RGB_G,     Edit_RGB_B,     RB_Base_H,   RB_Base_S,   RB_Base_V,      Edit_HSV_H,          Edit_HSV_S,
        Edit_HSV_V,     Edit_CMYK_C,    Edit_CMYK_M, Edit_CMYK_Y, Edit_CMYK_K,    Edit_HLS_H,          Edit_HLS_L,
        Edit_HLS_S,     Edit_WebHex,    Edit_Hex,    Panel_Base,  Panel_Spectrum, Panel_Colors,        Edit_CSS};
    // Each call places one widget directly after its predecessor, so the pairs have to be linked
    // from front to back. The 28 widgets take 27 calls.
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

void TFormMain::CreateSpectrumControls()
{
    // The pivot is made first because both controls keep a plain pointer to it. The window owns it
    // through the unique_ptr, while the controls belong to their panels; that is why the
    // destructor deletes the controls by hand before the members go.
    FSpectrumPivot = std::make_unique<TSpectrumPivot>();
    // No listeners and no handler yet: this only stores the start colour.
    FSpectrumPivot->SetColor(ColorToHSV(SelectedColor));
    FSpectrumPivot->SetBase(ctbH);

    Spectrum = new TSpectrum(Panel_Spectrum);
    Spectrum->setObjectName(QStringLiteral("Spectrum"));
    Spectrum->SetPivot(FSpectrumPivot.get());
    Panel_Spectrum->layout()->addWidget(Spectrum);
    Spectrum->setGeometry(Panel_Spectrum->contentsRect()); // its size at once, not when first shown

    SpectrumBase = new TSpectrumBase(Panel_Base);
    SpectrumBase->setObjectName(QStringLiteral("SpectrumBase"));
    SpectrumBase->SetPivot(FSpectrumPivot.get());
    Panel_Base->layout()->addWidget(SpectrumBase);
    SpectrumBase->setGeometry(Panel_Base->contentsRect());

    // These two handlers close the circle between model and pivot. A colour from the model goes to
    // SetColor, the pivot answers through SelectColorSpectrum, and that pass runs with
    // UpdateSpectrum false. It therefore does not call OnSpectrum again, which ends the recursion
    // after one nested pass.
    FSpectrumPivot->SetOnColorSelect([this](const TColorHSV& HSV) { SelectColorSpectrum(HSV); });
    FSelection.OnSpectrum = [this](const TColorHSV& HSV) { FSpectrumPivot->SetColor(HSV); };
    // The pivot notifies in list order: the base bar first, then the field.
    FSpectrumPivot->Listeners().push_back(SpectrumBase);
    FSpectrumPivot->Listeners().push_back(Spectrum);

    // The first full pass, possible only now that handlers and listeners are in place. It fills
    // the notation fields, gives the start colour to the active swatch and hands it to the
    // spectrum controls.
    SelectColor(FSpectrumPivot->Color());

    // Brings the radio buttons in line with the pivot's base. For ctbH the button is already
    // checked, so toggled does not fire; for another base its handler would set the same base once
    // more.
    switch (FSpectrumPivot->Base()) {
    case ctbH:
        RB_Base_H->setChecked(true);
        break;
    case ctbS:
        RB_Base_S->setChecked(true);
        break;
    case ctbV:
        RB_Base_V->setChecked(true);
        break;
    }
}

// ---------------------------------------------------------------------------------------------
// Settings and closing

void TFormMain::LoadSettings()
{
    // Whatever goes wrong while reading, start-up goes on with the values read so far.
    try {
        LoadSettingsFile();
    } catch (...) {
    }
}

// Failures are not caught here but passed to the caller; closeEvent turns them into a warning.
// Until a contrast window has been made, ContrastPanelOpen keeps the value it had, so a state
// loaded from the settings is not lost.
void TFormMain::SaveSettings()
{
    // The contrast window is remembered open or closed once it has been made.
    if (FContrastWindow)
        ContrastPanelOpen = FContrastWindow->isVisible();
    SaveSettingsFile();
}

void TFormMain::closeEvent(QCloseEvent* Event)
{
    // A request to close during a screen pick ends the pick as a cancel; the window closes as
    // soon as the pick is over (PickColorFromScreen).
    if (FPicking) {
        // The request is remembered because the event itself is ignored. Closing the screen form
        // only starts the end of the pick; the window has to survive until the code that waits for
        // the pick has returned.
        FCloseRequested = true;
        if (FormScreen && FormScreen->isVisible())
            FormScreen->close();
        Event->ignore();
        return;
    }
    // No exception may leave an event handler, as Qt does not support throwing through its event
    // loop. The last handler catches what does not derive from std::exception and so has no text
    // of its own to show.
    try {
        SaveSettings();
    } catch (const std::exception& e) {
        MessageDlgWarning(QString::fromUtf8(e.what()));
    } catch (...) {
        MessageDlgWarning(QStringLiteral("The settings could not be saved."));
    }
    Event->accept(); // the window closes in every case
}

// ---------------------------------------------------------------------------------------------
// The selection hub and its ways in

void TFormMain::SelectColor(const TColorRGB& RGB, bool UpdateSpectrum) { FSelection.Select(RGB, UpdateSpectrum); }
void TFormMain::SelectColor(TColor AColor) { FSelection.Select(AColor); }
void TFormMain::SelectColor(const TColorHLS& HLS) { FSelection.Select(HLS); }
void TFormMain::SelectColor(const TColorHSV& HSV) { FSelection.Select(HSV); }
void TFormMain::SelectColor(const TColorCMYK& CMYK) { FSelection.Select(CMYK); }
// The one way in that does not report back to the spectrum, because the colour comes from there.
// Using SelectColor here would make the pivot and the model call each other again.
void TFormMain::SelectColorSpectrum(const TColorHSV& HSV) { FSelection.SelectFromSpectrum(HSV); }
// Leaves everything as it is: the colour, the swatches and the texts keep the values of the last
// selection.
void TFormMain::SelectColorCanceled() {}

// Runs once per pass, so twice for a selection from outside the spectrum. The nested pass paints
// last, and the fields end up with the colour as converted back from HSV. Only the active swatch
// is painted; code that changes the other one through SetSwatch has to paint its panel itself.
void TFormMain::ShowSelection()
{
    // The active swatch, the swatches' contrast, then every notation field.
    (FSelection.UsingColorA() ? Panel_ColorA : Panel_ColorB)->SetColor(SelectedColor);
    // Has to follow the swatch's new colour, since the contrast is computed from the colours of
    // the two panels.
    UpdateSwatchContrast();
    const TColorFieldTexts& t = FSelection.Texts();
    // Pairs each field with its text, so the order has no meaning but a missing entry would leave
    // a stale field. The texts go in through SetProgramText, which presents them as the program's
    // own and not as typed input.
    const std::pair<TMainEdit*, const std::string*> fields[] = {
        {Edit_RGB_R, &t.RGB_R},   {Edit_RGB_G, &t.RGB_G},   {Edit_RGB_B, &t.RGB_B},   {Edit_HLS_H, &t.HLS_H},
        {Edit_HLS_L, &t.HLS_L},   {Edit_HLS_S, &t.HLS_S},   {Edit_HSV_H, &t.HSV_H},   {Edit_HSV_S, &t.HSV_S},
        {Edit_HSV_V, &t.HSV_V},   {Edit_CMYK_C, &t.CMYK_C}, {Edit_CMYK_M, &t.CMYK_M}, {Edit_CMYK_Y, &t.CMYK_Y},
        {Edit_CMYK_K, &t.CMYK_K}, {Edit_WebHex, &t.WebHex}, {Edit_Hex, &t.Hex},       {Edit_CSS, &t.CSS}};
    for (const auto& [edit, text] : fields)
        edit->SetProgramText(Utf8(*text));
    UpdateRooms();
}

// Copies on request, whatever the ColorToClipboard option says; the option only governs the copy
// at the end of a selection pass.
void TFormMain::CopyColorToClipboard() { CopyText(FSelection.ClipboardCopyText()); }

void TFormMain::CopyText(const std::string& Text)
{
    const QString text = Utf8(Text);
    // A selection copies twice (its outer and nested pass, the same text): the clipboard service
    // leaves the text that this program already offers as it is.
    CopyToClipboard(text);
    // Counts requests rather than real changes of the clipboard. A selection from outside the
    // spectrum with the option on therefore adds 2 and emits ColorCopied twice with the same text.
    ++FClipboardWriteCount;
    emit ColorCopied(text);
}

// ---------------------------------------------------------------------------------------------
// Commits of the notation fields: the texts as typed go to the selection model

TColorFieldTexts TFormMain::TypedTexts() const
{
    // All sixteen texts are gathered whatever the group; Commit picks out the ones it needs. They
    // are read from the widgets and not from the model, whose texts do not contain what was typed.
    TColorFieldTexts t;
    t.RGB_R = Utf8(Edit_RGB_R->text());
    t.RGB_G = Utf8(Edit_RGB_G->text());
    t.RGB_B = Utf8(Edit_RGB_B->text());
    t.HLS_H = Utf8(Edit_HLS_H->text());
    t.HLS_L = Utf8(Edit_HLS_L->text());
    t.HLS_S = Utf8(Edit_HLS_S->text());
    t.HSV_H = Utf8(Edit_HSV_H->text());
    t.HSV_S = Utf8(Edit_HSV_S->text());
    t.HSV_V = Utf8(Edit_HSV_V->text());
    t.CMYK_C = Utf8(Edit_CMYK_C->text());
    t.CMYK_M = Utf8(Edit_CMYK_M->text());
    t.CMYK_Y = Utf8(Edit_CMYK_Y->text());
    t.CMYK_K = Utf8(Edit_CMYK_K->text());
    t.WebHex = Utf8(Edit_WebHex->text());
    t.Hex = Utf8(Edit_Hex->text());
    t.CSS = Utf8(Edit_CSS->text());
    return t;
}

// A commit always ends in a selection, of the new colour or of the old one if the texts do not
// parse. Either way ShowSelection then rewrites all fields, so a typed 300 for red turns into 255
// and the other notations follow.
void TFormMain::Apply(TFieldGroup Group) { FSelection.Commit(Group, TypedTexts()); }

void TFormMain::RevertColor() { FSelection.Revert(); }

namespace {
// One edited field is enough to commit its whole group, as the unchanged neighbours supply the
// remaining components.
bool AnyEdited(std::initializer_list<const TMainEdit*> Group)
{
    for (const TMainEdit* e : Group)
        if (e->Edited())
            return true;
    return false;
}
} // namespace

// Moving through the fields without typing must not commit them. The texts are rounded, so reading
// them back could shift the colour and would also start a needless selection, with a copy if that
// option is on.
void TFormMain::Edit_RGB_Exit()
{
    if (AnyEdited({Edit_RGB_R, Edit_RGB_G, Edit_RGB_B}))
        Apply(TFieldGroup::RGB);
}

// Shows why the edited check matters: RGB 1, 1, 1 has a lightness of 1/255, about 0.39 percent,
// which no whole percentage expresses. Committing the untouched texts would give another colour.
void TFormMain::Edit_HLS_Exit()
{
    if (AnyEdited({Edit_HLS_H, Edit_HLS_L, Edit_HLS_S}))
        Apply(TFieldGroup::HLS);
}

void TFormMain::Edit_HSV_Exit()
{
    if (AnyEdited({Edit_HSV_H, Edit_HSV_S, Edit_HSV_V}))
        Apply(TFieldGroup::HSV);
}

void TFormMain::Edit_CMYK_Exit()
{
    if (AnyEdited({Edit_CMYK_C, Edit_CMYK_M, Edit_CMYK_Y, Edit_CMYK_K}))
        Apply(TFieldGroup::CMYK);
}

void TFormMain::Edit_WebHexExit()
{
    if (Edit_WebHex->Edited())
        Apply(TFieldGroup::WebHex);
}

void TFormMain::Edit_HexExit()
{
    if (Edit_Hex->Edited())
        Apply(TFieldGroup::Hex);
}

void TFormMain::Edit_CSSExit()
{
    if (Edit_CSS->Edited())
        Apply(TFieldGroup::CSS);
}

// Changes the text of this one field only. From "255" a step up shows "256", and the next commit
// brings it back to 255. An empty or unreadable text returns false and stays as it is.
bool TFormMain::StepEditValue(TMainEdit* Edit, bool Up)
{
    std::string stepped;
    if (!TColorSelection::Step(Utf8(Edit->text()), Up, stepped))
        return false;
    // Written with setText and not SetProgramText, because the stepped number is still uncommitted
    // input.
    Edit->setText(Utf8(stepped));
    return true;
}

void TFormMain::NumericKeyDown(TMainEdit* Edit, int& Key, TFieldGroup Group)
{
    switch (Key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter commits without asking whether a text was edited, unlike the exit handlers. The
        // key is left unchanged.
        Apply(Group);
        break;
    case Qt::Key_Escape:
        RevertColor();
        break;
    case Qt::Key_Up:
    case Qt::Key_Down:
        // A zero marks the key as used. When the text cannot be stepped, the key stays as it came.
        if (StepEditValue(Edit, Key == Qt::Key_Up))
            Key = 0;
        break;
    default:
        break;
    }
}

void TFormMain::TextKeyPress(int& Key, TFieldGroup Group)
{
    // Same meaning as in NumericKeyDown, but compared with the key press codes of TMainEdit
    // instead of Qt's key codes. Any other key passes unchanged.
    if (Key == TMainEdit::KeyEnter)
        Apply(Group);
    else if (Key == TMainEdit::KeyEscape)
        RevertColor();
}

// ---------------------------------------------------------------------------------------------
// Buttons, options, base selectors and swatches

void TFormMain::BB_ColorScreenClick() { PickColorFromScreen(); }

void TFormMain::PickShortcut()
{
    // The shortcut is an object of its own and would still fire while the button is disabled, so
    // the button's state is checked here.
    if (!BB_ColorScreen->isEnabled())
        return;
    // As a click on the button would: the focus moves to it, so a field being edited is left
    // (and committed when its text changed) before the pick starts.
    BB_ColorScreen->setFocus(Qt::ShortcutFocusReason);
    BB_ColorScreenClick();
}

QMenu* TFormMain::ShowSwatchMenu(TMainPanel* Swatch, const QPoint& GlobalPos)
{
    const TColor color = Swatch->Color();
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("PM_Swatch"));
    // A new menu is built for each request and deletes itself on closing, so the returned pointer
    // is good only until then.
    menu->setAttribute(Qt::WA_DeleteOnClose);

    // Copy as: each item shows the text it copies; copying changes nothing else.
    QMenu* copyAs = menu->addMenu(QStringLiteral("Copy as"));
    copyAs->setObjectName(QStringLiteral("MI_CopyAs"));
    // Built from the swatch's own colour instead of the model's current texts, so the items fit
    // the swatch the menu was opened on.
    const TColorFieldTexts fields = SelectedFieldTexts(color, WebColorWithHash);
    for (const TNotationInfo& n : Notations) {
        const QString text = Utf8(NotationText(n.Notation, color, fields));
        // The text, and the notation's name in the shortcut column; "&" shows as itself.
        QString label = text;
        label.replace(QLatin1Char('&'), QStringLiteral("&&"));
        QAction* item = copyAs->addAction(label + QLatin1Char('\t') + QLatin1String(n.Caption));
        item->setObjectName(QStringLiteral("MI_CopyAs_") + QLatin1String(n.Name));
        item->setData(text);
        // The text is captured by value, as the item is triggered after the loop has ended.
        // Calling CopyToClipboard directly bypasses CopyText, so neither the write counter nor
        // ColorCopied reacts.
        connect(item, &QAction::triggered, this, [text] { CopyToClipboard(text); });
    }

    QMenu* recent = menu->addMenu(QStringLiteral("Recent Colors"));
    recent->setObjectName(QStringLiteral("MI_RecentColors"));
    const std::vector<TColor> colors = FRecentColors.Colors();
    // With no colours yet, the submenu stays visible but cannot be opened.
    recent->setEnabled(!colors.empty());
    int index = 0;
    for (TColor c : colors) {
        QPixmap icon(16, 16);
        icon.fill(ToQColor(c));
        {
            // The block ends the painter before the pixmap is handed to QIcon. A pen one pixel
            // wide draws a rectangle of 15 by 15 over the pixels 0 to 15, which is the full edge
            // of the 16 by 16 icon.
            QPainter p(&icon);
            p.setPen(QColor(0x80, 0x80, 0x80));
            p.drawRect(0, 0, 15, 15);
        }
        QAction* item = recent->addAction(QIcon(icon), Utf8(ColorToHTML(c, true)));
        item->setObjectName(QStringLiteral("MI_Recent_%1").arg(index++));
        item->setData(Utf8(ColorToHTML(c, true)));
        connect(item, &QAction::triggered, this, [this, c] { SelectRecentColor(c); });
    }
    AddRoomMenuItems(menu, Swatch, fields);
    // Returns at once instead of waiting for a choice; the connected handlers act later.
    menu->popup(GlobalPos);
    return menu;
}

void TFormMain::SelectRecentColor(TColor Color)
{
    SelectColor(Color);
    // Read back after the selection, so the list gets the colour as the nested HSV pass has stored
    // it, which need not be the exact value passed in.
    FRecentColors.Add(SelectedColor);
}

QColorDialog* TFormMain::ColorDialog()
{
    // Made on first use and then kept as a child of the window, so later calls return the same
    // dialog.
    if (!FColorDialog) {
        FColorDialog = new QColorDialog(this);
        FColorDialog->setObjectName(QStringLiteral("ColorDialog"));
    }
    return FColorDialog;
}

void TFormMain::BB_ColorDialogClick()
{
    // The dialog starts from swatch A, whichever swatch is active.
    QColorDialog* dialog = ColorDialog();
    dialog->setCurrentColor(ToQColor(Panel_ColorA->Color()));
    if (dialog->exec() == QDialog::Accepted) {
        // The result goes to the active swatch. With B active, the dialog opens on A's colour and
        // accepting it changes B. Cancelling leaves both the selection and the recent colours
        // untouched.
        SelectColor(FromQColor(dialog->selectedColor()));
        FRecentColors.Add(SelectedColor);
    }
}

void TFormMain::BB_SettingsClick()
{
    if (FormSettings)
        FormSettings->exec();
    // Runs however the dialog was closed. Applying the same option again leaves the text with the
    // same form, so no check for a change is needed.
    UpdateWebHexHash();
}

void TFormMain::UpdateWebHexHash()
{
    // A text nobody edited stays the program's own: the "#" alone does not make it an edit.
    if (Edit_WebHex->Edited()) {
        // Only the "#" of the typed text is adapted; the digits wait for their commit. The model's
        // text is not touched in this branch, as the next pass rewrites it with the current
        // option.
        Edit_WebHex->setText(Utf8(SetHTMLHash(Utf8(Edit_WebHex->text()), WebColorWithHash)));
    } else {
        // The model is updated first and the field then takes its text, so both agree and a
        // clipboard text built from the model has the new form too.
        FSelection.UpdateWebHexHash();
        Edit_WebHex->SetProgramText(Utf8(FSelection.Texts().WebHex));
    }
}

void TFormMain::CB_HideOnPickClick() { HideOnPick = CB_HideOnPick->isChecked(); }
// Takes effect with the next selection pass; switching the option on does not copy the current
// colour.
void TFormMain::CB_ColorToClipboardClick() { ColorToClipboard = CB_ColorToClipboard->isChecked(); }

// Called only for the button that was switched on. The one switched off also emits toggled, but
// its lambda ignores that, so a change of base calls SetBase once.
void TFormMain::RB_Base_HClick() { FSpectrumPivot->SetBase(ctbH); }
void TFormMain::RB_Base_SClick() { FSpectrumPivot->SetBase(ctbS); }
void TFormMain::RB_Base_VClick() { FSpectrumPivot->SetBase(ctbV); }

// Pressing the swatch that is already active still runs a full selection of its colour, which
// discards uncommitted texts and copies again if the option is on.
void TFormMain::Panel_ColorAMouseDown() { FSelection.ActivateSwatch(true); }

void TFormMain::Panel_ColorBMouseDown() { FSelection.ActivateSwatch(false); }

// ---------------------------------------------------------------------------------------------
// Assistive technology

void TFormMain::SetAccessibleNames()
{
    InstallSwatchAccessibility();

    // Each field is named by its group and component, as the labels beside it say.
    const QString bytes = QStringLiteral("0 to 255");
    const QString degrees = QStringLiteral("0 to 360 degrees");
    const QString percent = QStringLiteral("0 to 100 percent");
    // One row per control keeps name and description together. The ranges in the descriptions have
    // to stay in step with the clamping of the colour models.
    const struct {
        QWidget* Control;
        const char* Name;
        QString Description;
    } names[] = {
        {Edit_RGB_R, "RGB red", bytes},
        {Edit_RGB_G, "RGB green", bytes},
        {Edit_RGB_B, "RGB blue", bytes},
        {Edit_HLS_H, "HLS hue", degrees},
        {Edit_HLS_L, "HLS lightness", percent},
        {Edit_HLS_S, "HLS saturation", percent},
        {Edit_HSV_H, "HSV hue", degrees},
        {Edit_HSV_S, "HSV saturation", percent},
        {Edit_HSV_V, "HSV value", percent},
        {Edit_CMYK_C, "CMYK cyan", percent},
        {Edit_CMYK_M, "CMYK magenta", percent},
        {Edit_CMYK_Y, "CMYK yellow", percent},
        {Edit_CMYK_K, "CMYK black", percent},
        {Edit_WebHex, "HTML", QStringLiteral("Six hex digits, red first")},
        {Edit_Hex, "Hex", QStringLiteral("Six hex digits, blue first")},
        {Edit_CSS, "R,G,B", QStringLiteral("Red, green and blue, 0 to 255 each, separated by commas")},
        {RB_Base_H, "Base hue", QStringLiteral("The base bar shows hue")},
        {RB_Base_S, "Base saturation", QStringLiteral("The base bar shows saturation")},
        {RB_Base_V, "Base value", QStringLiteral("The base bar shows value")},
        {Panel_ColorA, "Color A", QString()},
        {Panel_ColorB, "Color B", QString()},
    };
    for (const auto& n : names) {
        n.Control->setAccessibleName(QLatin1String(n.Name));
        // The two swatches pass an empty description and get none here, since theirs depends on
        // the current colours and is produced when asked for.
        if (!n.Description.isEmpty())
            n.Control->setAccessibleDescription(n.Description);
    }
    // The buttons and check boxes are named by their captions.
}

void TFormMain::UpdateSwatchContrast()
{
    const QString text = Utf8(ContrastText(Panel_ColorA->Color(), Panel_ColorB->Color()));
    for (TMainPanel* swatch : {Panel_ColorA, Panel_ColorB}) {
        // The comparison is true for A when UsingColorA is true and for B when it is false, so
        // exactly one of the two panels is marked active.
        swatch->SetActive((swatch == Panel_ColorA) == UsingColorA);
        // Set only on a real change, because each setToolTip sends the widget a change event and
        // this runs in every pass.
        if (swatch->toolTip() != text)
            swatch->setToolTip(text);
        // The description is read from the swatch when asked for (SwatchDescription); a listening
        // assistive technology is told when it changes.
        if (QAccessible::isActive()) {
            const QString description = SwatchDescription(swatch);
            // The last announced text is kept on the swatch itself, so the two passes of one
            // selection do not announce the same description twice. Before the first announcement
            // the property reads as an empty string, and a description that is not empty is
            // reported.
            if (swatch->property("announcedDescription").toString() != description) {
                swatch->setProperty("announcedDescription", description);
                QAccessibleEvent event(swatch, QAccessible::DescriptionChanged);
                QAccessible::updateAccessibility(&event);
            }
        }
    }
}
