// The direct snapshot route of wlroots compositors (sway, Hyprland, river, ...): the screen copy
// protocol (zwlr_screencopy_manager_v1) on a Wayland connection of our own, one frame per output
// copied by the compositor into shared memory. No picture file, no portal and no permission
// backend; the cursor is left out, each output comes at its own device resolution with its
// transform applied, so picks are exact also with outputs at different scales.
//
// The connection is our own (not Qt's): its objects, its event queue and a protocol error on it
// cannot disturb the program's windows. Outputs are matched to Qt's screens by their place in the
// compositor's logical layout (xdg-output), which is where Qt takes a screen's geometry from.
//
// The per-output frame is the only part that speaks the screen copy protocol (CaptureFrames); the
// connection, the outputs and the composition of the picture are shared, so that the standard
// successor (ext-image-copy-capture-v1) can come in as a second way of filling the same frames.
//
// The pick command starts a copy of every output on a thread of its own before the application
// object exists (StartEarlyWlrCapture): the first capture takes those frames when they match
// Qt's screens, so the compositor's copy overlaps the program's start.
#include "platform/PlatformInternal.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTransform>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <poll.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>

#include <wayland-client.h>

#include "wlr-screencopy-unstable-v1-client-protocol.h"
#include "xdg-output-unstable-v1-client-protocol.h"

namespace {
// Set on the early copy's thread, which runs while the application object is still being made:
// the texts there stay untranslated (the early copy's reasons are never shown anyway), so that
// thread never reaches into the application object.
thread_local bool OnEarlyThread = false;

QString Tr(const char* Text)
{
    return OnEarlyThread ? QString::fromUtf8(Text) : QCoreApplication::translate("Tintora", Text);
}

// How long the compositor may take for the frames (it copies them with its next repaint).
constexpr int FrameTimeoutMs = 5000;

// The wl_shm pixel formats that the picture takes over; the rest are turned down (another route
// takes the picture then).
constexpr uint32_t ShmArgb8888 = 0;
constexpr uint32_t ShmXrgb8888 = 1;
constexpr uint32_t ShmAbgr8888 = 0x34324241;
constexpr uint32_t ShmXbgr8888 = 0x34324258;

QImage::Format ImageFormatOf(uint32_t ShmFormat)
{
    switch (ShmFormat) {
    case ShmArgb8888:
    case ShmXrgb8888:
        return QImage::Format_RGB32; // the pixels of a screen are opaque
    case ShmAbgr8888:
    case ShmXbgr8888:
        return QImage::Format_RGBX8888;
    default:
        return QImage::Format_Invalid;
    }
}

struct TOutput {
    uint32_t Global = 0;
    wl_output* Output = nullptr;
    zxdg_output_v1* Xdg = nullptr;
    int32_t Transform = WL_OUTPUT_TRANSFORM_NORMAL;
    QPoint LogicalPos;
    QSize LogicalSize;
    QString Name;

    ~TOutput()
    {
        if (Xdg)
            zxdg_output_v1_destroy(Xdg);
        if (Output) {
            if (wl_output_get_version(Output) >= WL_OUTPUT_RELEASE_SINCE_VERSION)
                wl_output_release(Output);
            else
                wl_output_destroy(Output);
        }
    }
};

// One frame of one output: what the compositor asks for, and how the copy went.
struct TFrame {
    TOutput* Out = nullptr;
    zwlr_screencopy_frame_v1* Frame = nullptr;
    wl_buffer* Buffer = nullptr;
    uint32_t Format = 0, Width = 0, Height = 0, Stride = 0;
    bool HaveShm = false, BufferDone = false, Ready = false, Failed = false;
    uint32_t Flags = 0;
    size_t Offset = 0;
    // The output's transform when the frame was asked for: the frame keeps it for itself, as its
    // output may go while the frame is on its way.
    int32_t Transform = WL_OUTPUT_TRANSFORM_NORMAL;

    ~TFrame()
    {
        if (Buffer)
            wl_buffer_destroy(Buffer);
        if (Frame)
            zwlr_screencopy_frame_v1_destroy(Frame);
    }
};

// The memory the compositor copies the frames into; the picture may keep it (it then unmaps it
// when the last copy of the picture goes).
struct TShmMemory {
    int Fd = -1;
    void* Data = MAP_FAILED;
    size_t Size = 0;

    ~TShmMemory()
    {
        if (Data != MAP_FAILED)
            munmap(Data, Size);
        if (Fd >= 0)
            close(Fd);
    }
    bool Allocate(size_t Bytes)
    {
        Fd = memfd_create("tintora-snapshot", MFD_CLOEXEC);
        if (Fd < 0 || ftruncate(Fd, off_t(Bytes)) < 0)
            return false;
        Data = mmap(nullptr, Bytes, PROT_READ | PROT_WRITE, MAP_SHARED, Fd, 0);
        Size = Bytes;
        return Data != MAP_FAILED;
    }
    // Hands the mapping over to its new owner.
    void Release()
    {
        Data = MAP_FAILED;
        Size = 0;
    }
};

// One spare piece of memory, of the last picture's size, that no picture uses any more: the next
// copy of the same outputs reuses it. Pages that the compositor has written once cost neither a
// fault nor clearing the next time, which is a good part of a copy's time.
std::mutex SpareLock;
TShmMemory* Spare = nullptr;

void KeepSpare(TShmMemory* Memory)
{
    const std::lock_guard<std::mutex> lock(SpareLock);
    delete Spare;
    Spare = Memory;
}

// The spare memory when it has exactly Bytes; nullptr otherwise.
std::unique_ptr<TShmMemory> TakeSpare(size_t Bytes)
{
    const std::lock_guard<std::mutex> lock(SpareLock);
    if (!Spare || Spare->Size != Bytes)
        return nullptr;
    std::unique_ptr<TShmMemory> memory(Spare);
    Spare = nullptr;
    return memory;
}

// The picture that held the memory went: the memory waits for the next copy.
void UnmapPicture(void* Info) { KeepSpare(static_cast<TShmMemory*>(Info)); }

class TWlrScreencopy : public ISnapshotService {
public:
    ~TWlrScreencopy() override
    {
        JoinEarly();
        FEarly.reset();
        Disconnect();
    }

    // Copies every output on a thread of its own. Until JoinEarly the thread alone uses this
    // object.
    void StartEarly()
    {
        if (FEarly)
            return;
        FEarly = std::make_unique<TEarly>();
        // Connected here, before the thread starts: connecting reads the environment
        // (WAYLAND_DISPLAY, XDG_RUNTIME_DIR), which the starting program may still write to on
        // this thread. The rest of the connection's set-up runs on the thread.
        if (!FDisplay)
            FDisplay = wl_display_connect(nullptr);
        FEarly->Thread = std::thread([this] {
            OnEarlyThread = true;
            TEarly& early = *FEarly;
            if (!Offered() || FOutputs.empty())
                return;
            for (auto& o : FOutputs) {
                auto frame = std::make_unique<TFrame>();
                frame->Out = o.get();
                early.Frames.push_back(std::move(frame));
            }
            auto memory = std::make_unique<TShmMemory>();
            QString why;
            if (!CaptureFrames(early.Frames, *memory, why)) {
                early.Frames.clear();
                return;
            }
            early.Memory = std::move(memory);
        });
    }

    void JoinEarly()
    {
        if (FEarly && FEarly->Thread.joinable())
            FEarly->Thread.join();
    }

    // Connects and looks for the screen copy manager; false where the compositor offers none.
    bool Offered()
    {
        if (!FRegistry && !Connect())
            return false;
        if (!FManager)
            Disconnect();
        return FManager != nullptr;
    }

    TCaptureStatus Capture(TDesktopShot& Shot, QString& Why) override
    {
        Shot = TDesktopShot();
        // A connection that broke (the compositor restarted, a protocol error) is made anew once.
        if (FDisplay && wl_display_get_error(FDisplay) != 0)
            Disconnect();
        if (!Offered()) {
            Why = Tr("The compositor offers no screen copy.");
            return TCaptureStatus::Failed;
        }
        // Outputs that came or went since the last pick, and their current places. (An early
        // frame of an output that went goes with it: its screen then matches no early frame.) An
        // output that came is described only in answer to the requests made as it is bound: a
        // second round trip brings its place and name.
        const size_t known = FOutputsBound;
        if (wl_display_roundtrip(FDisplay) < 0 || (FOutputsBound != known && wl_display_roundtrip(FDisplay) < 0)) {
            Why = Tr("The compositor's connection broke.");
            Disconnect();
            return TCaptureStatus::Failed;
        }
        std::vector<std::unique_ptr<TFrame>> frames;
        QList<TScreenScale> screens;
        if (!MatchScreens(frames, screens, Why))
            return TCaptureStatus::Failed;
        // The early frames, where there is one for every screen; else a copy taken now.
        if (std::unique_ptr<TEarly> early = std::move(FEarly);
            early && early->Memory && TakeEarlyFrames(frames, *early))
            return Compose(frames, std::move(early->Memory), screens, Shot, Why) ? TCaptureStatus::Ok
                                                                                 : TCaptureStatus::Failed;
        auto memory = std::make_unique<TShmMemory>();
        if (!CaptureFrames(frames, *memory, Why))
            return TCaptureStatus::Failed;
        return Compose(frames, std::move(memory), screens, Shot, Why) ? TCaptureStatus::Ok : TCaptureStatus::Failed;
    }

private:
    // The frames of the early copy, in the order of the outputs at that time.
    struct TEarly {
        std::thread Thread;
        std::vector<std::unique_ptr<TFrame>> Frames;
        std::unique_ptr<TShmMemory> Memory;
    };
    std::unique_ptr<TEarly> FEarly;

    wl_display* FDisplay = nullptr;
    wl_registry* FRegistry = nullptr;
    wl_shm* FShm = nullptr;
    zwlr_screencopy_manager_v1* FManager = nullptr;
    zxdg_output_manager_v1* FXdgManager = nullptr;
    std::vector<std::unique_ptr<TOutput>> FOutputs;
    size_t FOutputsBound = 0; // outputs bound so far, for telling that one came
    // The frames of the copy under way (CaptureFrames), while it dispatches the connection's events.
    std::vector<std::unique_ptr<TFrame>>* FCapturing = nullptr;

    // Sets up the connection, made here unless StartEarly made it already.
    bool Connect()
    {
        if (!FDisplay)
            FDisplay = wl_display_connect(nullptr);
        if (!FDisplay)
            return false;
        FRegistry = wl_display_get_registry(FDisplay);
        static const wl_registry_listener listener = {&TWlrScreencopy::OnGlobal, &TWlrScreencopy::OnGlobalRemove};
        wl_registry_add_listener(FRegistry, &listener, this);
        // The globals, then the outputs' descriptions.
        if (wl_display_roundtrip(FDisplay) < 0 || wl_display_roundtrip(FDisplay) < 0) {
            Disconnect();
            return false;
        }
        return true;
    }

    // An early frame of an output that goes fails and matches no screen any more.
    template <typename TWhich> void ForgetEarlyFrames(TWhich Which)
    {
        if (!FEarly)
            return;
        for (auto& f : FEarly->Frames) {
            if (f && f->Out && Which(*f->Out)) {
                f->Out = nullptr;
                f->Failed = true;
            }
        }
    }

    void Disconnect()
    {
        ForgetEarlyFrames([](const TOutput&) { return true; });
        FOutputs.clear();
        if (FManager)
            zwlr_screencopy_manager_v1_destroy(FManager);
        if (FXdgManager)
            zxdg_output_manager_v1_destroy(FXdgManager);
        if (FShm)
            wl_shm_destroy(FShm);
        if (FRegistry)
            wl_registry_destroy(FRegistry);
        if (FDisplay)
            wl_display_disconnect(FDisplay);
        FManager = nullptr;
        FXdgManager = nullptr;
        FShm = nullptr;
        FRegistry = nullptr;
        FDisplay = nullptr;
    }

    static void OnGlobal(void* Data, wl_registry* Registry, uint32_t Name, const char* Interface, uint32_t Version)
    {
        auto* self = static_cast<TWlrScreencopy*>(Data);
        if (std::strcmp(Interface, zwlr_screencopy_manager_v1_interface.name) == 0 && !self->FManager) {
            self->FManager = static_cast<zwlr_screencopy_manager_v1*>(
                wl_registry_bind(Registry, Name, &zwlr_screencopy_manager_v1_interface, std::min(Version, 3u)));
        } else if (std::strcmp(Interface, zxdg_output_manager_v1_interface.name) == 0 && !self->FXdgManager) {
            self->FXdgManager = static_cast<zxdg_output_manager_v1*>(
                wl_registry_bind(Registry, Name, &zxdg_output_manager_v1_interface, std::min(Version, 3u)));
            for (auto& o : self->FOutputs)
                self->Describe(*o);
        } else if (std::strcmp(Interface, wl_shm_interface.name) == 0 && !self->FShm) {
            self->FShm = static_cast<wl_shm*>(wl_registry_bind(Registry, Name, &wl_shm_interface, 1));
        } else if (std::strcmp(Interface, wl_output_interface.name) == 0) {
            auto out = std::make_unique<TOutput>();
            out->Global = Name;
            out->Output =
                static_cast<wl_output*>(wl_registry_bind(Registry, Name, &wl_output_interface, std::min(Version, 3u)));
            static const wl_output_listener listener = {&OnOutputGeometry, &OnOutputMode, &OnOutputDone,
                                                        &OnOutputScale,    &OnOutputText, &OnOutputText};
            wl_output_add_listener(out->Output, &listener, out.get());
            self->Describe(*out);
            self->FOutputs.push_back(std::move(out));
            ++self->FOutputsBound;
        }
    }

    static void OnGlobalRemove(void* Data, wl_registry*, uint32_t Name)
    {
        auto* self = static_cast<TWlrScreencopy*>(Data);
        self->ForgetEarlyFrames([Name](const TOutput& O) { return O.Global == Name; });
        // A frame of the copy under way whose output goes fails with it and forgets the output.
        if (self->FCapturing) {
            for (auto& f : *self->FCapturing) {
                if (f && f->Out && f->Out->Global == Name) {
                    f->Out = nullptr;
                    f->Failed = true;
                }
            }
        }
        std::erase_if(self->FOutputs, [Name](const auto& o) { return o->Global == Name; });
    }

    void Describe(TOutput& Out)
    {
        if (!FXdgManager || Out.Xdg)
            return;
        Out.Xdg = zxdg_output_manager_v1_get_xdg_output(FXdgManager, Out.Output);
        static const zxdg_output_v1_listener listener = {&OnXdgPosition, &OnXdgSize, &OnXdgDone, &OnXdgName,
                                                         &OnXdgDescription};
        zxdg_output_v1_add_listener(Out.Xdg, &listener, &Out);
    }

    static void OnOutputGeometry(void* Data, wl_output*, int32_t, int32_t, int32_t, int32_t, int32_t, const char*,
                                 const char*, int32_t Transform)
    {
        static_cast<TOutput*>(Data)->Transform = Transform;
    }
    static void OnOutputMode(void*, wl_output*, uint32_t, int32_t, int32_t, int32_t) {}
    static void OnOutputDone(void*, wl_output*) {}
    static void OnOutputScale(void*, wl_output*, int32_t) {}
    static void OnOutputText(void*, wl_output*, const char*) {}
    static void OnXdgPosition(void* Data, zxdg_output_v1*, int32_t X, int32_t Y)
    {
        static_cast<TOutput*>(Data)->LogicalPos = QPoint(X, Y);
    }
    static void OnXdgSize(void* Data, zxdg_output_v1*, int32_t W, int32_t H)
    {
        static_cast<TOutput*>(Data)->LogicalSize = QSize(W, H);
    }
    static void OnXdgDone(void*, zxdg_output_v1*) {}
    static void OnXdgName(void* Data, zxdg_output_v1*, const char* Name)
    {
        static_cast<TOutput*>(Data)->Name = QString::fromUtf8(Name);
    }
    static void OnXdgDescription(void*, zxdg_output_v1*, const char*) {}

    // For each of Qt's screens, in Qt's order, the output it shows and a frame for it.
    bool MatchScreens(std::vector<std::unique_ptr<TFrame>>& Frames, QList<TScreenScale>& Screens, QString& Why)
    {
        const auto qtScreens = QGuiApplication::screens();
        if (qtScreens.isEmpty()) {
            Why = Tr("The window system reports no monitor.");
            return false;
        }
        for (const QScreen* s : qtScreens) {
            TOutput* match = nullptr;
            for (auto& o : FOutputs) {
                if (QRect(o->LogicalPos, o->LogicalSize) == s->geometry())
                    match = o.get();
            }
            for (auto& o : FOutputs) {
                if (!match && !o->Name.isEmpty() && o->Name == s->name())
                    match = o.get();
            }
            if (!match && FOutputs.size() == 1 && qtScreens.size() == 1)
                match = FOutputs.front().get();
            if (!match) {
                Why = Tr("The compositor's outputs do not match the screens (%1).").arg(s->name());
                return false;
            }
            auto frame = std::make_unique<TFrame>();
            frame->Out = match;
            Frames.push_back(std::move(frame));
            Screens.append(TScreenScale{s->geometry(), s->devicePixelRatio(), QRect(), 0, 0});
        }
        return true;
    }

    // Puts the early copy's frame of each screen's output in place of the new frame; false, with
    // the new frames left as they were, unless every screen has one.
    static bool TakeEarlyFrames(std::vector<std::unique_ptr<TFrame>>& Frames, TEarly& Early)
    {
        std::vector<size_t> chosen;
        for (const auto& f : Frames) {
            size_t i = 0;
            while (i < Early.Frames.size() && (!Early.Frames[i] || Early.Frames[i]->Out != f->Out ||
                                               std::find(chosen.begin(), chosen.end(), i) != chosen.end()))
                ++i;
            if (i == Early.Frames.size())
                return false;
            chosen.push_back(i);
        }
        for (size_t k = 0; k < Frames.size(); ++k)
            Frames[k] = std::move(Early.Frames[chosen[k]]);
        return true;
    }

    // Dispatches the connection's events until Done() holds, the deadline passes or the
    // connection breaks.
    template <typename TDone> bool DispatchUntil(TDone Done, const timespec& Deadline)
    {
        while (!Done()) {
            while (wl_display_prepare_read(FDisplay) != 0) {
                if (wl_display_dispatch_pending(FDisplay) < 0)
                    return false;
            }
            if (Done()) {
                wl_display_cancel_read(FDisplay);
                return true;
            }
            if (wl_display_flush(FDisplay) < 0 && errno != EAGAIN) {
                wl_display_cancel_read(FDisplay);
                return false;
            }
            timespec now;
            clock_gettime(CLOCK_MONOTONIC, &now);
            const long long left = (Deadline.tv_sec - now.tv_sec) * 1000LL + (Deadline.tv_nsec - now.tv_nsec) / 1000000;
            if (left <= 0) {
                wl_display_cancel_read(FDisplay);
                return false;
            }
            pollfd p{wl_display_get_fd(FDisplay), POLLIN, 0};
            const int r = poll(&p, 1, int(std::min<long long>(left, 1000)));
            if (r <= 0) {
                wl_display_cancel_read(FDisplay);
                if (r < 0 && errno != EINTR)
                    return false;
                continue;
            }
            if (wl_display_read_events(FDisplay) < 0 || wl_display_dispatch_pending(FDisplay) < 0)
                return false;
        }
        return true;
    }

    static void OnFrameBuffer(void* Data, zwlr_screencopy_frame_v1* Frame, uint32_t Format, uint32_t Width,
                              uint32_t Height, uint32_t Stride)
    {
        auto* f = static_cast<TFrame*>(Data);
        // Of several shared-memory formats, the first one that the picture takes.
        if (f->HaveShm && ImageFormatOf(f->Format) != QImage::Format_Invalid)
            return;
        f->Format = Format;
        f->Width = Width;
        f->Height = Height;
        f->Stride = Stride;
        f->HaveShm = true;
        // Before version 3 this one event is all there is.
        if (zwlr_screencopy_frame_v1_get_version(Frame) < 3)
            f->BufferDone = true;
    }
    static void OnFrameFlags(void* Data, zwlr_screencopy_frame_v1*, uint32_t Flags)
    {
        static_cast<TFrame*>(Data)->Flags = Flags;
    }
    static void OnFrameReady(void* Data, zwlr_screencopy_frame_v1*, uint32_t, uint32_t, uint32_t)
    {
        static_cast<TFrame*>(Data)->Ready = true;
    }
    static void OnFrameFailed(void* Data, zwlr_screencopy_frame_v1*) { static_cast<TFrame*>(Data)->Failed = true; }
    static void OnFrameDamage(void*, zwlr_screencopy_frame_v1*, uint32_t, uint32_t, uint32_t, uint32_t) {}
    static void OnFrameDmabuf(void*, zwlr_screencopy_frame_v1*, uint32_t, uint32_t, uint32_t) {}
    static void OnFrameBufferDone(void* Data, zwlr_screencopy_frame_v1*)
    {
        static_cast<TFrame*>(Data)->BufferDone = true;
    }

    // Asks for every output's frame, lays the frames out in one piece of shared memory and has
    // the compositor copy them there, all outputs at once.
    bool CaptureFrames(std::vector<std::unique_ptr<TFrame>>& Frames, TShmMemory& Memory, QString& Why)
    {
        static const zwlr_screencopy_frame_v1_listener listener = {&OnFrameBuffer,    &OnFrameFlags,  &OnFrameReady,
                                                                   &OnFrameFailed,    &OnFrameDamage, &OnFrameDmabuf,
                                                                   &OnFrameBufferDone};
        FCapturing = &Frames;
        struct TDone {
            std::vector<std::unique_ptr<TFrame>>*& Capturing;
            ~TDone() { Capturing = nullptr; }
        } done{FCapturing};
        for (auto& f : Frames) {
            // Overlay cursor 0: the picture shows what lies under the pointer, not the pointer.
            f->Transform = f->Out->Transform;
            f->Frame = zwlr_screencopy_manager_v1_capture_output(FManager, 0, f->Out->Output);
            zwlr_screencopy_frame_v1_add_listener(f->Frame, &listener, f.get());
        }
        timespec deadline;
        clock_gettime(CLOCK_MONOTONIC, &deadline);
        deadline.tv_sec += FrameTimeoutMs / 1000;
        auto described = [&Frames] {
            return std::all_of(Frames.begin(), Frames.end(), [](const auto& f) { return f->BufferDone || f->Failed; });
        };
        if (!DispatchUntil(described, deadline)) {
            Why = Tr("The compositor did not describe the screen copy.");
            return false;
        }
        size_t total = 0;
        for (auto& f : Frames) {
            if (f->Failed || !f->HaveShm || ImageFormatOf(f->Format) == QImage::Format_Invalid ||
                !FrameLayoutAcceptable(f->Width, f->Height, f->Stride, 4)) {
                Why = Tr("The compositor offers the screen copy in no format that can be read.");
                return false;
            }
            f->Offset = total;
            total += size_t(f->Stride) * f->Height;
        }
        // All outputs' frames lie in one pool, whose size the protocol gives as a 32-bit number.
        if (total > size_t(std::numeric_limits<int32_t>::max())) {
            Why = Tr("The compositor offers the screen copy in no format that can be read.");
            return false;
        }
        if (std::unique_ptr<TShmMemory> spare = FShm ? TakeSpare(total) : nullptr) {
            std::swap(Memory.Fd, spare->Fd);
            std::swap(Memory.Data, spare->Data);
            std::swap(Memory.Size, spare->Size);
        } else if (!FShm || !Memory.Allocate(total)) {
            Why = Tr("No shared memory for the screen copy (%1).").arg(QString::fromLocal8Bit(std::strerror(errno)));
            return false;
        }
        wl_shm_pool* pool = wl_shm_create_pool(FShm, Memory.Fd, int32_t(total));
        for (auto& f : Frames) {
            f->Buffer = wl_shm_pool_create_buffer(pool, int32_t(f->Offset), int32_t(f->Width), int32_t(f->Height),
                                                  int32_t(f->Stride), f->Format);
            zwlr_screencopy_frame_v1_copy(f->Frame, f->Buffer);
        }
        wl_shm_pool_destroy(pool);
        auto copied = [&Frames] {
            return std::all_of(Frames.begin(), Frames.end(), [](const auto& f) { return f->Ready || f->Failed; }) ||
                   std::any_of(Frames.begin(), Frames.end(), [](const auto& f) { return f->Failed; });
        };
        const bool answered = DispatchUntil(copied, deadline);
        const bool failed = std::any_of(Frames.begin(), Frames.end(), [](const auto& f) { return f->Failed; });
        if (!answered || failed) {
            Why = Tr("The compositor did not copy the screen.");
            return false;
        }
        for (auto& f : Frames) {
            wl_buffer_destroy(f->Buffer);
            f->Buffer = nullptr;
            zwlr_screencopy_frame_v1_destroy(f->Frame);
            f->Frame = nullptr;
        }
        return true;
    }

    // The picture from the frames, each output at its own device resolution (ComposeScreens).
    static bool Compose(std::vector<std::unique_ptr<TFrame>>& Frames, std::unique_ptr<TShmMemory> Memory,
                        QList<TScreenScale>& Screens, TDesktopShot& Shot, QString& Why)
    {
        const auto* begin = static_cast<const uchar*>(Memory->Data);
        const auto* end = begin + Memory->Size;
        QList<QImage> images;
        for (const auto& f : Frames) {
            // The fourth byte of an XRGB or XBGR pixel is undefined (and the alpha of a screen
            // pixel means nothing): every pixel is made opaque, as the image formats require.
            auto* rows = static_cast<uchar*>(Memory->Data) + f->Offset;
            for (uint32_t y = 0; y < f->Height; ++y) {
                auto* p = reinterpret_cast<uint32_t*>(rows + size_t(y) * f->Stride);
                for (uint32_t x = 0; x < f->Width; ++x)
                    p[x] |= 0xFF000000u;
            }
            const QImage raw(static_cast<uchar*>(Memory->Data) + f->Offset, int(f->Width), int(f->Height),
                             qsizetype(f->Stride), ImageFormatOf(f->Format));
            images.append(UprightFrame(raw, f->Transform, (f->Flags & ZWLR_SCREENCOPY_FRAME_V1_FLAGS_Y_INVERT) != 0));
        }
        if (images.size() == 1 && images.front().constBits() == begin + Frames.front()->Offset &&
            images.front().format() == QImage::Format_RGB32) {
            // One upright output: the compositor's copy is the picture as it is; the picture
            // unmaps the memory when it goes.
            const TFrame& f = *Frames.front();
            TShmMemory* owned = Memory.release();
            images.front() = QImage(static_cast<uchar*>(owned->Data) + f.Offset, int(f.Width), int(f.Height),
                                    qsizetype(f.Stride), QImage::Format_RGB32, &UnmapPicture, owned);
        } else if (images.size() == 1 && images.front().constBits() >= begin && images.front().constBits() < end) {
            images.front() = images.front().convertToFormat(QImage::Format_RGB32).copy();
        }
        ComposeScreens(Screens, images, Shot);
        // Memory that the picture does not use waits for the next copy.
        images.clear();
        if (Memory)
            KeepSpare(Memory.release());
        if (Shot.Image.isNull()) {
            Why = Tr("The compositor copied an empty screen.");
            return false;
        }
        return true;
    }
};

TWlrScreencopy& Screencopy()
{
    static TWlrScreencopy service;
    return service;
}
} // namespace

ISnapshotService* WlrScreencopyService()
{
    TWlrScreencopy& service = Screencopy();
    service.JoinEarly();
    return service.Offered() ? &service : nullptr;
}

void StartEarlyWlrCapture() { Screencopy().StartEarly(); }
