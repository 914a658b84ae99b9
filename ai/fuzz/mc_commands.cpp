// The MC_COMMANDS reader must refuse or take any section, in both forms of
// the save stream, without reading or writing outside its tables. The first
// byte chooses the form ('0' text, '1' binary), the section follows; a section that loads is written again and the table
// is emptied.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

#include "ai/mc_commands.h"
#include "ai/mc_tasks.h"
#include "core/savestream.h"
#include "platform/error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace korv;
    if (size == 0) return 0;
    SaveBinaryMode = (data[0] & 1) != 0;
    ResetMcTasks();
    try {
        LoadOpenBytes(std::vector<uint8_t>(data + 1, data + size), "fuzz");
        if (LoadReadKeyword() == 200) LoadMcCommands();
        LoadClose();
        static const std::string out = "/tmp/fuzz_mc_commands_" + std::to_string(getpid());
        SaveOpen(out);
        SaveMcCommands();
        SaveClose();
        std::remove(out.c_str());
    } catch (const Error&) {
        // A damaged section is an ordinary failure.
    }
    LoadClose();
    KillAllMcTasks();
    ResetMcTasks();
    SaveBinaryMode = false;
    return 0;
}
