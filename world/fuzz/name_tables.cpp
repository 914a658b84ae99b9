// Fuzz target: the name tables of the rules (.wri files) from outside. The
// first byte chooses one of the six tables (its value modulo 6), the rest is
// the file; it must load or be refused with a korv::Error, never write
// outside its table. One table a run keeps the work per input small.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/datafile.h"
#include "platform/error.h"
#include "world/rules/name_tables.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace korv;
    static const char* const names[] = {"TechNames",  "BuildNames",   "PeopleNames",
                                        "BonusNames", "VehicleNames", "Exclamations"};
    if (size == 0) return 0;
    const char* const name = names[data[0] % 6];
    TMemoryDataSource source;
    source.Put(std::string("data\\gameinit\\") + name + ".wri", TDataBlock(data + 1, data + size));
    SetDataSources({&source}, {&source});
    try {
        LoadNameTable(name);
    } catch (const Error&) {
    }
    FindExclamationText("a");
    SetDataSources({}, {});
    return 0;
}
