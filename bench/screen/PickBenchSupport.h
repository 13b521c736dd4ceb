// What the benchmarks on a headless compositor share: the median of a run's figures, the probe of
// a launched pick command (this benchmark started again runs the command's own code and prints
// the clock at the first paint of the picker's panel), and the start of the session script that
// runs the benchmark inside a private compositor session.
//
// Compiled into each benchmark that uses it (the probe registers itself when the application
// object starts), with TINTORA_SOURCE_DIR and TINTORA_TOOLS_DIR defined.
#pragma once

#include <string>
#include <utility>
#include <vector>

// The median of V (the upper one of an even count); 0 for none.
double Median(std::vector<double> V);

// The monotonic clock, in nanoseconds, to standard output.
void PrintMonotonicNow();

// In a child started with --launch-probe: runs "tintora --pick"; the clock at the first paint of the
// picker's panel goes to standard output, and the child ends at once.
int RunLaunchProbe(char* Program);

// This program started again with Option (a probe mode): seconds from fork and exec to the moment
// the child prints the clock, or a negative number when it printed nothing. Environment: variables
// set in the child (an empty value unsets one).
double LaunchProbeSeconds(const char* Option, const std::vector<std::pair<std::string, std::string>>& Environment = {});

// Outside a session: replaces this process by bash running Script (a path below the source tree)
// with this program's path and the arguments, TINTORA_SOURCE and TINTORA_TOOLS set, and the extra
// Environment. Returns only when that fails.
int ExecSessionScript(const char* Script, int argc, char** argv,
                      const std::vector<std::pair<std::string, std::string>>& Environment = {});
