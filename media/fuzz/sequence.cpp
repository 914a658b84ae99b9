// Sequence scripts from outside input: the bytes are the script's lines (the
// first 64) and, from their end, a key for every fifth tick. Every tick must
// return (jump loops included), and the position must stay within the script.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/datafile.h"
#include "media/video/sequence.h"

namespace {

std::vector<uint8_t> Clip() {
    std::vector<uint8_t> b = {3, 0, 0, 0};
    b.resize(4 + 1024, 0x40);
    for (int f = 0; f < 3; ++f) {
        const uint8_t rec[] = {36, 0, 0, 0, 0, 0, 0, 0, 4, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 16, 0, 0, 0};
        b.insert(b.end(), rec, rec + sizeof rec);
        b.insert(b.end(), 16, static_cast<uint8_t>(f));
    }
    b.insert(b.end(), 4, 0);
    return b;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace korv;
    static TMemoryDataSource files;
    static bool ready = false;
    if (!ready) {
        files.Put("Videos\\a.nxv", Clip());
        ready = true;
    }
    SetDataSources({&files}, {});
    // The game's scripts are a few lines; at most 64 are taken, as every tick
    // may run the whole script and every jump reads it through.
    constexpr size_t kMaxLines = 64;
    std::vector<std::string> lines;
    const char* const text = reinterpret_cast<const char*>(data);
    for (size_t from = 0;;) {
        const char* end = from < size ? static_cast<const char*>(std::memchr(text + from, '\n', size - from)) : nullptr;
        const size_t to = end != nullptr ? static_cast<size_t>(end - text) : size;
        lines.emplace_back(text + from, to - from);
        if (end == nullptr || lines.size() == kMaxLines) break;
        from = to + 1;
    }
    uint32_t now = 0;
    int32_t ids = 0;
    TSeqSound s;
    s.Play = [&ids](const std::string&) { return ++ids; };
    s.IsPlaying = [&ids](int32_t id) { return id == ids && ids % 3 != 0; };
    s.Stop = [](int32_t) {};
    TNoxXSeq seq(-1, [&now] { return now; }, s);
    seq.MakeVideo = [] { return std::make_unique<TUniVideo>(true); };
    seq.SetLines(lines);
    static const TLayerPtr out(create_layer(8, 8, "fuzz"));
    static const int32_t keys[] = {13, 27, 35, 37, 38, 39, 40, 65};
    // 32 ticks of 40 ms: the clip plays to its end in three, and six keys
    // come; a looping script runs a whole pass each tick.
    for (int32_t t = 0; t < 32 && !seq.finished; ++t) {
        now += 40;
        seq.Tick();
        if (seq.position < 0 || seq.position > static_cast<int32_t>(seq.lines.size())) std::abort();
        seq.Draw(out.get());
        if (size > 0 && t % 5 == 4) seq.KeyDown(keys[data[size - 1 - static_cast<size_t>(t / 5) % size] % 8]);
    }
    SetDataSources({}, {});
    return 0;
}
