#pragma once
// What a running program costs the machine, read from the outside: its
// processor time and resident memory, and both over one measured stretch.

#include <sys/types.h>

#include <cmath>
#include <vector>

#include "bench/startup/harness.h"

namespace bench::startup {

// The process's user and system time (every thread, ended ones too), the
// sum /proc/PID/stat gives, in seconds to the nanosecond: /proc counts in
// hundredths, too coarse for a window that sleeps most of a minute.
double CpuSeconds(pid_t pid);

// Resident memory in MB; NaN when /proc does not say.
double RssMb(pid_t pid);

// What one program cost over one measured stretch.
struct Usage {
    double cpuPercent = NAN, rssStartMb = NAN, rssEndMb = NAN;
};

// Measures every process in `pids` from now until `during(t0)` returns:
// the processor share and the resident memory at both ends, in that order.
template <class During>
std::vector<Usage> Measure(const std::vector<pid_t>& pids, During during) {
    std::vector<Usage> usage(pids.size());
    std::vector<double> cpu0;
    for (std::size_t i = 0; i < pids.size(); ++i) {
        usage[i].rssStartMb = RssMb(pids[i]);
        cpu0.push_back(CpuSeconds(pids[i]));
    }
    const auto t0 = Clock::now();
    during(t0);
    const double elapsed = MsSince(t0) / 1000.0;
    for (std::size_t i = 0; i < pids.size(); ++i) {
        usage[i].cpuPercent = 100.0 * (CpuSeconds(pids[i]) - cpu0[i]) / elapsed;
        usage[i].rssEndMb = RssMb(pids[i]);
    }
    return usage;
}

}  // namespace bench::startup
