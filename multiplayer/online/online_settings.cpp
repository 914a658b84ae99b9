/*
 * Gathers the program's global settings into the structs that the web, ladder, master-server,
 * announce and chat clients are built from. Each function reads the globals at the moment of the
 * call, so what they hold must be loaded before.
 */
#include "multiplayer/online/online_settings.h"

#include "core/datasetup.h"
#include "frontend/command_line.h"

namespace korv::multiplayer {

platform::HttpSettings ProgramHttpSettings() {
    platform::HttpSettings s;
    s.connectTimeoutMs = WebConnectTimeoutMs;
    s.totalTimeoutMs = WebTimeoutMs;
    return s;
}

LadderSettings ProgramLadderSettings() {
    LadderSettings s;
    // The command line's CLANBASEURL replaces korv.ini's address.
    s.url = StartupSettings.ClanbaseURL.empty() ? ClanbaseURL : StartupSettings.ClanbaseURL;
    s.disabled = DisableClanbase;
    s.modActive = ModActive;
    s.modOfficial = ModIsOfficial;
    s.modFolder = ModName;
    s.modName = ModTitle;
    s.modVersion = ModVersion;
    s.testMode = StartupSettings.ClanbaseTest;
    return s;
}

// The third field, ownThread, keeps its default of true, so the program's list client runs its own
// worker.
MasterSettings ProgramMasterSettings() { return MasterSettings{MasterServerURL, DisableMaster}; }

AnnounceSettings ProgramAnnounceSettings(const std::string& userName, bool hasPassword) {
    AnnounceSettings s;
    s.url = MasterServerURL;
    s.disabled = DisableMaster;
    s.noListing = StartupSettings.NoListing;
    s.userName = userName;
    s.hasPassword = hasPassword;
    s.language = StartupSettings.ForcedLanguage;
    s.modActive = ModActive;
    s.modFolder = ModName;
    s.modName = ModTitle;
    return s;
}

IrcSettings ProgramIrcSettings(const std::string& programFolder) {
    IrcSettings s;
    s.channel = IRCChannelName.empty() ? std::string("#korvath") : IRCChannelName;
    s.folder = programFolder;
    s.connectTimeoutMs = WebConnectTimeoutMs;
    // A number outside 1 to 65535 becomes 0 instead of being cut to 16 bits, which would turn
    // 70000 into port 4464.
    s.identPort = uint16_t(IRCIdentPort > 0 && IRCIdentPort < 65536 ? IRCIdentPort : 0);
    return s;
}

} // namespace korv::multiplayer
