#pragma once
// The online services' settings as the program has them: korv.ini [Main]
// (the service addresses, DisableMaster, DisableClanbase, the web time-outs,
// the chat channel and ident port), the command line (CLANBASEURL, CBTEST,
// NOLISTING, the language) and the active mod. Empty addresses switch the
// services off.
#include "multiplayer/online/irc_chat.h"
#include "multiplayer/online/ladder_client.h"
#include "multiplayer/online/master_server.h"
#include "platform/http.h"

#include <string>

namespace korv::multiplayer {

platform::HttpSettings ProgramHttpSettings();
LadderSettings ProgramLadderSettings();
MasterSettings ProgramMasterSettings();
// userName: the registry's MultiPlayerName, or the profile's name.
AnnounceSettings ProgramAnnounceSettings(const std::string& userName, bool hasPassword);
IrcSettings ProgramIrcSettings(const std::string& programFolder);

} // namespace korv::multiplayer
