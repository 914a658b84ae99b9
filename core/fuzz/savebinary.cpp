// Fuzz target: the binary save stream reader over any bytes. The input is
// read as a loader reads a saved game: a keyword, then values whose kinds the
// following bytes choose. Every read must stay inside the data and end in a
// parse error or the end marker.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/savestream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace korv;
    SaveBinaryMode = true;
    LoadOpenBytes(std::vector<uint8_t>(data, data + size));
    try {
        for (;;) {
            const uint8_t k = LoadReadKeyword();
            if (k == kSaveEndMarker) break;
            switch (k % 8) {
            case 0: LoadReadInt(); break;
            case 1: LoadReadReal(); break;
            case 2: LoadReadHex(); break;
            case 3: LoadReadString(); break;
            case 4: LoadReadBool(); break;
            case 5: LoadReadChar(); break;
            case 6:
                UnpackLoad();
                while (!UnpackAtEnd()) UnpackByte();
                break;
            default: BinReadWideString(); break;
            }
        }
    } catch (const SaveLoadError&) {
    }
    LoadClose();
    SaveBinaryMode = false;
    return 0;
}
