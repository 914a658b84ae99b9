// Fuzz target: the test-map text files from outside. Any text must build a
// map or be refused with a korv::Error that leaves no map allocated.
#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/error.h"
#include "world/map/mapgrid.h"
#include "world/map/maptext.h"

namespace {

// The map size the text asks for, read loosely (0 when there is none): the
// target builds small maps only, so that each run stays short.
long RequestedHexes(const std::string& text) {
    std::string upper(text.size(), ' ');
    for (size_t i = 0; i < text.size(); ++i) upper[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[i])));
    long most = 0;
    for (size_t at = upper.find("SIZE"); at != std::string::npos; at = upper.find("SIZE", at + 4)) {
        const char* p = text.c_str() + at + 4;
        char* end = nullptr;
        const long w = std::strtol(p, &end, 10);
        const long h = std::strtol(end, nullptr, 10);
        if (w > 0 && h > 0 && w < 100000 && h < 100000) most = std::max(most, w * h);
    }
    return most;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace korv;
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (RequestedHexes(text) > 256) return 0;
    // The map's rows end at its last hex and node: only the cells it has are
    // made and cleared.
    DefaultMapRowWidth = TMapRowWidth::Used;
    try {
        tmapgrid* map = LoadTestMapBytes(text, "fuzz.txt");
        FreeMapGrid(map);
    } catch (const Error&) {
        if (CurrentMap) __builtin_trap(); // a refused file left a map behind
    }
    return 0;
}
