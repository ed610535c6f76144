#pragma once
// What every part of the start-up benchmark shares: its clock, and its one
// way to give up (an exception that main reports, ending the run).

#include <chrono>
#include <stdexcept>
#include <string>

namespace bench::startup {

using Clock = std::chrono::steady_clock;

inline double MsSince(Clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

[[noreturn]] inline void Fail(const std::string& what) { throw std::runtime_error(what); }

}  // namespace bench::startup
