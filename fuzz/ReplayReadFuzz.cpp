// The replay reader on arbitrary bytes: a replay file's lines as `toybelt sim --replay` reads them.
// An accepted input must read without sanitizer findings and hold frames that go forward and end
// within what a run can reach; a rejected one must give exactly one line, naming the file.
//   fuzz/run.sh runs it seeded with replays the runner records.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "Replay.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    std::string error;
    const std::optional<Toybelt::Replay> replay = Toybelt::ReadReplay(in, "fuzz.jsonl", error);
    if (!replay) {
        if (error.rfind("fuzz.jsonl", 0) != 0 || error.find('\n') != std::string::npos || error.size() > 2000)
            std::abort();  // one short line naming the file
        return 0;
    }
    int64_t last = 0;
    for (const Toybelt::ReplayEvent& e : replay->events) {
        if (e.frame < last) std::abort();
        last = e.frame;
    }
    if (replay->endFrame > int64_t{1000000} * replay->start.fps) std::abort();
    return 0;
}
