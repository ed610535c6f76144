#pragma once
// The run's report: every sample of every phase in one JSON file, which
// bench/startup/startup_report.py reads for the medians, the ratios and
// the goals.

#include <vector>

#include "bench/startup/options.h"
#include "bench/startup/pointer_phase.h"
#include "bench/startup/running_phase.h"
#include "bench/startup/start_phase.h"

namespace bench::startup {

struct Results {
    std::vector<StartSample> starts;
    std::vector<RunningSample> running;
    std::vector<PointerSample> pointer;
};

// Writes `r` to `o.out`; fails when the file cannot be written.
void WriteResults(const Options& o, const Results& r);

}  // namespace bench::startup
