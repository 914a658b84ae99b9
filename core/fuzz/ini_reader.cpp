// Fuzz target: korv.ini and the mods' ini files from outside. Any text must
// parse, and every value the game asks for must read as a value or its default.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/inifile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace korv;
    const TIniFile ini = TIniFile::FromText(std::string(reinterpret_cast<const char*>(data), size));
    for (const char* key : {"Language", "ForceFullDraw", "EnableVSync", "ClanbaseURL", "DeveloperRoot", "DiscFolders",
                            "Mod", "Mod_Ver", "Mod_Ver_Align", "CreditsDark1", "Req_Ver"}) {
        ini.ReadString("Main", key, "");
        ini.ReadInteger("Main", key, 7);
        ini.ReadBool("Main", key, true);
    }
    return 0;
}
