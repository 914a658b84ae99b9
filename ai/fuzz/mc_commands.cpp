// The MC_COMMANDS reader must refuse or take any section, in both forms of
// the save stream, without reading or writing outside its tables. The first
// byte chooses the form ('0' text, '1' binary), the section follows; a section that loads is written again and the table
// is emptied.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "ai/mc_commands.h"
#include "ai/mc_tasks.h"
#include "core/fuzz/memory_file.h"
#include "core/savestream.h"
#include "platform/error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace korv;
    if (size == 0) return 0;
    SaveBinaryMode = (data[0] & 1) != 0;
    // The table is emptied at the end of every input; the section is written
    // again into a file in memory.
    static korv::fuzz::TMemoryFile out(korv::fuzz::FuzzFolder("korv_fuzz_mc_commands") + "mc.sav");
    static const std::string outName = korv::fuzz::FuzzFolder("korv_fuzz_mc_commands") + "mc.sav";
    try {
        LoadOpenBytes(std::vector<uint8_t>(data + 1, data + size), "fuzz");
        if (LoadReadKeyword() == 200) LoadMcCommands();
        LoadClose();
        SaveOpen(outName);
        SaveMcCommands();
        SaveClose();
    } catch (const Error&) {
        // A damaged section is an ordinary failure.
    }
    LoadClose();
    KillAllMcTasks();
    ResetMcTasks();
    SaveBinaryMode = false;
    return 0;
}
