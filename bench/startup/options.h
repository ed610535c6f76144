#pragma once
// The start-up benchmark's command line: the programs it measures, the
// file it writes, how many samples of each phase and which phases.

#include <optional>
#include <string>

namespace bench::startup {

struct Options {
    std::string program, bare, yardstick, floor, blitFloor, out;
    // Enough that one run's medians hold still: with 15 starts and 3
    // pointer runs the ratios moved by a tenth from run to run.
    int starts = 40;
    int runs = 3;
    int seconds = 60;
    int pointerRuns = 5;
    int pointerSeconds = 10;
    bool doStarts = true, doRunning = true, doPointer = true;
};

// The options, or nothing after saying on stderr what was wrong. --help
// prints the usage and ends the program.
std::optional<Options> Parse(int argc, char** argv);

}  // namespace bench::startup
