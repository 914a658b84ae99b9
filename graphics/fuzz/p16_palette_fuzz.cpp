// Fuzz target: .p16 palettes from outside, read through the data files. A
// file of the wrong size is refused; any 512 bytes make a palette.
#include <cstddef>
#include <cstdint>

#include "core/datafile.h"
#include "graphics/sprite_palette.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace korv;
    TMemoryDataSource source;
    source.Put("fuzz.p16", TDataBlock(data, data + size));
    SetDataSources({&source}, {&source});
    tspritepal* p = LoadP16Palette("fuzz.p16");
    if (p) {
        BuildDimmedHalf(p);
        BuildRedGreenPalette(p);
    }
    FreeObjPalette(p);
    SetDataSources({}, {});
    return 0;
}
