// Fuzz target: the five definition files of a face type, cut from one input
// at bytes 0x01 (draw order, dependencies, components, colours, animations).
// Every input must end in a loaded type or a korv::Error.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/error.h"
#include "world/faces/face_type.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Cut at the first four bytes 0x01; later ones belong to the last part.
    std::vector<std::vector<uint8_t>> parts;
    const uint8_t* at = data;
    const uint8_t* const end = data + size;
    while (parts.size() < 4) {
        const uint8_t* cut = std::find(at, end, uint8_t{1});
        if (cut == end) break;
        parts.emplace_back(at, cut);
        at = cut + 1;
    }
    parts.emplace_back(at, end);
    parts.resize(5);
    korv::tsoubor f[5];
    for (int i = 0; i < 5; ++i) korv::TextFileOpenBytes(f[i], parts[static_cast<size_t>(i)], "fuzz");
    korv::TXichtTyp t("male");
    try {
        t.LoadFrom(f[0], f[1], f[2], f[3], parts[4].empty() ? nullptr : &f[4]);
    } catch (const korv::Error&) {
    }
    return 0;
}
