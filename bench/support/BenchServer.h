// Starting the private servers that the benchmarks run against (Xvfb, dbus-daemon).
#pragma once

#include <csignal>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

// Starts a server that tells how to reach it on a descriptor that it is given (Xvfb's
// -displayfd, dbus-daemon's --print-address=): "{fd}" in an argument of Args stands for that
// descriptor's number. Line gets the first line the server writes there. Returns the server's
// pid, or -1 when it cannot be started (then nothing is left running). Quiet sends the server's
// own output to /dev/null.
inline pid_t StartReportingServer(const std::vector<std::string>& Args, std::string& Line, bool Quiet)
{
    int fds[2];
    if (Args.empty() || pipe(fds) != 0)
        return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        if (Quiet) {
            const int devnull = open("/dev/null", O_WRONLY);
            dup2(devnull, STDOUT_FILENO);
            dup2(devnull, STDERR_FILENO);
        }
        std::vector<std::string> args = Args;
        std::vector<char*> argv;
        for (std::string& a : args) {
            if (const auto at = a.find("{fd}"); at != std::string::npos)
                a.replace(at, 4, std::to_string(fds[1]));
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        return -1;
    }
    // Up to the newline: a server may write the line in parts (Xvfb writes the number, then the
    // newline), and the second part must not meet a closed pipe.
    Line.clear();
    char ch = 0;
    while (read(fds[0], &ch, 1) == 1 && ch != '\n')
        Line += ch;
    close(fds[0]);
    if (Line.empty() || ch != '\n') {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        return -1;
    }
    return pid;
}
