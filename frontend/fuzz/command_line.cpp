// Fuzz target: the command line of the game program. The input is cut into
// arguments at line feeds and NUL bytes and read by the command-line readers
// of the start-up: the mod, the language switches, the arguments kept for
// the error report, the pass that sets the start-up settings and the join
// address reader (each argument as an address). A bad argument is refused
// with a TCommandLineError; an address that is taken reads back as itself. A mod name must never leave the mods folder; a bad one is
// refused with a korv::Error. The game folder is a fixture with one mod.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/datafile.h"
#include "core/datasetup.h"
#include "core/errorreport.h"
#include "core/pak.h"
#include "frontend/command_line.h"
#include "platform/error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace korv;
    static const bool folder = [] {
        SetGameFolder(KORV_FUZZ_GAME_DIR "/");
        return true;
    }();
    (void)folder;
    std::vector<std::string> args(1);
    for (size_t i = 0; i < size && args.size() <= 64; ++i) {
        if (data[i] == '\n' || data[i] == 0) args.emplace_back();
        else args.back() += static_cast<char>(data[i]);
    }
    try {
        ModFromCommandLine(args);
        if (ModActive && (ModName.find('/') != std::string::npos || ModName.find("..") != std::string::npos))
            __builtin_trap(); // the name left the mods folder
    } catch (const Error&) {
    }
    LanguageFromCommandLine(args);
    SetErrorReportArguments(args);
    const TTestAddressReader test = [] { return std::string("127.0.0.1:27963"); };
    try {
        const std::vector<std::string> parameters(args.begin() + 1, args.end());
        const TStartupSettings s = ParseCommandLine(parameters, TIniStartValues{}, test);
        if (s.CustomBpp != 16 && s.CustomBpp != 24) __builtin_trap();
    } catch (const TCommandLineError&) {
    }
    for (size_t i = 1; i < args.size(); ++i) {
        try {
            const auto a = ParseJoinAddress(args[i], test);
            if (args[i] != "test" && JoinAddressText(a, false) != args[i] && JoinAddressText(a, true) != args[i])
                __builtin_trap(); // an address was taken that does not read back
        } catch (const TCommandLineError&) {
        }
    }
    ModActive = false;
    ModName.clear();
    LangCode.clear();
    return 0;
}
