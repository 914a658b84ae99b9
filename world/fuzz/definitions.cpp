// Fuzz target: one definition file of any bytes through the whole loader, and
// the same bytes as buildings_anim.bin. Every input must end in a loaded file
// or a korv::Error, never a crash, a read out of bounds or an endless loop.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/datafile.h"
#include "platform/error.h"
#include "world/rules/def_buildings.h"
#include "world/rules/definition_loader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    korv::TMemoryDataSource source;
    korv::TDataBlock bytes(data, data + size);
    source.Put("data\\gameinit\\fuzz.txt", bytes);
    source.Put("data\\gameinit\\buildings_anim.bin", bytes);
    korv::SetDataSources({&source}, {&source});
    try {
        korv::LoadGameInitFile("fuzz");
    } catch (const korv::Error&) {
    }
    try {
        korv::ReadBuildingsAnim(data, size);
    } catch (const korv::Error&) {
    }
    korv::SetDataSources({}, {});
    return 0;
}
