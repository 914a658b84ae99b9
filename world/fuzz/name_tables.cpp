// Fuzz target: the name tables of the rules (.wri files) from outside. The
// input is read as each of the six tables; each must load or be refused with
// a korv::Error, never write outside its table.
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
    TMemoryDataSource source;
    for (const char* name : names) source.Put(std::string("data\\gameinit\\") + name + ".wri", TDataBlock(data, data + size));
    SetDataSources({&source}, {&source});
    for (const char* name : names) {
        try {
            LoadNameTable(name);
        } catch (const Error&) {
        }
    }
    FindExclamationText("a");
    SetDataSources({}, {});
    return 0;
}
