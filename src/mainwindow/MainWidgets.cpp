// The main window's widget kit (see MainWidgets.h): the edits, the command buttons, the panels and
// swatches, the edits' plain style, and what assistive technology sees of a swatch.
#include "mainwindow/MainWidgets.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOption>
#include <QValidator>

#include "color/ColorFormats.h"
#include "color/ColorNames.h"
#include "util/Clipboard.h"

namespace {

// Refuses user edits that would make the text longer than the limit. QLineEdit applies a
// validator only to what the user types or pastes, so text set by the program may be longer.
class TMaxLengthValidator : public QValidator {
public:
    TMaxLengthValidator(int MaxLength, QObject* Parent) : QValidator(Parent), FMaxLength(MaxLength) {}
    State validate(QString& Input, int&) const override { return Input.size() > FMaxLength ? Invalid : Acceptable; }

private:
    int FMaxLength;
};

// The "Paste" item of a line edit's standard context menu: its text is the edit's own translated
// caption, a tab and the shortcut.
QAction* PasteAction(const QMenu* Menu)
{
    const QString caption = QLineEdit::tr("&Paste");
    for (QAction* action : Menu->actions()) {
        if (action->text().section(QLatin1Char('\t'), 0, 0) == caption)
            return action;
    }
    return nullptr;
}

QString Utf8(const std::string& Text) { return QString::fromUtf8(Text.data(), static_cast<qsizetype>(Text.size())); }

QColor ToQColor(TColor Color)
{
    const TColorRGBInt rgb = ColorToRGBInt(Color);
    return QColor(rgb.R, rgb.G, rgb.B);
}

// The application's style, except that an edit's panel is a plain fill with a one-pixel frame.
// The sixteen fields are repainted on every step of a drag in the spectrum, and the usual
// antialiased frame costs more than the rest of an edit's paint.
class TEditStyle : public QProxyStyle {
public:
    TEditStyle() : QProxyStyle(QApplication::style()->name()) {}

    void drawPrimitive(PrimitiveElement Element, const QStyleOption* Option, QPainter* Painter,
                       const QWidget* Widget) const override
    {
        if (Element != PE_PanelLineEdit && Element != PE_FrameLineEdit) {
            QProxyStyle::drawPrimitive(Element, Option, Painter, Widget);
            return;
        }
        if (Element == PE_PanelLineEdit)
            Painter->fillRect(Option->rect, Option->palette.base());
        const bool focused = Option->state.testFlag(State_HasFocus);
        Painter->setPen(Option->palette.color(focused ? QPalette::Highlight : QPalette::Dark));
        Painter->setBrush(Qt::NoBrush);
        Painter->drawRect(Option->rect.adjusted(0, 0, -1, -1));
    }

    int pixelMetric(PixelMetric Metric, const QStyleOption* Option, const QWidget* Widget) const override
    {
        return Metric == PM_DefaultFrameWidth ? 1 : QProxyStyle::pixelMetric(Metric, Option, Widget);
    }
};

// One instance for every edit; it lives as long as the application object.
QStyle* EditStyle()
{
    static QPointer<TEditStyle> style;
    if (!style) {
        style = new TEditStyle;
        style->setParent(qApp);
    }
    return style;
}

} // namespace

QString SwatchDescription(const TMainPanel* Panel)
{
    return Utf8(ColorToHTML(Panel->Color(), true)) + QStringLiteral(", ") + Utf8(ColorNameText(Panel->Color())) +
           (Panel->Active() ? QStringLiteral(", the active swatch. ") : QStringLiteral(", not the active swatch. ")) +
           Panel->toolTip();
}

namespace {

// A swatch as assistive technology sees it: a button named by the window (accessible name),
// whose value is its colour, whose description is SwatchDescription, which is checked while it
// is the active swatch, and whose press action makes it the active swatch.
class TSwatchAccessible : public QAccessibleWidget {
public:
    explicit TSwatchAccessible(TMainPanel* Panel) : QAccessibleWidget(Panel, QAccessible::Button) {}

    TMainPanel* Panel() const { return static_cast<TMainPanel*>(widget()); }

    QString text(QAccessible::Text T) const override
    {
        if (T == QAccessible::Value)
            return Utf8(ColorToHTML(Panel()->Color(), true));
        if (T == QAccessible::Description)
            return SwatchDescription(Panel());
        return QAccessibleWidget::text(T);
    }

    QAccessible::State state() const override
    {
        QAccessible::State st = QAccessibleWidget::state();
        st.checkable = true;
        st.checked = Panel()->Active();
        return st;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& Action) override
    {
        if (Action == pressAction() && Panel()->OnMouseDown)
            Panel()->OnMouseDown(Qt::LeftButton);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }
};

QAccessibleInterface* SwatchAccessibleFactory(const QString& ClassName, QObject* Object)
{
    if (ClassName == QLatin1String("TMainPanel"))
        if (auto* panel = qobject_cast<TMainPanel*>(Object); panel && panel->OnMouseDown)
            return new TSwatchAccessible(panel);
    return nullptr;
}

} // namespace

void InstallSwatchAccessibility()
{
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(SwatchAccessibleFactory);
        return true;
    }();
    (void)factoryInstalled;
}

// ---------------------------------------------------------------------------------------------
// TMainEdit

TMainEdit::TMainEdit(QWidget* Parent) : QLineEdit(Parent)
{
    setAlignment(Qt::AlignCenter);
    setStyle(EditStyle());
    setAttribute(Qt::WA_OpaquePaintEvent); // the panel covers every pixel
}

void TMainEdit::SetMaxLength(int Value)
{
    FMaxLength = Value;
    delete validator();
    setValidator(new TMaxLengthValidator(Value, this));
}

void TMainEdit::keyPressEvent(QKeyEvent* Event)
{
    if (OnKeyDown) {
        int key = Event->key();
        OnKeyDown(key);
        if (key == 0) {
            Event->accept();
            return;
        }
    }
    // The character the key produces; Enter and Escape count as 13 and 27 also when the
    // platform delivers them without text.
    int ch = 0;
    if (!Event->text().isEmpty())
        ch = Event->text().at(0).unicode();
    else if (Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter)
        ch = TMainEdit::KeyEnter;
    else if (Event->key() == Qt::Key_Escape)
        ch = TMainEdit::KeyEscape;
    if (ch != 0 && OnKeyPress) {
        OnKeyPress(ch);
        if (ch == 0) {
            Event->accept();
            return;
        }
    }
    if (Event->matches(QKeySequence::Paste)) {
        if (!isReadOnly())
            PasteText(ClipboardText());
        Event->accept();
        return;
    }
    if (FNumbersOnly && ch >= 0x20 && ch != 0x7F && (ch < '0' || ch > '9')) {
        Event->accept(); // a printable non-digit is refused
        return;
    }
    // Typing never makes the text longer than MaxLength. The validator alone does not hold
    // this once the program has set a longer text (a stepped "1000"): QLineEdit only reverts
    // an edit that turns acceptable text unacceptable. Shortcuts (Ctrl+V) are not typing.
    const bool shortcut = Event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (ch >= 0x20 && ch != 0x7F && !shortcut && !isReadOnly()) {
        const qsizetype after = text().size() - selectedText().size() + Event->text().size();
        if (after > FMaxLength && after > text().size()) {
            Event->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(Event);
}

void TMainEdit::PasteText(const QString& Text)
{
    // The first line only: a line copied from an editor or a terminal brings its line break.
    qsizetype end = Text.indexOf(QLatin1Char('\n'));
    const qsizetype cr = Text.indexOf(QLatin1Char('\r'));
    if (cr >= 0 && (end < 0 || cr < end))
        end = cr;
    const QString line = end < 0 ? Text : Text.left(end);
    // As much as fits in place of the selection; nothing when nothing fits.
    const qsizetype room = FMaxLength - (text().size() - selectedText().size());
    if (room <= 0 && !line.isEmpty())
        return;
    if (line.isEmpty() && !hasSelectedText())
        return;
    insert(line.left(room)); // one step of the edit's undo history
}

void TMainEdit::SetProgramText(const QString& Text)
{
    FProgramText = Text;
    setText(Text);
}

void TMainEdit::contextMenuEvent(QContextMenuEvent* Event)
{
    // The edit's own menu, with its "Paste" following the rules above.
    QMenu* menu = createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    if (QAction* paste = PasteAction(menu)) {
        disconnect(paste, &QAction::triggered, nullptr, nullptr);
        connect(paste, &QAction::triggered, this, [this] { PasteText(ClipboardText()); });
    }
    menu->popup(Event->globalPos());
}

void TMainEdit::mouseReleaseEvent(QMouseEvent* Event)
{
    // The middle button pastes the primary selection where the window system has one.
    if (Event->button() == Qt::MiddleButton && HasSelection() && !isReadOnly()) {
        deselect();
        PasteText(SelectionText());
        Event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(Event);
}

void TMainEdit::focusOutEvent(QFocusEvent* Event)
{
    QLineEdit::focusOutEvent(Event);
    // The window losing activation (another window, a modal dialog, hiding) or a popup menu
    // opening is not a move to another control.
    const Qt::FocusReason reason = Event->reason();
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
        return;
    if (OnExit)
        OnExit();
}

// ---------------------------------------------------------------------------------------------
// TMainPanel

TMainPanel::TMainPanel(QWidget* Parent) : QFrame(Parent) {}

void TMainPanel::SetColor(TColor Value)
{
    FColor = Value & 0xFFFFFF;
    update();
}

void TMainPanel::SetFlatBevel(bool Value)
{
    FFlatBevel = Value;
    setContentsMargins(Value ? QMargins(2, 2, 2, 2) : QMargins());
    update();
}

void TMainPanel::SetActive(bool Value)
{
    if (FActive == Value)
        return;
    FActive = Value;
    if (QAccessible::isActive()) {
        QAccessible::State changed;
        changed.checked = true;
        QAccessibleStateChangeEvent event(this, changed);
        QAccessible::updateAccessibility(&event);
    }
}

void TMainPanel::contextMenuEvent(QContextMenuEvent* Event)
{
    if (!OnContextMenu) {
        QFrame::contextMenuEvent(Event);
        return;
    }
    OnContextMenu(Event->globalPos());
    Event->accept();
}

void TMainPanel::mousePressEvent(QMouseEvent* Event)
{
    if (OnMouseDown)
        OnMouseDown(Event->button());
    QFrame::mousePressEvent(Event);
}

void TMainPanel::paintEvent(QPaintEvent* Event)
{
    {
        QPainter p(this);
        p.fillRect(rect(), FFlatBevel ? palette().color(QPalette::Window) : ToQColor(FColor));
        if (FFlatBevel) {
            p.setPen(palette().color(QPalette::Mid));
            p.drawRect(rect().adjusted(0, 0, -1, -1));
            p.setPen(palette().color(QPalette::Light));
            p.drawRect(rect().adjusted(1, 1, -2, -2));
        }
    }
    QFrame::paintEvent(Event); // the frame, if any, on top
}

// ---------------------------------------------------------------------------------------------
// TMainButton

void TMainButton::keyPressEvent(QKeyEvent* Event)
{
    const bool enter = Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter;
    if (enter && (Event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        Event->accept();
        if (!Event->isAutoRepeat())
            click();
        return;
    }
    QPushButton::keyPressEvent(Event);
}
