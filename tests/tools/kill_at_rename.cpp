// libtintora_kill_at_rename.so, loaded with LD_PRELOAD: cuts a save short at its rename.
// - TINTORA_KILL_AT_RENAME=TEXT: kills the process with SIGKILL when it renames a file whose name
//   contains TEXT, before the rename happens. Shows what a save cut short leaves behind.
// - TINTORA_HOLD_AT_RENAME=TEXT with TINTORA_HOLD_FILE=PATH: at such a rename, creates PATH and
//   waits until it is removed, then renames. Holds a save in progress for as long as a test needs.
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace {

bool Matches(const char* Variable, const char* From)
{
    const char* text = std::getenv(Variable);
    return text && *text && From && std::strstr(From, text);
}

} // namespace

extern "C" int rename(const char* From, const char* To)
{
    if (Matches("TINTORA_KILL_AT_RENAME", From))
        ::raise(SIGKILL);
    const char* hold = std::getenv("TINTORA_HOLD_FILE");
    if (hold && *hold && Matches("TINTORA_HOLD_AT_RENAME", From)) {
        const int fd = ::open(hold, O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        if (fd >= 0)
            ::close(fd);
        while (::access(hold, F_OK) == 0)
            ::usleep(20000);
    }
    using Rename = int (*)(const char*, const char*);
    static const auto next = reinterpret_cast<Rename>(::dlsym(RTLD_NEXT, "rename"));
    return next ? next(From, To) : -1;
}
