/*
 * Presents the base bar and the field to Qt's accessibility layer as sliders and converts between
 * control positions (0 to 1) and component units. Qt calls the installed factory when it needs an
 * interface for a control; the bar gets one slider, the field a group that registers two sliders
 * of its own. Reads are computed on request from the control's position and the pivot's base, so
 * the interfaces hold no copy that could go stale. Writes go through the control's SetPosition,
 * which repaints, announces the change and updates the pivot. The free functions at the end send
 * the change events.
 */
#include "spectrum/SpectrumAccessible.h"

#include <algorithm>
#include <array>

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>
#include <QWidget>

#include "spectrum/MySpectrum.h"

namespace {

// One HSV component as assistive technology sees it: its word and its largest value.
struct TComponent {
    const char* Word;
    double Max;
};

constexpr TComponent kHue{"hue", 360};
constexpr TComponent kSaturation{"saturation", 100};
constexpr TComponent kValue{"value", 100};

// Without a pivot the base counts as hue, the same fallback the controls use when they paint, so
// name and picture agree.
TColorBase BaseOf(const TSpectrumPivot* Pivot) { return Pivot ? Pivot->Base() : ctbH; }

// The bar shows the base component; position 0 (top) is hue 0 but full saturation or value.
TComponent BarComponent(TColorBase Base) { return Base == ctbH ? kHue : Base == ctbS ? kSaturation : kValue; }
bool BarInverted(TColorBase Base) { return Base != ctbH; }

// The field plots, across (0) and down (1): base H: S, V; base S: H, V; base V: H, S. Down is
// inverted (the top row is full value or saturation), across is not.
TComponent FieldComponent(TColorBase Base, int Axis)
{
    if (Axis == 0)
        return Base == ctbH ? kSaturation : kHue;
    return Base == ctbV ? kSaturation : kValue;
}

// Turns a position into component units. With saturation on the bar, position 0.25 is inverted to
// 0.75 and gives 75; with hue, 0.25 gives 90.
double ToValue(double Position, const TComponent& Component, bool Inverted)
{
    return (Inverted ? 1 - Position : Position) * Component.Max;
}

// The reverse of ToValue, for values that come from outside. Clamping comes first, so the result
// stays within 0 to 1: hue 450 becomes 360 and position 1, while saturation 75 gives 0.75 and,
// inverted, position 0.25.
double ToPosition(double Value, const TComponent& Component, bool Inverted)
{
    const double p = std::clamp(Value, 0.0, Component.Max) / Component.Max;
    return Inverted ? 1 - p : p;
}

QString ValueText(double Value, const TComponent& Component)
{
    // The maximum doubles as the unit marker: 360 means degrees, anything else percent. A new
    // component with another unit would need its own test here.
    return QString::number(RoundHalfEven(Value)) +
           (Component.Max == 360 ? QString(QChar(0x00B0)) : QStringLiteral("%"));
}

double BarValue(const TSpectrumBase* Bar)
{
    const TColorBase base = BaseOf(Bar->Pivot());
    return ToValue(Bar->Position(), BarComponent(base), BarInverted(base));
}

double FieldValue(const TSpectrum* Field, int Axis)
{
    const TColorBase base = BaseOf(Field->Pivot());
    // Inverting by axis alone is enough because hue is never plotted down the field;
    // FieldComponent gives axis 1 only saturation or value.
    return ToValue(Axis == 0 ? Field->PositionX() : Field->PositionY(), FieldComponent(base, Axis), Axis == 1);
}

// The base bar: a slider.
class TBarAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit TBarAccessible(TSpectrumBase* Bar) : QAccessibleWidget(Bar, QAccessible::Slider) {}

    // The plain cast holds because the constructor accepts nothing but a TSpectrumBase.
    TSpectrumBase* Bar() const { return static_cast<TSpectrumBase*>(widget()); }
    TComponent Component() const { return BarComponent(BaseOf(Bar()->Pivot())); }

    QString text(QAccessible::Text T) const override
    {
        switch (T) {
        case QAccessible::Name:
            return QStringLiteral("Base bar ") + QLatin1String(Component().Word);
        case QAccessible::Value:
            return ValueText(BarValue(Bar()), Component());
        default:
            return QAccessibleWidget::text(T);
        }
    }

    void* interface_cast(QAccessible::InterfaceType T) override
    {
        // The value interface is a second, unrelated base class, so the cast must adjust the
        // pointer before it becomes void*. Returning plain this would hand Qt the wrong subobject.
        if (T == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(T);
    }

    // Unrounded, unlike the text above, which is rounded to whole units.
    QVariant currentValue() const override { return BarValue(Bar()); }
    void setCurrentValue(const QVariant& Value) override
    {
        const TColorBase base = BaseOf(Bar()->Pivot());
        // SetPosition sends the value change event itself, so none is sent here. It returns early
        // when the position is already the current one.
        Bar()->SetPosition(ToPosition(Value.toDouble(), BarComponent(base), BarInverted(base)));
    }
    QVariant maximumValue() const override { return Component().Max; }
    QVariant minimumValue() const override { return 0.0; }
    QVariant minimumStepSize() const override { return 1.0; }
};

// One axis of the field: a slider without a widget of its own, a child of the field's interface.
class TFieldAxisAccessible : public QAccessibleInterface, public QAccessibleValueInterface {
public:
    TFieldAxisAccessible(TSpectrum* Field, int Axis) : FField(Field), FAxis(Axis) {}

    TComponent Component() const { return FieldComponent(BaseOf(FField->Pivot()), FAxis); }

    // The interface can be asked after the widget is gone; the QPointer is then null. Component()
    // and FieldValue() do not check this, so callers here test isValid() first.
    bool isValid() const override { return !FField.isNull(); }
    // There is no QObject behind an axis, so Qt cannot find it by object; the group registers it
    // and events are addressed to the interface.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return parent() ? parent()->window() : nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    // Looked up through the widget on each call rather than stored; it gives null once the field
    // is destroyed, and window() then gives null too.
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(FField.data()); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }

    QString text(QAccessible::Text T) const override
    {
        if (!isValid())
            return QString();
        switch (T) {
        case QAccessible::Name:
            return QStringLiteral("Spectrum field ") + QLatin1String(Component().Word);
        case QAccessible::Value:
            return ValueText(FieldValue(FField, FAxis), Component());
        case QAccessible::Description:
            return FAxis == 0 ? QStringLiteral("Across the field") : QStringLiteral("Down the field");
        default:
            return QString();
        }
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override
    {
        if (!isValid())
            return QRect();
        // Both axes report the whole field in screen coordinates, since neither has an area of its
        // own.
        return QRect(FField->mapToGlobal(QPoint(0, 0)), FField->size());
    }
    QAccessible::Role role() const override { return QAccessible::Slider; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid() || !FField->isVisible())
            s.invisible = true;
        return s;
    }

    void* interface_cast(QAccessible::InterfaceType T) override
    {
        return T == QAccessible::ValueInterface ? static_cast<QAccessibleValueInterface*>(this) : nullptr;
    }

    QVariant currentValue() const override { return isValid() ? FieldValue(FField, FAxis) : 0.0; }
    void setCurrentValue(const QVariant& Value) override
    {
        if (!isValid())
            return;
        // Only this axis is converted; the other position is passed back as it stands, so its
        // component is kept. Down the field with base hue, value 80 gives position 0.2.
        const double p = ToPosition(Value.toDouble(), Component(), FAxis == 1);
        if (FAxis == 0)
            FField->SetPosition(p, FField->PositionY());
        else
            FField->SetPosition(FField->PositionX(), p);
    }
    QVariant maximumValue() const override { return isValid() ? Component().Max : 0.0; }
    QVariant minimumValue() const override { return 0.0; }
    QVariant minimumStepSize() const override { return 1.0; }

private:
    QPointer<TSpectrum> FField;
    int FAxis;
};

// The field: a group holding its two axes.
class TFieldAccessible : public QAccessibleWidget {
public:
    explicit TFieldAccessible(TSpectrum* Field) : QAccessibleWidget(Field, QAccessible::Grouping)
    {
        for (int axis = 0; axis < 2; ++axis) {
            FAxes[axis] = new TFieldAxisAccessible(Field, axis);
            // Registering hands the axis to Qt's interface cache, which owns it from then on. The
            // id is kept because it is needed to release the axis.
            FIds[axis] = QAccessible::registerAccessibleInterface(FAxes[axis]);
        }
    }
    ~TFieldAccessible() override
    {
        // Released by id, not with delete, so that the cache drops its entry together with the
        // object.
        for (const QAccessible::Id id : FIds)
            QAccessible::deleteAccessibleInterface(id);
    }

    QString text(QAccessible::Text T) const override
    {
        if (T == QAccessible::Name)
            return QStringLiteral("Spectrum field");
        return QAccessibleWidget::text(T);
    }

    int childCount() const override { return 2; }
    QAccessibleInterface* child(int Index) const override
    {
        return Index >= 0 && Index < 2 ? FAxes[static_cast<std::size_t>(Index)] : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* Child) const override
    {
        for (int axis = 0; axis < 2; ++axis)
            if (FAxes[static_cast<std::size_t>(axis)] == Child)
                return axis;
        return -1;
    }
    // Both axes cover the same rectangle, so a point cannot tell them apart; the across axis
    // answers, and the down axis is reached through child(1).
    QAccessibleInterface* childAt(int X, int Y) const override { return rect().contains(X, Y) ? FAxes[0] : nullptr; }

private:
    std::array<TFieldAxisAccessible*, 2> FAxes{};
    std::array<QAccessible::Id, 2> FIds{};
};

// Qt offers the class name together with the object; a null result tells it that this factory does
// not handle the class, and it goes on looking.
QAccessibleInterface* SpectrumFactory(const QString& ClassName, QObject* Object)
{
    if (ClassName == QLatin1String("TSpectrumBase"))
        if (auto* bar = qobject_cast<TSpectrumBase*>(Object))
            return new TBarAccessible(bar);
    if (ClassName == QLatin1String("TSpectrum"))
        if (auto* field = qobject_cast<TSpectrum*>(Object))
            return new TFieldAccessible(field);
    return nullptr;
}

} // namespace

void InstallSpectrumAccessibility()
{
    // Each control's constructor calls this; the static initialiser runs on the first call and
    // later calls find it done.
    static const bool installed = [] {
        QAccessible::installFactory(SpectrumFactory);
        return true;
    }();
    (void)installed;
}

void SpectrumAccessibleValueChanged(TSpectrumBase* Bar)
{
    // Runs on every step of a drag, so it leaves before any value is computed or interface created
    // when nothing is listening.
    if (!QAccessible::isActive())
        return;
    QAccessibleValueChangeEvent event(Bar, BarValue(Bar));
    QAccessible::updateAccessibility(&event);
}

void SpectrumAccessibleValueChanged(TSpectrum* Field)
{
    if (!QAccessible::isActive())
        return;
    // Returns the existing group or has the factory create it, which also creates the axes the
    // events below need.
    QAccessibleInterface* group = QAccessible::queryAccessibleInterface(Field);
    if (!group)
        return;
    for (int axis = 0; axis < group->childCount(); ++axis) {
        // Both axes are announced even if only one moved, as SetPosition does not say which one
        // changed.
        QAccessibleValueChangeEvent event(group->child(axis), FieldValue(Field, axis));
        QAccessible::updateAccessibility(&event);
    }
}

void SpectrumAccessibleBaseChanged(TSpectrumBase* Bar)
{
    if (!QAccessible::isActive())
        return;
    // The event carries no text: the listener asks for the name again, and text() builds it from
    // the pivot's new base.
    QAccessibleEvent event(Bar, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
}

void SpectrumAccessibleBaseChanged(TSpectrum* Field)
{
    if (!QAccessible::isActive())
        return;
    if (QAccessibleInterface* group = QAccessible::queryAccessibleInterface(Field)) {
        // The names that change belong to the axes; the group's own name is the same for every
        // base, so it gets no event.
        for (int axis = 0; axis < group->childCount(); ++axis) {
            QAccessibleEvent event(group->child(axis), QAccessible::NameChanged);
            QAccessible::updateAccessibility(&event);
        }
    }
}
