/*
 * Writes the whole report front to back through one JsonWriter, so the order of the calls is the
 * order in the file and each Begin must be matched by its End before a sibling follows. The three
 * sample lists become three arrays, and a list without samples is still written, as an empty
 * array.
 */
#include "bench/startup/results.h"

#include <fstream>
#include <string_view>

#include "bench/startup/json_writer.h"

namespace bench::startup {
namespace {

// Needs an open object around it, since it starts with a key. A NaN reading comes out as null.
void Write(JsonWriter& json, std::string_view name, const Usage& u) {
    json.Key(name);
    json.BeginObject();
    json.Field("cpu_percent", u.cpuPercent);
    json.Field("rss_start_mb", u.rssStartMb);
    json.Field("rss_end_mb", u.rssEndMb);
    json.EndObject();
}

}  // namespace

void WriteResults(const Options& o, const Results& r) {
    std::ofstream file(o.out);
    JsonWriter json(file);
    json.BeginObject();
    json.Field("running_seconds", o.seconds);
    json.Field("pointer_seconds", o.pointerSeconds);
    json.Key("starts");
    json.BeginArray();
    for (const StartSample& s : r.starts) {
        json.BeginObject();
        json.Field("map_ms", s.mapMs);
        json.Field("frame_ms", s.frameMs);
        json.Field("bare_map_ms", s.bareMapMs);
        json.EndObject();
    }
    json.EndArray();
    json.Key("running");
    json.BeginArray();
    for (const RunningSample& s : r.running) {
        json.BeginObject();
        Write(json, "program", s.program);
        Write(json, "bare", s.bare);
        Write(json, "yardstick", s.yardstick);
        json.EndObject();
    }
    json.EndArray();
    json.Key("pointer");
    json.BeginArray();
    for (const PointerSample& s : r.pointer) {
        json.BeginObject();
        json.Field("scale", s.setting.scale);
        json.Field("hz", s.setting.hz);
        Write(json, "program", s.program);
        Write(json, "floor", s.floor);
        Write(json, "blit_floor", s.blitFloor);
        Write(json, "yardstick", s.yardstick);
        json.EndObject();
    }
    json.EndArray();
    json.EndObject();
    // A failed open or write leaves the stream in an error state that ignores later writes, so
    // this one check, after pushing out the buffer, covers them all.
    if (!file.flush()) Fail("cannot write " + o.out);
}

}  // namespace bench::startup
