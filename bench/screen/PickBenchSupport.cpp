/*
 * Times a fresh copy of the running program from fork to the first paint of its picker's panel,
 * and replaces the process with bash to run a session script. The parent reads the monotonic clock
 * and starts itself again; in the child, a startup hook installs an event filter that prints the
 * same clock and exits. A pipe carries that number back, and the two readings can be subtracted
 * because processes on one machine share CLOCK_MONOTONIC.
 */
#include "PickBenchSupport.h"

#include <QApplication>
#include <QEvent>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <time.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/PickCommand.h"

#ifndef TINTORA_SOURCE_DIR
#error "TINTORA_SOURCE_DIR must name the source tree"
#endif
#ifndef TINTORA_TOOLS_DIR
#error "TINTORA_TOOLS_DIR must name the built test tools"
#endif

namespace {
bool LaunchProbe = false;

class TLaunchProbe : public QObject {
public:
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        if (Event->type() == QEvent::Paint && Watched->objectName() == QLatin1String("PanelPickColor")) {
            PrintMonotonicNow();
            _exit(0);
        }
        return false;
    }
};

void InstallLaunchProbe()
{
    if (LaunchProbe)
        qApp->installEventFilter(new TLaunchProbe);
}
Q_COREAPP_STARTUP_FUNCTION(InstallLaunchProbe)

std::string Self() { return std::filesystem::canonical("/proc/self/exe").string(); }

void SetEnvironment(const std::vector<std::pair<std::string, std::string>>& Environment)
{
    for (const auto& [name, value] : Environment) {
        if (value.empty())
            unsetenv(name.c_str());
        else
            setenv(name.c_str(), value.c_str(), 1);
    }
}
} // namespace

double Median(std::vector<double> V)
{
    if (V.empty())
        return 0;
    std::sort(V.begin(), V.end());
    // Eight values give index 4, the fifth smallest.
    return V[V.size() / 2];
}

void PrintMonotonicNow()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    std::printf("%lld\n", (long long)now.tv_sec * 1000000000LL + now.tv_nsec);
    // Piped output is fully buffered, and the probe's _exit does not flush it, so without this the
    // number would be lost.
    std::fflush(stdout);
}

int RunLaunchProbe(char* Program)
{
    // The startup hook reads this flag when the application object is constructed, so it must be
    // set before then.
    LaunchProbe = true;
    int n = 2;
    char pick[] = "--pick";
    char* args[] = {Program, pick, nullptr};
    return RunCommand(ParseCommandLine({QStringLiteral("--pick")}), n, args, false);
}

double LaunchProbeSeconds(const char* Option, const std::vector<std::pair<std::string, std::string>>& Environment)
{
    static const std::string self = Self();
    int out[2];
    if (pipe(out) != 0)
        return -1;
    timespec start;
    clock_gettime(CLOCK_MONOTONIC, &start);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], 1);
        close(out[0]);
        close(out[1]);
        SetEnvironment(Environment);
        execl(self.c_str(), self.c_str(), Option, static_cast<char*>(nullptr));
        _exit(127);
    }
    // While the parent holds a write end, read never reports end of file and the loop below would
    // hang.
    close(out[1]);
    std::string text;
    char buffer[64];
    ssize_t n;
    while ((n = read(out[0], buffer, sizeof buffer)) > 0)
        text.append(buffer, size_t(n));
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (text.empty())
        return -1;
    // Subtracted as whole nanoseconds: a start of 5 s + 200000000 ns and a printed 5450000000 give
    // 0.25.
    return double(std::stoll(text) - (start.tv_sec * 1000000000LL + start.tv_nsec)) / 1e9;
}

int ExecSessionScript(const char* Script, int argc, char** argv,
                      const std::vector<std::pair<std::string, std::string>>& Environment)
{
    std::vector<std::string> args = {"bash", std::string(TINTORA_SOURCE_DIR "/") + Script, Self()};
    for (int i = 1; i < argc; ++i)
        args.emplace_back(argv[i]);
    // Filled only once args is complete, since growing args could move the strings these pointers
    // refer to.
    std::vector<char*> raw;
    for (auto& a : args)
        raw.push_back(a.data());
    raw.push_back(nullptr);
    setenv("TINTORA_SOURCE", TINTORA_SOURCE_DIR, 1);
    setenv("TINTORA_TOOLS", TINTORA_TOOLS_DIR, 1);
    SetEnvironment(Environment);
    execvp("bash", raw.data());
    std::perror("bash");
    return 127;
}
