/*
 * Passes the session's info replies and timer ticks on to the master client, and does nothing
 * while none is set. Games found on the LAN are converted to the master list's entry type, so the
 * same line builder and box filler can take both. A line is joined as single-byte text and
 * converted to UTF-16 once at the end.
 */
#include "multiplayer/online/internet_list.h"

#include "core/cp1252.h"

namespace korv::multiplayer {

void MasterListHooks::InfoReply(const Frame& f, const NetAddress& from) {
    ServerInfo info;
    // Loaded once, so the null check and the call use the same pointer even if SetMaster stores
    // another meanwhile.
    TMasterServerThread* m = master_.load();
    if (m != nullptr && Decode(f, info)) {
        m->ReplyGenericStatusMS(from, info);
    }
}

void MasterListHooks::ClientTimer() {
    if (TMasterServerThread* m = master_.load()) {
        m->ReprobeAndExpire();
    }
}

tserverentry LanServerEntry(const ServerEntry& e) {
    tserverentry c;
    c.address = e.address;
    c.expiry = e.expiry;
    c.players = e.players;
    c.maxPlayers = e.capacity;
    c.hostName = e.hostName;
    c.gameId = e.gameId;
    c.password = e.hasPassword;
    c.modName = e.modName;
    c.modVersion = e.modVersion;
    return c;
}

std::u16string InternetListLine(const tserverentry& e) {
    std::string text = e.hostName + "  " + std::to_string(e.players) + "/" + std::to_string(e.maxPlayers);
    if (!e.modName.empty()) {
        text += "  " + e.modName + " " + e.modVersion;
    }
    return Cp1252ToUtf16(text);
}

void FillInternetList(TDXImageColourServerListBox& box, const std::vector<tserverentry>& entries) {
    box.Clear();
    for (const tserverentry& e : entries) {
        box.AddServerLine(InternetListLine(e), 0, &e);
    }
    box.ShowMarks = true;
    box.UpdateSelection();
}

} // namespace korv::multiplayer
