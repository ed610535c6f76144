/*
 * Asks the kernel what a process has used: processor time from its own CPU clock, where a failure
 * ends the run, and memory from /proc, where a failure gives NaN.
 */
#include "bench/startup/process_probes.h"

#include <time.h>

#include <fstream>
#include <string>

namespace bench::startup {

double CpuSeconds(pid_t pid) {
    clockid_t clock;
    timespec t{};
    if (clock_getcpuclockid(pid, &clock) != 0 || clock_gettime(clock, &t) != 0)
        Fail("cannot read the processor time of " + std::to_string(pid));
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double RssMb(pid_t pid) {
    std::ifstream f("/proc/" + std::to_string(pid) + "/status");
    for (std::string key; f >> key;) {
        if (key == "VmRSS:") {
            double kb = 0;
            f >> kb;
            return kb / 1024.0;
        }
        // Drops the rest of the line, so that the next key read starts a line.
        f.ignore(1 << 16, '\n');
    }
    return NAN;
}

}  // namespace bench::startup
