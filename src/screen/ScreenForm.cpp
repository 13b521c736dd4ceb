// The screen picker window (see ScreenForm.h): the mouse hook, the swatch and image views, the
// surfaces over each screen, the snapshot taken before the window shows, and the pointer's pick.
#include "screen/ScreenForm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QThread>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "screen/PickSession.h"
#include "util/MyCursors.h"

TFormScreen* FormScreen = nullptr;
TScreenMouseHook* MouseHook = nullptr;

// ---------------------------------------------------------------------------------------------
// The mouse hook

TScreenMouseHook::TScreenMouseHook(TFormScreen* Target, QList<TScreenScale> Scales, bool EnterMoves)
    : FTarget(Target), FScales(std::move(Scales)), FEnterMoves(EnterMoves)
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
        // A position through the surface it was seen on, where each monitor has its own;
        // else through the screens' layout.
        const auto toDevice = [&](const QPointF& Local, const QPointF& Global) {
            QPoint p;
            if (!FTarget->SurfacePointToDevice(Watched, Local, p))
                p = LogicalToDevice(FScales, Global);
            return p;
        };
        switch (Event->type()) {
        case QEvent::MouseMove: {
            const auto* e = static_cast<QMouseEvent*>(Event);
            const QPoint p = toDevice(e->position(), e->globalPosition());
            QCoreApplication::postEvent(FTarget, new TScreenMessage(WM_SCREEN_MOUSEMOVE, p.x(), p.y()));
            break;
        }
        case QEvent::Enter: {
            if (!FEnterMoves)
                break;
            const auto* e = static_cast<QEnterEvent*>(Event);
            const QPoint p = toDevice(e->position(), e->globalPosition());
            QCoreApplication::postEvent(FTarget, new TScreenMessage(WM_SCREEN_MOUSEMOVE, p.x(), p.y()));
            break;
        }
        case QEvent::MouseButtonPress: {
            const auto* e = static_cast<QMouseEvent*>(Event);
            const Qt::MouseButton button = e->button();
            // WParam 1: Shift was held (take the colour and go on picking).
            if (button == Qt::LeftButton)
                QCoreApplication::postEvent(
                    FTarget,
                    new TScreenMessage(WM_SCREEN_LBUTTONDOWN, e->modifiers().testFlag(Qt::ShiftModifier) ? 1 : 0));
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
    // The first paint into each window buffer writes all of its screen-sized memory.
    PreparePaintBuffer(this, FPreparedBuffers);
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    if (FDevicePixels) {
        const qreal dpr = devicePixelRatioF();
        const QRect device(0, 0, int(std::ceil(width() * dpr)), int(std::ceil(height() * dpr)));
        const QRect source = Source.isNull() ? device : Source;
        // Where the picture pixel P shows, in the painter's coordinates.
        QRectF pixel;
        if (source.size() == device.size()) {
            // One image pixel on one device pixel: undo the device pixel ratio, so that the
            // painter copies the picture without any scaling.
            p.setWorldTransform(QTransform::fromScale(1 / dpr, 1 / dpr));
            if (!QRect(QPoint(0, 0), Picture.size()).contains(source))
                p.fillRect(device, Qt::black);
            p.drawImage(QPoint(0, 0), Picture, source);
            pixel = QRectF(Marker - source.topLeft(), QSizeF(1, 1));
        } else {
            // The window system scales the window by a factor that is not its device pixel
            // ratio: the part is stretched over the view, without smoothing.
            p.fillRect(rect(), Qt::black);
            p.drawImage(QRectF(rect()), Picture, QRectF(source));
            const double sx = double(width()) / std::max(1, source.width());
            const double sy = double(height()) / std::max(1, source.height());
            pixel = QRectF((Marker.x() - source.x()) * sx, (Marker.y() - source.y()) * sy, sx, sy);
        }
        if (ShowMarker)
            DrawMarker(p, pixel);
    } else {
        const qreal dpr = devicePixelRatioF();
        if (Picture.size() == QSize(int(std::lround(width() * dpr)), int(std::lround(height() * dpr)))) {
            // A picture made in device pixels (the lens): copied as it is, without any scaling.
            p.setWorldTransform(QTransform::fromScale(1 / dpr, 1 / dpr));
            p.drawImage(QPoint(0, 0), Picture);
        } else {
            p.drawImage(QRectF(rect()), Picture, QRectF(Picture.rect()));
        }
    }
}

void TImageView::DrawMarker(QPainter& P, const QRectF& Pixel)
{
    // Four arms around the pixel, leaving it open: black on a white outline, so that they show
    // on any colour.
    const QPointF c = Pixel.center();
    const double gap = std::max(Pixel.width(), Pixel.height()) / 2 + 2;
    const double arm = gap + 6;
    const QLineF arms[] = {{c.x() - arm, c.y(), c.x() - gap, c.y()},
                           {c.x() + gap, c.y(), c.x() + arm, c.y()},
                           {c.x(), c.y() - arm, c.x(), c.y() - gap},
                           {c.x(), c.y() + gap, c.x(), c.y() + arm}};
    P.setRenderHint(QPainter::Antialiasing, false);
    P.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::SquareCap));
    P.drawLines(arms, 4);
    P.setPen(QPen(Qt::black, 1, Qt::SolidLine, Qt::FlatCap));
    P.drawLines(arms, 4);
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

TScreenSurface::TScreenSurface(TFormScreen* Owner, Qt::WindowFlags Flags) : QWidget(Owner, Flags), FOwner(Owner)
{
    setObjectName(QStringLiteral("FormScreenSurface"));
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::StrongFocus);
    Image = new TImageView(this, true);
    Image->setObjectName(QStringLiteral("Image"));
}

void TScreenSurface::keyPressEvent(QKeyEvent* Event)
{
    FOwner->FormKeyDown(Event->key(), Event->modifiers());
    QWidget::keyPressEvent(Event);
}

void TScreenSurface::wheelEvent(QWheelEvent* Event) { FOwner->wheelEvent(Event); }

void TScreenSurface::closeEvent(QCloseEvent* Event)
{
    if (FOwner->FInModal) {
        FOwner->FinishPick(false);
        Event->ignore();
        return;
    }
    QWidget::closeEvent(Event);
}

void TScreenSurface::resizeEvent(QResizeEvent* Event)
{
    QWidget::resizeEvent(Event);
    Image->setGeometry(rect());
}

void TScreenSurface::changeEvent(QEvent* Event)
{
    QWidget::changeEvent(Event);
    if (Event->type() == QEvent::WindowStateChange || Event->type() == QEvent::ActivationChange)
        FOwner->FServices.PickerWindow->SurfaceStateChanged(this);
}

TFormScreen::TFormScreen(QWidget* parent) : QWidget(parent), FServices(PlatformServices()) { FormCreate(); }

TFormScreen::~TFormScreen()
{
    if (isVisible())
        hide();
    FormHide();
}

void TFormScreen::FormCreate()
{
    setObjectName(QStringLiteral("FormScreen"));
    // Borderless and above ordinary windows; how it covers the monitors is the platform's.
    setWindowFlags(FServices.PickerWindow->SurfaceFlags());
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
    // The button colour, also after the application's palette changes (the desktop's dark style).
    PanelPickColor->setBackgroundRole(QPalette::Button);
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
    LabelTaken = label("LabelTaken", 180, 128); // right-aligned like the position
    LabelTaken->hide();
    FLines = {LabelRGB, LabelHLS, LabelHSV, LabelCMYK};
}

void TFormScreen::SetLensOptions(const TLensOptions& Options)
{
    const TLensOptions valid = ValidLensOptions(Options);
    if (valid == FLens)
        return;
    FLens = valid;
    ApplyLensLayout();
    RedrawAtPick();
}

void TFormScreen::ApplyLensLayout()
{
    const int count = ReadoutLineCount(FLens.Lines);
    FLayout = PanelLayoutFor(FLens.Size, count);
    if (FLens.Lines != ReadoutDefaultLines) {
        // Chosen lines may be longer than the standard ones: the panel widens so that the
        // longest never runs into the position on its right (measured on colours whose texts
        // are among the longest of each notation).
        const QFontMetrics metrics(PanelPickColor->font());
        int widest = 0;
        for (const TColor c : {0x000000u, 0xFFFFFFu, 0x0080FFu, 0x7F7F7Fu, 0x123456u, 0xD0E0F0u, 0x10FF20u})
            for (const QString& t : ReadoutLines(c, FLens))
                widest = std::max(widest, metrics.horizontalAdvance(t));
        const int width = 8 + widest + 12 + metrics.horizontalAdvance(PositionText(-88888, -88888)) + 8;
        if (width > FLayout.Panel.width()) {
            FLayout.RightEdge += width - FLayout.Panel.width();
            FLayout.Panel.setWidth(width);
        }
    }
    PanelPickColor->resize(FLayout.Panel);
    ShapeColor->setGeometry(8, 8, FLens.Size, FLens.Size);
    ImagePart->setGeometry(FLayout.LensLeft, 8, FLens.Size, FLens.Size);
    while (int(FLines.size()) < count) {
        auto* l = new TReadoutLabel(PanelPickColor);
        l->setObjectName(QStringLiteral("LabelLine%1").arg(FLines.size()));
        FLines.push_back(l);
    }
    for (int i = 0; i < int(FLines.size()); ++i) {
        FLines[i]->move(8, FLayout.FirstRow + TPanelLayout::RowHeight * i);
        FLines[i]->setVisible(i < count);
    }
}

void TFormScreen::SetZoom(int Zoom)
{
    if (Zoom == FLens.Zoom)
        return;
    FLens.Zoom = Zoom;
    RedrawAtPick();
}

void TFormScreen::SetGrid(bool Grid)
{
    if (Grid == FLens.Grid)
        return;
    FLens.Grid = Grid;
    RedrawAtPick();
}

void TFormScreen::RedrawAtPick()
{
    // The pointer has not moved: the panel shows the same place anew. Moves still queued come
    // first, so the change applies to where the pointer is now.
    QCoreApplication::sendPostedEvents(this);
    if (FHasPick && isVisible() && FModalResult == 0)
        UpdatePickAt(FPickPos.x(), FPickPos.y());
}

void TFormScreen::TakeColor()
{
    // As for accepting: only a colour read from this pick's snapshot.
    if (!FHasPick || FModalResult != 0 ||
        !QRect(QPoint(0, 0), Image->Picture.size()).contains(FPickPos - FDesktop.topLeft()))
        return;
    ++FTaken;
    LabelTaken->setText(QString::number(FTaken) + QStringLiteral(" taken"));
    LabelTaken->move(FLayout.RightEdge - LabelTaken->width(), FLayout.FirstRow + 2 * TPanelLayout::RowHeight);
    LabelTaken->show();
    if (FOnTake)
        FOnTake(SelectedColor());
}

void TFormScreen::SetSnapshotProvider(std::function<void(QImage&)> Provider)
{
    FSnapshotProvider = std::move(Provider);
}

void TFormScreen::SetServices(const TPlatformServices& Services)
{
    FServices = Services;
    setWindowFlags(FServices.PickerWindow->SurfaceFlags());
    setWindowModality(Qt::ApplicationModal);
}

TCaptureStatus TFormScreen::PrepareForShow(QString* Why, const std::function<bool()>& Stop)
{
    // The earlier snapshot goes before the new one is taken, so that its memory can be reused.
    Image->Picture = QImage();
    for (TScreenSurface* s : std::as_const(FSurfaces))
        s->Image->Picture = QImage();
    TDesktopShot shot;
    QString why;
    TCaptureStatus status = TCaptureStatus::Ok;
    if (FSnapshotProvider) {
        shot.Screens = CurrentScreenScales();
        shot.Desktop = DesktopDeviceRect(shot.Screens);
        FSnapshotProvider(shot.Image);
        if (shot.Image.isNull())
            status = TCaptureStatus::Failed;
    } else {
        // The desktop may take its time (it may ask the user first): the event loop runs
        // meanwhile, and Escape or Stop gives the request up.
        ISnapshotService* snapshot = FServices.Snapshot;
        const bool answered = WaitForDesktop(
            [&](const std::function<void()>& Answered) {
                snapshot->StartCapture([&, Answered](TCaptureStatus S, TDesktopShot& Shot, const QString& W) {
                    status = S;
                    shot = std::move(Shot);
                    why = W;
                    Answered();
                });
            },
            [snapshot] { snapshot->AbandonCapture(); }, Stop);
        if (!answered)
            status = TCaptureStatus::Cancelled;
    }
    if (status == TCaptureStatus::Ok && (shot.Image.isNull() || shot.Desktop.isEmpty())) {
        status = TCaptureStatus::Failed;
        why.clear();
    }
    if (Why)
        *Why = why;
    if (status != TCaptureStatus::Ok) {
        // Nothing to show: ShowModal cancels at once, and no colour of an earlier picture can
        // be taken for this one.
        FDesktop = QRect();
        Image->Picture = QImage(1, 1, QImage::Format_RGB32);
        Image->Picture.fill(Qt::black);
        return status;
    }
    FScales = std::move(shot.Screens);
    FDesktop = shot.Desktop;
    Image->Picture = std::move(shot.Image);
    Image->Picture.setDevicePixelRatio(1);
    SetUpSurfaces();
    return TCaptureStatus::Ok;
}

void TFormScreen::SetUpSurfaces()
{
    // The panel comes home first: a surface that goes takes its children with it.
    if (PanelPickColor->parentWidget() != this) {
        PanelPickColor->setParent(this);
        PanelPickColor->hide();
    }
    if (!FServices.PickerWindow->SurfacePerMonitor()) {
        qDeleteAll(FSurfaces);
        FSurfaces.clear();
        Image->Source = QRect();
        SetWindowDeviceGeometry(this, FDesktop);
        Image->setGeometry(rect());
        return;
    }
    // One surface per monitor: this window for the first, further ones for the rest.
    const int count = std::max<int>(1, int(FScales.size()));
    while (FSurfaces.size() > count - 1)
        delete FSurfaces.takeLast();
    while (FSurfaces.size() < count - 1)
        FSurfaces.append(new TScreenSurface(this, FServices.PickerWindow->SurfaceFlags()));
    const auto screens = QGuiApplication::screens();
    for (int i = 0; i < count; ++i) {
        TImageView* view = ViewOf(i);
        view->Picture = Image->Picture; // shared, not copied
        view->ShowMarker = false;
        if (i < FScales.size()) {
            view->Source = ScreenDeviceRect(FScales[i]).translated(-FDesktop.topLeft());
            SurfaceOf(i)->setGeometry(FScales[i].Geometry);
        }
        if (i < screens.size())
            SurfaceOf(i)->setScreen(screens[i]);
    }
    Image->setGeometry(rect());
}

QWidget* TFormScreen::SurfaceOf(int I) const
{
    if (I <= 0 || I > FSurfaces.size())
        return const_cast<TFormScreen*>(this);
    return FSurfaces[I - 1];
}

TImageView* TFormScreen::ViewOf(int I) const
{
    return I <= 0 || I > FSurfaces.size() ? Image : FSurfaces[I - 1]->Image;
}

int TFormScreen::ShowModal()
{
    if (isVisible() || FInModal)
        return 2;
    if (FDesktop.isEmpty() && PrepareForShow() != TCaptureStatus::Ok)
        return 2;
    FModalResult = 0;
    FInModal = true;
    // The pictures and the panel appear right after the windows are mapped, before the first
    // frame: the first child shown starts the accessibility bridge (a connection to the session
    // bus, a few milliseconds), which would otherwise hold back the picker's appearance. The
    // readout for the pointer's position is made then too.
    const int views = int(FSurfaces.size()) + 1;
    for (int i = 0; i < views; ++i)
        ViewOf(i)->hide();
    FChildrenDeferred = true;
    const auto screens = QGuiApplication::screens();
    if (FServices.PickerWindow->SurfacePerMonitor()) {
        // The further surfaces first: the compositor gives the keyboard to the last one shown.
        for (int i = 1; i <= FSurfaces.size(); ++i)
            FServices.PickerWindow->ShowSurface(SurfaceOf(i), i < screens.size() ? screens[i] : nullptr,
                                                ScreenDeviceRect(FScales.value(i)));
        FServices.PickerWindow->ShowSurface(this, screens.isEmpty() ? nullptr : screens.first(),
                                            ScreenDeviceRect(FScales.value(0)));
    } else {
        FServices.PickerWindow->ShowSurface(this, nullptr, FDesktop);
    }
    FChildrenDeferred = false;
    for (int i = 0; i < views; ++i)
        ViewOf(i)->show();
    if (std::exchange(FFirstUpdatePending, false)) {
        QPoint p;
        if (FServices.Pointer->GetPos(p))
            UpdatePickAt(p.x(), p.y());
    }
    if (FHasPick) {
        PanelPickColor->show();
        PanelPickColor->raise();
    }
    Image->setGeometry(rect());
    FServices.PickerWindow->TakeInput(this, [this] { return FModalResult != 0; });
    if (FModalResult == 0 && isVisible()) {
        QEventLoop loop;
        FLoop = &loop;
        loop.exec(QEventLoop::DialogExec);
        FLoop = nullptr;
    }
    // The accepted colour is handed over while the picker still has the keyboard: some
    // compositors let only the focused program set the clipboard.
    if (FModalResult == 1 && FOnAccept)
        FOnAccept(SelectedColor());
    hide();
    FInModal = false;
    return FModalResult == 1 ? 1 : 2;
}

TColor TFormScreen::SelectedColor() const { return ShapeColor->Color(); }

void TFormScreen::resizeEvent(QResizeEvent* Event)
{
    QWidget::resizeEvent(Event);
    Image->setGeometry(rect());
}

void TFormScreen::changeEvent(QEvent* Event)
{
    QWidget::changeEvent(Event);
    if (Event->type() == QEvent::WindowStateChange || Event->type() == QEvent::ActivationChange)
        FServices.PickerWindow->SurfaceStateChanged(this);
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
    // The pointer is at the picked position again: its own crosshair shows it.
    SetMarker(false);
    UpdatePickAt(std::int32_t(Message.WParam), std::int32_t(Message.LParam));
}

void TFormScreen::WMScreenLButtonDown(const TScreenMessage& Message)
{
    if (Message.WParam == 1)
        TakeColor();
    else
        FinishPick(true);
}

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
    if (PanelPickColor->parentWidget() != this)
        PanelPickColor->setParent(this);
    PanelPickColor->hide();
    FSampleSize = 1;
    FWheelRest = 0;
    FZoomWheelRest = 0;
    FTaken = 0;
    LabelTaken->hide();
    FHasPick = false;
    SetMarker(false);
    if (!FCursorSet) {
        QApplication::setOverrideCursor(ScreenCursor(crBlendedCrosshair));
        FCursorSet = true;
    }
    // The readout for where the pointer is; while the windows are being shown, once they are.
    QPoint p;
    if (FChildrenDeferred)
        FFirstUpdatePending = true;
    else if (FServices.Pointer->GetPos(p))
        UpdatePickAt(p.x(), p.y());
    if (MouseHook) {
        qApp->removeEventFilter(MouseHook);
        delete MouseHook;
    }
    MouseHook = new TScreenMouseHook(this, FScales, !FServices.Pointer->CanWarp());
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
    FServices.PickerWindow->ReleaseInput(this);
    for (TScreenSurface* s : std::as_const(FSurfaces)) {
        FServices.PickerWindow->ReleaseInput(s);
        s->hide();
    }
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
    // Qt hands over a batch of window-system events before the messages that the hook posted
    // for them, so pointer moves from just before the key may still be queued: they come first,
    // or Enter would pick where the pointer was before it moved, and an arrow key's step would
    // be undone by the older move arriving after it.
    QCoreApplication::sendPostedEvents(this);
    // A click among them has ended the pick: it came first, and the key changes nothing now.
    if (FModalResult != 0)
        return;
    const int step = Shift.testFlag(Qt::ControlModifier) ? 10 : 1;
    switch (Key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (Shift.testFlag(Qt::ShiftModifier))
            TakeColor();
        else
            FinishPick(true);
        break;
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        SetZoom(StepLensZoom(FLens.Zoom, 1));
        break;
    case Qt::Key_Minus:
        SetZoom(StepLensZoom(FLens.Zoom, -1));
        break;
    case Qt::Key_G:
        SetGrid(!FLens.Grid);
        break;
    case Qt::Key_Escape:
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
    // towards the user narrows it; finer wheels and touchpads add up to whole notches. With Ctrl
    // the wheel zooms the lens instead, away from the user closer in.
    if (Event->modifiers().testFlag(Qt::ControlModifier)) {
        FZoomWheelRest += Event->angleDelta().y();
        const int steps = FZoomWheelRest / 120;
        FZoomWheelRest -= steps * 120;
        if (steps != 0)
            SetZoom(StepLensZoom(FLens.Zoom, steps));
        Event->accept();
        return;
    }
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
    if (FHasPick && isVisible() && FModalResult == 0)
        UpdatePickAt(FPickPos.x(), FPickPos.y());
}

void TFormScreen::FinishPick(bool Accept)
{
    // Only a colour read from this pick's snapshot can be accepted: with no position processed
    // yet (the pointer's place unknown), acceptance waits for one.
    if (Accept && !FHasPick && FModalResult == 0)
        return;
    // A point outside the picture (on X11 the pointer can reach parts of the root window that
    // no monitor shows and the desktop rectangle leaves out) has no colour to give: the pick
    // ends as a cancel rather than with an invented one.
    if (Accept && FModalResult == 0 &&
        !QRect(QPoint(0, 0), Image->Picture.size()).contains(FPickPos - FDesktop.topLeft()))
        Accept = false;
    // The first way out wins; a duplicate finish of the same pick changes nothing.
    if (FModalResult == 0)
        FModalResult = Accept ? 1 : 2;
    if (FLoop)
        FLoop->quit();
}

void TFormScreen::MoveCursorBy(int DX, int DY)
{
    if (FServices.Pointer->CanWarp()) {
        QPoint p;
        if (!FServices.Pointer->GetPos(p))
            return;
        FServices.Pointer->SetPos(QPoint(p.x() + DX, p.y() + DY));
        return;
    }
    // The pointer cannot be moved: the picked position moves instead, by device pixels, and a
    // crosshair is drawn there. It starts from the middle of the first monitor when the pointer
    // has not been seen yet, and stays on the monitors.
    const QRect first = FScales.isEmpty() ? FDesktop : ScreenDeviceRect(FScales.first());
    const QPoint from = FHasPick ? FPickPos : first.center();
    QPoint to(from.x() + DX, from.y() + DY);
    if (MonitorIndexAt(to.x(), to.y()) < 0) {
        const int i = MonitorIndexAt(from.x(), from.y());
        const QRect m = i >= 0 ? ScreenDeviceRect(FScales[i]) : FDesktop;
        to = QPoint(std::clamp(to.x(), m.left(), m.right()), std::clamp(to.y(), m.top(), m.bottom()));
    }
    UpdatePickAt(to.x(), to.y());
    SetMarker(true);
}

bool TFormScreen::SurfacePointToDevice(const QObject* Window, const QPointF& Local, QPoint& Device) const
{
    if (!FServices.PickerWindow || !FServices.PickerWindow->SurfacePerMonitor())
        return false;
    const int count = int(FSurfaces.size()) + 1;
    for (int i = 0; i < count; ++i) {
        const QWidget* surface = SurfaceOf(i);
        if (surface->windowHandle() != Window)
            continue;
        // The surface shows its monitor's part of the picture over its whole area, however
        // large the compositor made it: a point maps through that part alone.
        const QRect source = ViewOf(i)->Source;
        if (source.isEmpty() || surface->width() <= 0 || surface->height() <= 0)
            return false;
        // The scale is the part's size over the surface's; where the picture's own scale
        // explains the part to within a pixel (a compositor rounds the picture's size, 853
        // logical pixels at 1.5 giving 1279 or 1280), that exact scale is taken instead.
        const auto at = [](double V, int Size, int Part, double Exact) {
            double ratio = double(Part) / Size;
            if (Exact > 0 && std::abs(Exact * Size - Part) <= 1.0)
                ratio = Exact;
            return std::clamp(int(std::floor(V * ratio + 1e-6)), 0, Part - 1);
        };
        const TScreenScale scale = FScales.value(i);
        Device = FDesktop.topLeft() + source.topLeft() +
                 QPoint(at(Local.x(), surface->width(), source.width(), scale.RatioX),
                        at(Local.y(), surface->height(), source.height(), scale.RatioY));
        return true;
    }
    return false;
}

double TFormScreen::SurfaceRatio(int I) const
{
    // Picture pixels per device-independent pixel of the surface, as the compositor sized it.
    const QWidget* surface = SurfaceOf(I);
    const QRect source = ViewOf(I)->Source;
    if (!source.isEmpty() && surface->width() > 0 && surface->isVisible())
        return double(source.width()) / surface->width();
    if (I >= 0 && I < FScales.size())
        return FScales[I].RatioX > 0 ? FScales[I].RatioX : FScales[I].Dpr;
    return devicePixelRatioF();
}

int TFormScreen::MonitorIndexAt(int X, int Y) const
{
    for (int i = 0; i < FScales.size(); ++i) {
        if (ScreenDeviceRect(FScales[i]).contains(X, Y))
            return i;
    }
    return -1;
}

void TFormScreen::SetMarker(bool Show)
{
    if (!Show && !FMarker)
        return;
    FMarker = Show;
    const int count = int(FSurfaces.size()) + 1;
    const int at = Show ? std::max(0, MonitorIndexAt(FPickPos.x(), FPickPos.y())) : -1;
    for (int i = 0; i < count; ++i) {
        TImageView* view = ViewOf(i);
        const bool on = Show && (FSurfaces.isEmpty() || i == at);
        const QPoint marker = FPickPos - FDesktop.topLeft();
        if (view->ShowMarker != on || (on && view->Marker != marker)) {
            view->ShowMarker = on;
            view->Marker = marker;
            view->update();
        }
    }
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
    // 3. Its colour: the pixel, or the average of the sampled square around it on its monitor.
    const QRect within = QRect(monitor.Left, monitor.Top, monitor.Right - monitor.Left, monitor.Bottom - monitor.Top)
                             .translated(-FDesktop.topLeft());
    const TColor color = SnapshotAverageAt(Image->Picture, px, py, FSampleSize, within);
    // 5. The swatch, and with it SelectedColor.
    ShapeColor->SetColor(color);
    // 6. The panel beside the pointer; its size and gap are device-independent pixels, the
    //    placement works in device pixels. With a surface per monitor it goes onto the surface
    //    of the monitor under the pointer.
    FHasPick = true;
    FPickPos = QPoint(X, Y);
    QWidget* host = this;
    QPoint origin = FDesktop.topLeft();
    qreal ratio = devicePixelRatioF();
    if (!FSurfaces.isEmpty() || FServices.PickerWindow->SurfacePerMonitor()) {
        const int i = std::max(0, MonitorIndexAt(X, Y));
        host = SurfaceOf(i);
        if (i < FScales.size())
            origin = ScreenDeviceRect(FScales[i]).topLeft();
        ratio = SurfaceRatio(i);
    }
    if (PanelPickColor->parentWidget() != host)
        PanelPickColor->setParent(host);
    // 4. The magnifier, with the sampled square outlined, in the device pixels of the screen it
    //    shows on: each snapshot pixel a whole block of them.
    const TLensDevice lens = LensDevice(FLens.Size, FLens.Zoom, ratio);
    //    What no monitor shows stays white.
    QList<QRect> shown;
    for (const TScreenScale& s : FScales)
        shown.append(ScreenDeviceRect(s).translated(-FDesktop.topLeft()));
    DrawLens(Image->Picture, px, py, ImagePart->Picture, lens.Side, lens.Block, lens.Ring,
             FLens.Grid && FLens.Zoom >= LensGridMinZoom, FSampleSize, shown);
    ImagePart->update();
    const QSize panel(int(std::lround(FLayout.Panel.width() * ratio)),
                      int(std::lround(FLayout.Panel.height() * ratio)));
    const int gap = int(std::lround(PanelGap * ratio));
    const QPoint at = PlacePanel(X, Y, monitor, origin, panel, gap);
    PanelPickColor->move(int(std::lround(at.x() / ratio)), int(std::lround(at.y() / ratio)));
    // 7. The colour lines.
    UpdateColorLabels(color);
    // 8. The position, right-aligned with the magnifier's right edge.
    LabelPos->setText(PositionText(X, Y));
    const QPoint labelAt(FLayout.RightEdge - LabelPos->width(), FLayout.FirstRow);
    if (LabelPos->pos() != labelAt)
        LabelPos->move(labelAt);
    // The sample size, right-aligned below the position, only when it is not a single pixel.
    LabelSample->setText(SampleSizeText(FSampleSize));
    LabelSample->setVisible(FSampleSize != 1);
    if (FSampleSize != 1)
        LabelSample->move(FLayout.RightEdge - LabelSample->width(), FLayout.FirstRow + TPanelLayout::RowHeight);
    // 9. The panel stays shown from the first update on (while the picker's windows are being
    //    shown, once they are).
    if (!FChildrenDeferred)
        PanelPickColor->show();
    PanelPickColor->raise();
    if (FMarker)
        SetMarker(true);
}

void TFormScreen::UpdateColorLabels(TColor Color)
{
    QString description;
    if (FLens.Lines == ReadoutDefaultLines) {
        const TColorReadout r = ColorReadout(Color);
        LabelRGB->setText(r.RGB);
        LabelHLS->setText(r.HLS);
        LabelHSV->setText(r.HSV);
        LabelCMYK->setText(r.CMYK);
        description = r.RGB + u'\n' + r.HLS + u'\n' + r.HSV + u'\n' + r.CMYK;
    } else {
        const QStringList lines = ReadoutLines(Color, FLens);
        for (int i = 0; i < int(lines.size()) && i < int(FLines.size()); ++i)
            FLines[i]->setText(lines[i]);
        description = lines.join(u'\n');
    }
    // Screen readers get the same lines as the panel shows.
    if (PanelPickColor->accessibleDescription() != description)
        PanelPickColor->setAccessibleDescription(description);
}
