// The screen picker window: a frozen snapshot of the whole desktop, shown pixel for pixel over
// the desktop, with a panel beside the pointer that shows the colour under it, a magnified view
// and the colour in four notations. A left click or Enter accepts, a right click or Escape
// cancels, the arrow keys move the pointer by one device pixel (ten with Ctrl).
//
// Beyond that, the lens can be changed while picking (Ctrl+wheel and + / - zoom, G the pixel
// grid; its size and the readout's lines come from TLensOptions), and Shift+click or Shift+Enter
// takes the colour under the pointer without ending the pick (SetOnTake), counted on the panel.
//
// Pointer tracking goes through a mouse hook: while the window is shown, an application-wide
// event filter turns every pointer move, left press and right press into one of three private
// messages posted to the window, which handles them in the order in which they happened.
#pragma once

#include <functional>
#include <vector>

#include <QEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QImage>
#include <QList>
#include <QWidget>

#include "color/ColorModel.h"
#include "screen/LensOptions.h"
#include "screen/Magnifier.h"
#include "util/MyFunctions.h"
#include "platform/PlatformServices.h"

class QEventLoop;
class QPainter;
class TFormScreen;

// The private messages, numbered from the first private message number.
inline constexpr int WM_USER = 0x0400;
inline constexpr int WM_SCREEN_MOUSEMOVE = WM_USER + 123;   // $047B: WParam = X, LParam = Y
inline constexpr int WM_SCREEN_LBUTTONDOWN = WM_USER + 124; // $047C
inline constexpr int WM_SCREEN_RBUTTONDOWN = WM_USER + 125; // $047D

// A private message as a Qt event: its type is QEvent::User + the message number.
class TScreenMessage : public QEvent {
public:
    TScreenMessage(int Message, qint64 WParam = 0, qint64 LParam = 0)
        : QEvent(TypeOf(Message)), Message(Message), WParam(WParam), LParam(LParam)
    {
    }
    static constexpr QEvent::Type TypeOf(int Message) { return QEvent::Type(QEvent::User + Message); }
    const int Message;
    const qint64 WParam;
    const qint64 LParam;
};

// The mouse hook: an event filter on the application that sees each pointer event once, where
// Qt hands it to a window, and posts the matching private message to the picker. It never
// consumes an event and lets no exception out.
class TScreenMouseHook : public QObject {
    Q_OBJECT
public:
    // Scales: the screens' geometry at the time the hook is installed, for turning the events'
    // device-independent positions into device pixels.
    // EnterMoves: a pointer entering a window counts as a move (where the pointer's position
    // cannot be read otherwise, it is the first one the picker learns).
    TScreenMouseHook(TFormScreen* Target, QList<TScreenScale> Scales, bool EnterMoves = false);

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    TFormScreen* FTarget;
    QList<TScreenScale> FScales;
    bool FEnterMoves;
};

// The installed hook; nullptr while none is installed.
extern TScreenMouseHook* MouseHook;

// The swatch: filled with the picked colour, with a one-pixel grey outline.
class TShapeColor : public QWidget {
    Q_OBJECT
public:
    explicit TShapeColor(QWidget* Parent);
    void SetColor(TColor Color);
    TColor Color() const { return FColor; }

protected:
    void paintEvent(QPaintEvent* Event) override;

private:
    TColor FColor = 0xFFFFFF;
};

// Shows an image without smoothing, either one image pixel on one device pixel from the
// top-left corner (the snapshot; DevicePixels true) or over the whole control (the magnifier,
// whose picture is made in the control's device pixels and so is copied as it is; a picture of
// another size is stretched).
//
// A device-pixel view may show only the part Source of its picture; where that part is not as
// large as the view in device pixels (a compositor that scales the window), it is stretched
// over the view. It can draw a crosshair on one picture pixel (Marker).
class TImageView : public QWidget {
    Q_OBJECT
public:
    TImageView(QWidget* Parent, bool DevicePixels);
    QImage Picture;
    QRect Source;  // null: from the picture's top-left corner
    QPoint Marker; // picture coordinates
    bool ShowMarker = false;

protected:
    void paintEvent(QPaintEvent* Event) override;

private:
    static void DrawMarker(QPainter& P, const QRectF& Pixel);
    const bool FDevicePixels;
    std::vector<const void*> FPreparedBuffers; // window buffers mapped for writing
};

// A one-line text label that is exactly as large as its text, in the font and text colour of
// its parent. It does only what the readout needs, and so costs little for each pointer move.
class TReadoutLabel : public QWidget {
    Q_OBJECT
public:
    explicit TReadoutLabel(QWidget* Parent);
    QString text() const { return FText; }
    void setText(const QString& Text);

protected:
    void paintEvent(QPaintEvent* Event) override;
    void changeEvent(QEvent* Event) override;

private:
    void FitText();
    QString FText;
    QFontMetrics FMetrics;
};

// A further picker surface where there is one per monitor: the snapshot's part on one more
// monitor. It hands its keys, its wheel turns and its closing to the picker.
class TScreenSurface : public QWidget {
    Q_OBJECT
public:
    TScreenSurface(TFormScreen* Owner, Qt::WindowFlags Flags);
    TImageView* Image = nullptr;

protected:
    void keyPressEvent(QKeyEvent* Event) override;
    void wheelEvent(QWheelEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void changeEvent(QEvent* Event) override;

private:
    TFormScreen* FOwner;
};

class TFormScreen : public QWidget {
    Q_OBJECT
public:
    explicit TFormScreen(QWidget* parent = nullptr);
    ~TFormScreen() override;

    // Takes the snapshot of the desktop and places the window over the desktop rectangle. Where
    // the screen cannot be read, the result says so (Why: one sentence for the user) and
    // ShowModal shows nothing.
    // The desktop may take its time to hand the picture over (it may ask the user first): the
    // event loop runs meanwhile, the program's windows take no input, and Escape or Stop (asked
    // every 50 ms) gives the request up (Cancelled).
    TCaptureStatus PrepareForShow(QString* Why = nullptr, const std::function<bool()>& Stop = {});
    // Shows the window modally; returns 1 (accepted) or 2 (cancelled).
    int ShowModal();
    // The snapshot colour at the last processed pointer position.
    TColor SelectedColor() const;
    // Called with the accepted colour before the picker lets go of the keyboard.
    void SetOnAccept(std::function<void(TColor)> OnAccept) { FOnAccept = std::move(OnAccept); }
    // Called with each colour taken by Shift+click or Shift+Enter, at once, in order; the pick
    // goes on.
    void SetOnTake(std::function<void(TColor)> OnTake) { FOnTake = std::move(OnTake); }
    // The colours taken so far in this pick (reset when the picker shows).
    int TakenCount() const { return FTaken; }

    // The lens: zoom, grid, size and readout lines (made valid). The zoom and the grid change
    // with the keys and the wheel while picking; the caller reads them back to remember them.
    void SetLensOptions(const TLensOptions& Options);
    const TLensOptions& LensOptions() const { return FLens; }

    // Where the snapshot comes from: CaptureDesktop unless a test puts its own picture here.
    // A provider that leaves the image null fails the snapshot.
    void SetSnapshotProvider(std::function<void(QImage&)> Provider);
    // The platform services; tests put their own in (a failing snapshot, say).
    void SetServices(const TPlatformServices& Services);
    const TPlatformServices& Services() const { return FServices; }
    // The further surfaces (one per monitor beyond the first where the platform wants that).
    const QList<TScreenSurface*>& Surfaces() const { return FSurfaces; }
    // The desktop rectangle in device pixels at the last PrepareForShow.
    QRect DesktopRect() const { return FDesktop; }
    // The last processed pointer position in device pixels of the desktop.
    QPoint PickPos() const { return FPickPos; }
    const QImage& Snapshot() const { return Image->Picture; }
    const QImage& MagnifierBitmap() const { return ImagePart->Picture; }

    // Children (object names as the fields).
    TImageView* Image = nullptr;
    QFrame* PanelPickColor = nullptr;
    TShapeColor* ShapeColor = nullptr;
    TImageView* ImagePart = nullptr;
    TReadoutLabel* LabelRGB = nullptr;
    TReadoutLabel* LabelPos = nullptr;
    TReadoutLabel* LabelHLS = nullptr;
    TReadoutLabel* LabelHSV = nullptr;
    TReadoutLabel* LabelCMYK = nullptr;
    // The sample size ("3x3 avg"), right-aligned below the position; empty and hidden at 1 x 1.
    TReadoutLabel* LabelSample = nullptr;
    // The number of colours taken in this pick ("2 taken"), right-aligned below the sample size;
    // hidden until the first is taken.
    TReadoutLabel* LabelTaken = nullptr;
    // The readout's lines from the top: LabelRGB, LabelHLS, LabelHSV and LabelCMYK first, more
    // where the options ask for more lines; the ones not in use are hidden.
    const std::vector<TReadoutLabel*>& ReadoutLabels() const { return FLines; }

    // The side of the square of device pixels whose average is picked: 1, 3, 5 or 9. Every
    // pick starts at 1. Setting it redraws the panel for the last pointer position.
    int SampleSize() const { return FSampleSize; }
    void SetSampleSize(int Size);

    // The whole update for one pointer position in device pixels of the desktop. Public for the
    // benchmark; the picker calls it for each pointer move.
    void UpdatePickAt(int X, int Y);

protected:
    bool event(QEvent* Event) override;
    void showEvent(QShowEvent* Event) override;
    void hideEvent(QHideEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    void wheelEvent(QWheelEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void changeEvent(QEvent* Event) override;

private:
    friend class TScreenSurface;
    friend class TScreenMouseHook;
    void FormCreate();
    void FormShow();
    void FormHide();
    void FormKeyDown(int Key, Qt::KeyboardModifiers Shift);
    void WMScreenMouseMove(const TScreenMessage& Message);
    void WMScreenLButtonDown(const TScreenMessage& Message);
    void WMScreenRButtonDown(const TScreenMessage& Message);

    void FinishPick(bool Accept);
    void MoveCursorBy(int DX, int DY);
    void UpdateColorLabels(TColor Color);
    // The monitor that holds (X, Y), device pixels (see ::GetMonitorRectAt).
    TMonitorRect GetMonitorRectAt(int X, int Y) const;
    // Lays the snapshot onto the surfaces, one per monitor where the platform wants that.
    void SetUpSurfaces();
    // The surface that shows the monitor with index I, and the view on it.
    QWidget* SurfaceOf(int I) const;
    TImageView* ViewOf(int I) const;
    // The desktop's device pixel under the point Local of the picker surface whose window is
    // Window, through that surface's part of the picture; false where there is one window for
    // the whole desktop.
    bool SurfacePointToDevice(const QObject* Window, const QPointF& Local, QPoint& Device) const;
    // Picture pixels per device-independent pixel of the surface of monitor I.
    double SurfaceRatio(int I) const;
    // The index in FScales of the monitor that holds the device point (X, Y); -1 for none.
    int MonitorIndexAt(int X, int Y) const;
    // The crosshair drawn at the picked position (where the pointer cannot be moved to it).
    void SetMarker(bool Show);
    // Lays out the panel for the lens size and the number of readout lines.
    void ApplyLensLayout();
    // Takes the colour under the pointer (Shift+click, Shift+Enter).
    void TakeColor();
    // A new zoom or grid: the panel is redrawn for the last pointer position.
    void SetZoom(int Zoom);
    void SetGrid(bool Grid);
    void RedrawAtPick();

    TPlatformServices FServices;
    std::function<void(QImage&)> FSnapshotProvider;
    std::function<void(TColor)> FOnAccept;
    QList<TScreenSurface*> FSurfaces;
    bool FHasPick = false;            // a position was processed in this pick
    bool FChildrenDeferred = false;   // the windows are being shown; their children follow
    bool FFirstUpdatePending = false; // the readout follows once the windows are shown
    QPoint FPickPos;                  // the last processed position, device pixels
    bool FMarker = false;
    QRect FDesktop;              // device pixels
    QList<TScreenScale> FScales; // the screens when the pick began
    int FModalResult = 0;
    QEventLoop* FLoop = nullptr;
    bool FInModal = false; // from the start of ShowModal until it hides the window
    bool FCursorSet = false;
    int FSampleSize = 1;
    int FWheelRest = 0;     // wheel turn not yet worth a whole step (eighths of a degree)
    int FZoomWheelRest = 0; // the same for Ctrl+wheel
    TLensOptions FLens;
    TPanelLayout FLayout = PanelLayoutFor(LensDefaultSize, 4);
    std::vector<TReadoutLabel*> FLines;
    std::function<void(TColor)> FOnTake;
    int FTaken = 0;
};

extern TFormScreen* FormScreen;
