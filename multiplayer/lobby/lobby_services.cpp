#include "multiplayer/lobby/lobby_services.h"


#include <memory>

namespace korv::multiplayer {

TLobbyServices OnlineLobbyServices(TOnlineServices& online, std::function<AnnounceSettings()> announce) {
    TLobbyServices s;
    const LadderSettings ladder = online.Ladder().Settings();
    if (!ladder.disabled && !ladder.url.empty()) {
        // The ladder panel's service lives as long as the program's online services.
        static std::unique_ptr<TLadderService> service;
        service = LadderService(online.Ladder());
        s.Ladder = service.get();
    }
    s.AnnounceGame = [&online, announce](const std::string& launch) {
        if (!announce) return;
        std::string result;
        // The lobby only ever withdraws its announcement: "0" when it is left, "1" when the game launches.
        AnnounceGame(online.Http(), announce(), true, launch.empty() ? '0' : launch[0], result);
    };
    s.QuitLobbyChat = [&online] { online.Chat().Quit(); };
    s.InternetServers = [&online] { return online.Master().Servers().Copy(); };
    return s;
}

} // namespace korv::multiplayer
