// The settings dialog (see SettingsForm.h): its controls, each bound to a settings value.
#include "mainwindow/SettingsForm.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QRadioButton>
#include <QShowEvent>
#include <QToolButton>

#include "mainwindow/SettingsMorePage.h"
#include "settings/Settings.h"
#include "util/MyFunctions.h"

TFormSettings* FormSettings = nullptr;

namespace {
template <class T> T* MakeControl(QWidget* parent, const char* name, const QString& caption, int x, int y, int w, int h)
{
    auto* control = new T(caption, parent);
    control->setObjectName(QString::fromLatin1(name));
    control->setGeometry(x, y, w, h);
    return control;
}
} // namespace

TFormSettings::TFormSettings(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("FormSettings"));
    setWindowTitle(tr("Settings"));
    setFont(TintoraFont(11));
    setFixedSize(305, 225);

    GB_ColorFormat =
        MakeControl<QGroupBox>(this, "GB_ColorFormat", tr("Color format to copy into clipboard:"), 16, 16, 273, 161);
    auto radio = [this](const char* name, const QString& caption, int x, int y) {
        return MakeControl<QRadioButton>(GB_ColorFormat, name, caption, x, y, 120, 17);
    };
    // Created in tab order.
    RB_ColorFormat_HTML = radio("RB_ColorFormat_HTML", QStringLiteral("HTML"), 24, 32);
    RB_ColorFormat_HTML_Hash = radio("RB_ColorFormat_HTML_Hash", tr("HTML with #"), 24, 56);
    RB_ColorFormat_Hex_Dollar = radio("RB_ColorFormat_Hex_Dollar", tr("HEX with $"), 24, 80);
    RB_ColorFormat_Hex_ZeroX = radio("RB_ColorFormat_Hex_ZeroX", tr("HEX with 0x"), 24, 104);
    RB_ColorFormat_RGB_Comma = radio("RB_ColorFormat_RGB_Comma", QStringLiteral("R,G,B"), 24, 128);
    RB_ColorFormat_HSV_Comma = radio("RB_ColorFormat_HSV_Comma", QStringLiteral("H,S,V"), 144, 32);
    RB_ColorFormat_HLS_Comma = radio("RB_ColorFormat_HLS_Comma", QStringLiteral("H,L,S"), 144, 56);
    RB_ColorFormat_CMYK_Comma = radio("RB_ColorFormat_CMYK_Comma", QStringLiteral("C,M,Y,K"), 144, 80);
    RB_ColorFormat_RGB_Bracket = radio("RB_ColorFormat_RGB_Bracket", QStringLiteral("rgb(x,x,x)"), 144, 104);
    RB_ColorFormat_RGBA_Bracket = radio("RB_ColorFormat_RGBA_Bracket", QStringLiteral("rgba(x,x,x,1)"), 144, 128);

    CB_WebColorWithHash = MakeControl<QCheckBox>(this, "CB_WebColorWithHash",
                                                 tr("Display HTML color with hash symbol (#)"), 40, 192, 265, 17);

    // The way to the settings beyond this page, last in the tab order.
    BB_More = new QToolButton(this);
    BB_More->setObjectName(QStringLiteral("BB_More"));
    BB_More->setText(QStringLiteral("\u2026"));
    BB_More->setGeometry(12, 189, 22, 22);
    BB_More->setFocusPolicy(Qt::StrongFocus);
    BB_More->setAccessibleName(tr("More…"));
    BB_More->setAccessibleDescription(tr("The lens of the screen picker and your templates"));
    BB_More->setToolTip(tr("More…"));
    connect(BB_More, &QToolButton::clicked, this, [this] { BB_MoreClick(); });

    QWidget* const tabOrder[] = {RB_ColorFormat_HTML,         RB_ColorFormat_HTML_Hash,  RB_ColorFormat_Hex_Dollar,
                                 RB_ColorFormat_Hex_ZeroX,    RB_ColorFormat_RGB_Comma,  RB_ColorFormat_HSV_Comma,
                                 RB_ColorFormat_HLS_Comma,    RB_ColorFormat_CMYK_Comma, RB_ColorFormat_RGB_Bracket,
                                 RB_ColorFormat_RGBA_Bracket, CB_WebColorWithHash,       BB_More};
    for (std::size_t i = 1; i < std::size(tabOrder); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);

    FFormatButtons = {{{RB_ColorFormat_HTML, cfHTML},
                       {RB_ColorFormat_HTML_Hash, cfHTMLHash},
                       {RB_ColorFormat_Hex_Dollar, cfHexDollar},
                       {RB_ColorFormat_Hex_ZeroX, cfHexZeroX},
                       {RB_ColorFormat_RGB_Bracket, cfRGBBracket},
                       {RB_ColorFormat_RGBA_Bracket, cfRGBABracket},
                       {RB_ColorFormat_RGB_Comma, cfRGBComma},
                       {RB_ColorFormat_HSV_Comma, cfHSVComma},
                       {RB_ColorFormat_HLS_Comma, cfHLSComma},
                       {RB_ColorFormat_CMYK_Comma, cfCMYKComma}}};

    // A radio button's handler runs when it becomes checked, by a click or in code; the check
    // box's on every change of state. LoadFromSettings keeps them from storing while it runs.
    for (const TFormatButton& b : FFormatButtons) {
        connect(b.Button, &QRadioButton::toggled, this, [this](bool checked) {
            if (checked)
                RB_ColorFormat_Click();
        });
    }
    connect(CB_WebColorWithHash, &QCheckBox::toggled, this, [this] { CB_WebColorWithHashClick(); });

    // The form sees every key before the focused control.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
}

void TFormSettings::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    // Centred on the main window each time it is shown.
    CenterOnWindow(this, parentWidget());
    FormShow();
    // The keyboard starts on the format that is checked, so that Space there changes nothing
    // and a screen reader first names the format in use.
    for (const TFormatButton& b : FFormatButtons) {
        if (b.Button->isChecked()) {
            b.Button->setFocus(Qt::OtherFocusReason);
            break;
        }
    }
}

void TFormSettings::keyPressEvent(QKeyEvent* event)
{
    if (!FormKeyPress(event))
        QDialog::keyPressEvent(event);
}

bool TFormSettings::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && FormKeyPress(static_cast<QKeyEvent*>(event)))
        return true;
    return QDialog::eventFilter(watched, event);
}

void TFormSettings::FormShow() { LoadFromSettings(); }

// Enter accepts and Escape cancels; either way the dialog closes with every change already stored.
bool TFormSettings::FormKeyPress(QKeyEvent* event)
{
    if (event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier))
        return false;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        accept();
        return true;
    case Qt::Key_Escape:
        reject();
        return true;
    default:
        return false;
    }
}

void TFormSettings::RB_ColorFormat_Click() { StoreToSettings(); }

void TFormSettings::CB_WebColorWithHashClick() { StoreToSettings(); }

void TFormSettings::LoadFromSettings()
{
    FLoading = true;
    CB_WebColorWithHash->setChecked(WebColorWithHash);
    QRadioButton* shown = nullptr;
    for (const TFormatButton& b : FFormatButtons) {
        if (b.Code == ColorToClipboardFormat)
            shown = b.Button;
    }
    if (shown) {
        shown->setChecked(true);
    } else {
        // Codes without a format (0, 10, 12..255) copy as "HTML with #" and are stored as such.
        RB_ColorFormat_HTML_Hash->setChecked(true);
        ColorToClipboardFormat = cfHTMLHash;
    }
    FLoading = false;
}

void TFormSettings::StoreToSettings()
{
    if (FLoading)
        return;
    WebColorWithHash = CB_WebColorWithHash->isChecked();
    ColorToClipboardFormat = cfHTML;
    for (const TFormatButton& b : FFormatButtons) {
        if (b.Button->isChecked()) {
            ColorToClipboardFormat = b.Code;
            break;
        }
    }
}

void TFormSettings::BB_MoreClick()
{
    if (!FMore)
        FMore = new TFormSettingsMore(this);
    FMore->exec();
}
