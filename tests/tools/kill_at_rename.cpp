// libtintora_kill_at_rename.so, loaded with LD_PRELOAD: kills the process with SIGKILL when it
// renames a file whose name contains the text of TINTORA_KILL_AT_RENAME, before the rename
// happens. Shows what a save cut short between writing and renaming leaves behind.
#include <dlfcn.h>
#include <signal.h>

#include <cstdlib>
#include <cstring>

extern "C" int rename(const char* From, const char* To)
{
    const char* text = std::getenv("TINTORA_KILL_AT_RENAME");
    if (text && *text && From && std::strstr(From, text))
        ::raise(SIGKILL);
    using Rename = int (*)(const char*, const char*);
    static const auto next = reinterpret_cast<Rename>(::dlsym(RTLD_NEXT, "rename"));
    return next ? next(From, To) : -1;
}
