#include "screen/ScreenForm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QThread>
#include <QWheelEvent>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "screen/MyCursors.h"

TFormScreen* FormScreen = nullptr;
TScreenMouseHook* MouseHook = nullptr;

// ---------------------------------------------------------------------------------------------
// The mouse hook

TScreenMouseHook::TScreenMouseHook(TFormScreen* Target, QList<TScreenScale> Scales)
    : FTarget(Target), FScales(std::move(Scales))
{
}

bool TScreenMouseHook::eventFilter(QObject* Watched, QEvent* Event)
{
    // Qt hands each pointer event from the window system to a window first and then, as new
    // events, to the widgets inside it; looking at the window's copy sees each event once, and
    // with the unrounded position.
    try {
        if (!FTarget || !Watched || !Watched->isWindowType() || !FTarget->isVisible())
            return false;
        switch (Event->type()) {
        case QEvent::MouseMove: {
            const QPoint p = LogicalToDevice(FScales, static_cast<QMouseEvent*>(Event)->globalPosition());
            QCoreApplication::postEvent(FTarget, new TScreenMessage(WM_SCREEN_MOUSEMOVE, p.x(), p.y()));
            break;
        }
        case QEvent::MouseButtonPress: {
            const Qt::MouseButton button = static_cast<QMouseEvent*>(Event)->button();
            if (button == Qt::LeftButton)
                QCoreApplication::postEvent(FTarget, new TScreenMessage(WM_SCREEN_LBUTTONDOWN));
            else if (button == Qt::RightButton)
                QCoreApplication::postEvent(FTarget, new TScreenMessage(WM_SCREEN_RBUTTONDOWN));
            break;
        }
        default:
            break;
        }
    } catch (...) {
        // Nothing may cross the hook: the event goes on as if the hook were not there.
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// The swatch and the image views

TShapeColor::TShapeColor(QWidget* Parent) : QWidget(Parent) { setAttribute(Qt::WA_OpaquePaintEvent); }

void TShapeColor::SetColor(TColor Color)
{
    if (Color == FColor)
        return;
    FColor = Color;
    update();
}

void TShapeColor::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const TColorRGBInt c = ColorToRGBInt(FColor);
    p.fillRect(rect(), QColor(0x80, 0x80, 0x80));
    p.fillRect(rect().adjusted(1, 1, -1, -1), QColor(c.R, c.G, c.B));
}

TImageView::TImageView(QWidget* Parent, bool DevicePixels) : QWidget(Parent), FDevicePixels(DevicePixels)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TImageView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    if (FDevicePixels) {
        // One image pixel on one device pixel: undo the device pixel ratio, so that the painter
        // copies the picture without any scaling.
        const qreal dpr = devicePixelRatioF();
        p.setWorldTransform(QTransform::fromScale(1 / dpr, 1 / dpr));
        const QRect device(0, 0, int(std::ceil(width() * dpr)), int(std::ceil(height() * dpr)));
        if (!QRect(QPoint(0, 0), Picture.size()).contains(device))
            p.fillRect(device, Qt::black);
        p.drawImage(QPoint(0, 0), Picture);
    } else {
        p.drawImage(QRectF(rect()), Picture, QRectF(Picture.rect()));
    }
}

TReadoutLabel::TReadoutLabel(QWidget* Parent) : QWidget(Parent), FMetrics(font()) { FitText(); }

void TReadoutLabel::setText(const QString& Text)
{
    if (Text == FText)
        return;
    FText = Text;
    FitText();
    update();
}

void TReadoutLabel::FitText()
{
    const QSize size(FMetrics.horizontalAdvance(FText), FMetrics.height());
    if (size != this->size())
        resize(size);
}

void TReadoutLabel::changeEvent(QEvent* Event)
{
    QWidget::changeEvent(Event);
    if (Event->type() == QEvent::FontChange) {
        FMetrics = QFontMetrics(font());
        FitText();
    }
}

void TReadoutLabel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(0, FMetrics.ascent(), FText);
}

// ---------------------------------------------------------------------------------------------
// The picker window

TFormScreen::TFormScreen(QWidget* parent) : QWidget(parent) { FormCreate(); }

TFormScreen::~TFormScreen()
{
    if (isVisible())
        hide();
    FormHide();
}

void TFormScreen::FormCreate()
{
    setObjectName(QStringLiteral("FormScreen"));
    // Borderless, above ordinary windows, and placed by this program alone: the window manager
    // neither moves it nor frames it. Such a window gets no focus from the window manager, so
    // showing it also grabs the keyboard (TakeInput).
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::X11BypassWindowManagerHint);
    setWindowModality(Qt::ApplicationModal);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::StrongFocus);
    setFont(TintoraFont(11));

    Image = new TImageView(this, true);
    Image->setObjectName(QStringLiteral("Image"));
    Image->Picture = QImage(1, 1, QImage::Format_RGB32);
    Image->Picture.fill(Qt::black);

    PanelPickColor = new QFrame(this);
    PanelPickColor->setObjectName(QStringLiteral("PanelPickColor"));
    PanelPickColor->setFrameStyle(QFrame::Panel | QFrame::Raised);
    PanelPickColor->setLineWidth(1);
    PanelPickColor->setAutoFillBackground(true);
    QPalette panelPalette = PanelPickColor->palette();
    panelPalette.setColor(QPalette::Window, panelPalette.color(QPalette::Button));
    PanelPickColor->setPalette(panelPalette);
    PanelPickColor->setGeometry(0, 0, PanelWidth, PanelHeight);
    PanelPickColor->hide();

    ShapeColor = new TShapeColor(PanelPickColor);
    ShapeColor->setObjectName(QStringLiteral("ShapeColor"));
    ShapeColor->setGeometry(8, 8, 84, 84);

    ImagePart = new TImageView(PanelPickColor, false);
    ImagePart->setObjectName(QStringLiteral("ImagePart"));
    ImagePart->setGeometry(96, 8, MagnifierWidth, MagnifierWidth);
    ImagePart->Picture = QImage(MagnifierWidth, MagnifierWidth, QImage::Format_RGB32);
    ImagePart->Picture.fill(MagnifierFill);

    auto label = [this](const char* Name, int Left, int Top) {
        auto* l = new TReadoutLabel(PanelPickColor);
        l->setObjectName(QLatin1String(Name));
        l->move(Left, Top);
        return l;
    };
    LabelRGB = label("LabelRGB", 8, 96);
    LabelPos = label("LabelPos", 180, 96); // right-aligned: moved as its text grows
    LabelHLS = label("LabelHLS", 8, 112);
    LabelHSV = label("LabelHSV", 8, 128);
    LabelCMYK = label("LabelCMYK", 8, 144);
    LabelSample = label("LabelSample", 180, 112); // right-aligned like the position
    LabelSample->hide();
}

void TFormScreen::SetSnapshotProvider(std::function<void(QImage&)> Provider)
{
    FSnapshotProvider = std::move(Provider);
}

void TFormScreen::PrepareForShow()
{
    FScales = CurrentScreenScales();
    FDesktop = DesktopDeviceRect(FScales);
    // The earlier snapshot goes before the new one is taken, so that its memory can be reused.
    Image->Picture = QImage();
    if (FSnapshotProvider)
        FSnapshotProvider(Image->Picture);
    else
        CaptureDesktop(Image->Picture);
    Image->Picture.setDevicePixelRatio(1);
    SetWindowDeviceGeometry(this, FDesktop);
    Image->setGeometry(rect());
}

int TFormScreen::ShowModal()
{
    if (isVisible() || FInModal)
        return 2;
    if (FDesktop.isEmpty())
        PrepareForShow();
    FModalResult = 0;
    FInModal = true;
    show();
    TakeInput();
    if (FModalResult == 0) {
        QEventLoop loop;
        FLoop = &loop;
        loop.exec(QEventLoop::DialogExec);
        FLoop = nullptr;
    }
    hide();
    FInModal = false;
    return FModalResult == 1 ? 1 : 2;
}

TColor TFormScreen::SelectedColor() const { return ShapeColor->Color(); }

void TFormScreen::TakeInput()
{
    // Exact placement on X11 now that the window exists.
    SetWindowDeviceGeometry(this, FDesktop);
    Image->setGeometry(rect());
    raise();
    activateWindow();

    QWindow* window = windowHandle();
    QElapsedTimer timer;
    timer.start();
    while (window && !window->isExposed() && FModalResult == 0 && timer.elapsed() < 1000) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        if (!window->isExposed())
            QThread::msleep(1);
    }
    if (!isVisible() || FModalResult != 0)
        return;

    grabMouse();
    grabKeyboard();
    // On X11 a grab fails while another program holds one (a menu that is just closing, say);
    // try again for a short while.
    if (window && QGuiApplication::platformName() == QLatin1String("xcb")) {
        bool keyboard = window->setKeyboardGrabEnabled(true);
        bool mouse = window->setMouseGrabEnabled(true);
        while ((!keyboard || !mouse) && timer.elapsed() < 1500) {
            QThread::msleep(10);
            if (!keyboard)
                keyboard = window->setKeyboardGrabEnabled(true);
            if (!mouse)
                mouse = window->setMouseGrabEnabled(true);
        }
    }
}

void TFormScreen::resizeEvent(QResizeEvent* Event)
{
    QWidget::resizeEvent(Event);
    Image->setGeometry(rect());
}

bool TFormScreen::event(QEvent* Event)
{
    const int type = Event->type();
    if (type == TScreenMessage::TypeOf(WM_SCREEN_MOUSEMOVE) || type == TScreenMessage::TypeOf(WM_SCREEN_LBUTTONDOWN) ||
        type == TScreenMessage::TypeOf(WM_SCREEN_RBUTTONDOWN)) {
        // Messages still queued when the pick ended (the rest of a batch, or ones that reach the
        // hidden window later) change nothing, above all not the colour that was accepted.
        if (!isVisible() || FModalResult != 0)
            return true;
        const auto& message = static_cast<const TScreenMessage&>(*Event);
        switch (message.Message) {
        case WM_SCREEN_MOUSEMOVE:
            WMScreenMouseMove(message);
            break;
        case WM_SCREEN_LBUTTONDOWN:
            WMScreenLButtonDown(message);
            break;
        default:
            WMScreenRButtonDown(message);
            break;
        }
        return true;
    }
    return QWidget::event(Event);
}

void TFormScreen::WMScreenMouseMove(const TScreenMessage& Message)
{
    UpdatePickAt(std::int32_t(Message.WParam), std::int32_t(Message.LParam));
}

void TFormScreen::WMScreenLButtonDown(const TScreenMessage&) { FinishPick(true); }

void TFormScreen::WMScreenRButtonDown(const TScreenMessage&) { FinishPick(false); }

void TFormScreen::showEvent(QShowEvent* Event)
{
    QWidget::showEvent(Event);
    if (!Event->spontaneous())
        FormShow();
}

void TFormScreen::hideEvent(QHideEvent* Event)
{
    QWidget::hideEvent(Event);
    if (!Event->spontaneous())
        FormHide();
}

void TFormScreen::FormShow()
{
    if (FDesktop.isEmpty()) {
        FScales = CurrentScreenScales();
        FDesktop = DesktopDeviceRect(FScales);
    }
    PanelPickColor->hide();
    FSampleSize = 1;
    FWheelRest = 0;
    FHasLastPoint = false;
    if (!FCursorSet) {
        QApplication::setOverrideCursor(ScreenCursor(crBlendedCrosshair));
        FCursorSet = true;
    }
    QPoint p;
    if (GetDeviceCursorPos(p))
        UpdatePickAt(p.x(), p.y());
    if (MouseHook) {
        qApp->removeEventFilter(MouseHook);
        delete MouseHook;
    }
    MouseHook = new TScreenMouseHook(this, FScales);
    qApp->installEventFilter(MouseHook);
}

void TFormScreen::FormHide()
{
    if (FCursorSet) {
        QApplication::restoreOverrideCursor();
        FCursorSet = false;
    }
    if (MouseHook) {
        qApp->removeEventFilter(MouseHook);
        delete MouseHook;
        MouseHook = nullptr;
    }
    if (QWidget::mouseGrabber() == this)
        releaseMouse();
    if (QWidget::keyboardGrabber() == this)
        releaseKeyboard();
}

void TFormScreen::closeEvent(QCloseEvent* Event)
{
    // Closing the window (from outside, say) cancels the pick; the modal run hides the window.
    if (FInModal) {
        FinishPick(false);
        Event->ignore();
        return;
    }
    QWidget::closeEvent(Event);
}

void TFormScreen::keyPressEvent(QKeyEvent* Event)
{
    FormKeyDown(Event->key(), Event->modifiers());
    QWidget::keyPressEvent(Event);
}

void TFormScreen::FormKeyDown(int Key, Qt::KeyboardModifiers Shift)
{
    const int step = Shift.testFlag(Qt::ControlModifier) ? 10 : 1;
    switch (Key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Qt hands over a batch of window-system events before the messages that the hook
        // posted for them, so pointer moves from just before the key may still be queued:
        // they come first.
        QCoreApplication::sendPostedEvents(this);
        FinishPick(true);
        break;
    case Qt::Key_Escape:
        QCoreApplication::sendPostedEvents(this);
        FinishPick(false);
        break;
    case Qt::Key_Left:
        MoveCursorBy(-step, 0);
        break;
    case Qt::Key_Up:
        MoveCursorBy(0, -step);
        break;
    case Qt::Key_Right:
        MoveCursorBy(step, 0);
        break;
    case Qt::Key_Down:
        MoveCursorBy(0, step);
        break;
    default:
        if (const int size = SampleSizeForKey(Key))
            SetSampleSize(size);
        break;
    }
}

void TFormScreen::wheelEvent(QWheelEvent* Event)
{
    // One notch (120 eighths of a degree) away from the user widens the sample by one size,
    // towards the user narrows it; finer wheels and touchpads add up to whole notches.
    FWheelRest += Event->angleDelta().y();
    const int steps = FWheelRest / 120;
    FWheelRest -= steps * 120;
    if (steps != 0)
        SetSampleSize(StepSampleSize(FSampleSize, steps));
    Event->accept();
}

void TFormScreen::SetSampleSize(int Size)
{
    if (std::find(std::begin(SampleSizes), std::end(SampleSizes), Size) == std::end(SampleSizes) || Size == FSampleSize)
        return;
    FSampleSize = Size;
    // The pointer has not moved: the panel shows the same place, sampled anew. Moves still
    // queued come first, so the new size applies to where the pointer is now.
    QCoreApplication::sendPostedEvents(this);
    if (FHasLastPoint && isVisible() && FModalResult == 0)
        UpdatePickAt(FLastPoint.x(), FLastPoint.y());
}

void TFormScreen::FinishPick(bool Accept)
{
    // The first way out wins; a duplicate finish of the same pick changes nothing.
    if (FModalResult == 0)
        FModalResult = Accept ? 1 : 2;
    if (FLoop)
        FLoop->quit();
}

void TFormScreen::MoveCursorBy(int DX, int DY)
{
    QPoint p;
    if (!GetDeviceCursorPos(p))
        return;
    SetDeviceCursorPos(QPoint(p.x() + DX, p.y() + DY));
}

TMonitorRect TFormScreen::GetMonitorRectAt(int X, int Y) const
{
    try {
        QList<QRect> monitors;
        monitors.reserve(FScales.size());
        for (const TScreenScale& s : FScales)
            monitors.append(ScreenDeviceRect(s));
        return ::GetMonitorRectAt(X, Y, monitors, FDesktop);
    } catch (...) {
        return ToMonitorRect(FDesktop);
    }
}

void TFormScreen::UpdatePickAt(int X, int Y)
{
    // 1. The monitor under the pointer.
    const TMonitorRect monitor = GetMonitorRectAt(X, Y);
    // 2. The point in window and snapshot coordinates.
    const int px = int(std::int64_t(X) - FDesktop.left());
    const int py = int(std::int64_t(Y) - FDesktop.top());
    // 3. Its colour: the pixel, or the average of the sampled square around it.
    const TColor color = SnapshotAverageAt(Image->Picture, px, py, FSampleSize);
    FLastPoint = QPoint(X, Y);
    FHasLastPoint = true;
    // 4. The magnifier, with the sampled square outlined.
    DrawMagnifier(Image->Picture, px, py, ImagePart->Picture, FSampleSize);
    ImagePart->update();
    // 5. The swatch, and with it SelectedColor.
    ShapeColor->SetColor(color);
    // 6. The panel beside the pointer; its size and gap are device-independent pixels, the
    //    placement works in device pixels.
    const qreal dpr = devicePixelRatioF();
    const QSize panel(int(std::lround(PanelWidth * dpr)), int(std::lround(PanelHeight * dpr)));
    const int gap = int(std::lround(PanelGap * dpr));
    const QPoint at = PlacePanel(X, Y, monitor, FDesktop.topLeft(), panel, gap);
    PanelPickColor->move(int(std::lround(at.x() / dpr)), int(std::lround(at.y() / dpr)));
    // 7. The colour lines.
    UpdateColorLabels(color);
    // 8. The position, right-aligned with the magnifier's right edge.
    LabelPos->setText(PositionText(X, Y));
    const QPoint labelAt(ImagePart->geometry().right() + 1 - LabelPos->width(), 96);
    if (LabelPos->pos() != labelAt)
        LabelPos->move(labelAt);
    // The sample size, right-aligned below the position, only when it is not a single pixel.
    LabelSample->setText(SampleSizeText(FSampleSize));
    LabelSample->setVisible(FSampleSize != 1);
    if (FSampleSize != 1)
        LabelSample->move(ImagePart->geometry().right() + 1 - LabelSample->width(), 112);
    // 9. The panel stays shown from the first update on.
    PanelPickColor->show();
}

void TFormScreen::UpdateColorLabels(TColor Color)
{
    const TColorReadout r = ColorReadout(Color);
    LabelRGB->setText(r.RGB);
    LabelHLS->setText(r.HLS);
    LabelHSV->setText(r.HSV);
    LabelCMYK->setText(r.CMYK);
}
