/*
 * Turns the command line into an Options in one pass from left to right. An argument that starts
 * with "--" takes the next one as its value, whatever that looks like, and the others collect as
 * positional paths, assigned by their order once the pass ends. Every refusal goes through one
 * lambda that prints the reason and the usage, so the caller gets an empty result with the message
 * already out. Numbers and phases that no option names keep the defaults of Options.
 */
#include "bench/startup/options.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace bench::startup {
namespace {

constexpr char kUsage[] =
    "usage: startup_bench PROGRAM BARE_PROGRAM YARDSTICK_PROGRAM FLOOR_PROGRAM BLIT_FLOOR_PROGRAM\n"
    "                     OUT.json\n"
    "                     [--starts N] [--runs N] [--seconds S]\n"
    "                     [--pointer-runs N] [--pointer-seconds S] [--phases LIST]\n"
    "  LIST: a comma-separated choice of starts, running, pointer (all three by default)\n";

// A whole decimal number from 1 to 100000, or nothing: "10s", "", "-1"
// and "1e3" are refused rather than read as something else.
std::optional<int> Count(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars reads "10s" as 10 and stops at the "s", so the end has to be checked too; a
    // number too large for an int comes back as an error.
    if (error != std::errc() || end != text.data() + text.size() || value < 1 || value > 100000)
        return std::nullopt;
    return value;
}

bool Phases(std::string_view list, Options& o) {
    // A given list replaces the default of all three: "running" alone turns the other two off.
    o.doStarts = o.doRunning = o.doPointer = false;
    while (!list.empty()) {
        const std::size_t comma = list.find(',');
        const std::string_view name = list.substr(0, comma);
        if (name == "starts")
            o.doStarts = true;
        else if (name == "running")
            o.doRunning = true;
        else if (name == "pointer")
            o.doPointer = true;
        else
            return false;
        if (comma == std::string_view::npos) break;
        list.remove_prefix(comma + 1);
        // After "starts," the rest is empty and the loop would end as a success. An empty name
        // elsewhere, as in "starts,,pointer", is refused above as unknown.
        if (list.empty()) return false;  // a trailing comma
    }
    // False only for an empty list, which never enters the loop.
    return o.doStarts || o.doRunning || o.doPointer;
}

}  // namespace

std::optional<Options> Parse(int argc, char** argv) {
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    auto refuse = [](const std::string& why) {
        std::fprintf(stderr, "startup_bench: %s\n%s", why.c_str(), kUsage);
        return std::nullopt;
    };
    Options o;
    std::vector<std::string_view> positional;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view a = args[i];
        if (!a.starts_with("--")) {
            positional.push_back(a);
            continue;
        }
        if (a == "--help") {
            std::fputs(kUsage, stdout);
            std::exit(0);
        }
        if (i + 1 >= args.size()) return refuse(std::string(a) + " needs a value");
        const std::string_view value = args[++i];
        // Points at the field to fill, so that the five numeric options share one check; null
        // leaves --phases and unknown options to the branches below.
        int* count = a == "--starts"            ? &o.starts
                     : a == "--runs"            ? &o.runs
                     : a == "--seconds"         ? &o.seconds
                     : a == "--pointer-runs"    ? &o.pointerRuns
                     : a == "--pointer-seconds" ? &o.pointerSeconds
                                                : nullptr;
        if (count) {
            const std::optional<int> n = Count(value);
            if (!n)
                return refuse(std::string(a) + " takes a whole number from 1 up, not \"" +
                              std::string(value) + "\"");
            *count = *n;
        } else if (a == "--phases") {
            if (!Phases(value, o)) return refuse("unknown phases \"" + std::string(value) + "\"");
        } else {
            return refuse("unknown option " + std::string(a));
        }
    }
    if (positional.size() != 6) return refuse("five programs and a file are needed");
    o.program = positional[0];
    o.bare = positional[1];
    o.yardstick = positional[2];
    o.floor = positional[3];
    o.blitFloor = positional[4];
    o.out = positional[5];
    return o;
}

}  // namespace bench::startup
