// korv.ini from outside, through the readers that take the program's values
// from it (the network settings, the pak settings, the [Main] settings) and
// on to the online services' settings made of them; and the profile's
// screen-mode values, here read from the same text's [Profile] section, with
// the first three command-line arguments from [Args] Line. Whatever the text,
// the values must be ones the program can use: a server port, time-outs
// above 0, disc folders that name folders.
#include <cstdlib>
#include <string>

#include "core/datasetup.h"
#include "core/inifile.h"
#include "core/paksettings.h"
#include "frontend/datastartup.h"
#include "graphics/screen_modes.h"
#include "multiplayer/game_session.h"
#include "multiplayer/online/online_settings.h"

using namespace korv;
using namespace korv::multiplayer;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const TIniFile ini = TIniFile::FromText(std::string(reinterpret_cast<const char*>(data), size));
    const NetSettings net = ReadNetSettings(ini);
    ReadPakSettings(ini);
    ReadIniSettingsFrom(ini, "korv.ini");
    ReadScreenModes(ini.ReadString("Args", "Line", ""),
                    [&](const std::string& name, int32_t def) { return ini.ReadInteger("Profile", name, def); });
    const platform::HttpSettings http = ProgramHttpSettings();
    ProgramLadderSettings();
    ProgramMasterSettings();
    ProgramAnnounceSettings("P", false);
    const IrcSettings irc = ProgramIrcSettings("/korv/");
    bool usable = net.serverPort != 0 && http.connectTimeoutMs > 0 && http.totalTimeoutMs > 0 &&
                  irc.connectTimeoutMs > 0;
    for (const std::string& folder : PakMountFolders()) usable = usable && !folder.empty();
    if (!usable) std::abort();
    return 0;
}
