#pragma once
// The reads of the save stream fuzz targets: the input is read as a loader
// reads a saved game, a keyword, then values whose kinds the keyword chooses,
// until the end marker or a parse error.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/savestream.h"

namespace korv::fuzz {

inline void ReadSaveStream(bool binary, const uint8_t* data, size_t size) {
    SaveBinaryMode = binary;
    LoadOpenBytes(std::vector<uint8_t>(data, data + size), "fuzz.sav");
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
            default:
                if (binary) BinReadWideString();
                else LoadReadString();
                break;
            }
        }
    } catch (const SaveLoadError&) {
    }
    LoadClose();
    SaveBinaryMode = false;
}

} // namespace korv::fuzz
