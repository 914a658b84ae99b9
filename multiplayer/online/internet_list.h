#pragma once
// The Internet game list of the start screen: the session hands the master
// list its info replies and timer passes (MasterListHooks), and the server
// list box shows a copy of the table with the marks of each game.
#include "multiplayer/online/colour_listbox.h"
#include "multiplayer/online/master_server.h"
#include "multiplayer/session.h"

#include <atomic>
#include <string>
#include <vector>

namespace korv::multiplayer {

class MasterListHooks : public SessionHooks {
public:
    void SetMaster(TMasterServerThread* master) { master_.store(master); }
    void InfoReply(const Frame& f, const NetAddress& from) override;
    void ClientTimer() override;

private:
    std::atomic<TMasterServerThread*> master_{nullptr};
};

// The server-list entry of a game found on the LAN.
tserverentry LanServerEntry(const ServerEntry& entry);
// "host  players/max", with the mod and its version when there is one.
std::u16string InternetListLine(const tserverentry& entry);
// Fills the box from `entries`, which must outlive the lines (the start
// screen keeps its copy of the table until it fills the box again).
void FillInternetList(TDXImageColourServerListBox& box, const std::vector<tserverentry>& entries);

} // namespace korv::multiplayer
