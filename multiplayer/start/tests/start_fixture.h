/*
 * Puts the start screen on a desktop and answers its outside calls from a scripted link that keeps
 * a record. A test fills the link's lists, flags and join results, drives the screen by commands
 * or by frames, then compares what the link recorded and what the lists show. The screen keeps
 * state in globals, so set-up gives them known values and tear-down clears or restores them; a
 * derived fixture has to call both base methods.
 */
#pragma once
// The start screen and its dialogs over the sample data, with a recording
// link in place of the session, the master server, the chat and the lobby.
#include "frontend/tests/dialog_fixture.h"
#include "multiplayer/address_text.h"
#include "multiplayer/lobby/mods_list.h"
#include "multiplayer/start/dialogs/enter_ip_form.h"
#include "multiplayer/start/dialogs/password_dialog.h"
#include "multiplayer/start/start_link.h"
#include "multiplayer/start/start_screen.h"
#include "multiplayer/start/dialogs/start_state.h"
#include "toolkit/message_loop.h"

#include <string>
#include <utility>
#include <vector>

namespace korv::multiplayer::test {

// Actions are logged in calls as short texts, while queries return the public fields and leave no
// entry. Tests compare the tail of calls, so a new entry in a method can break them.
class TRecordingLink : public TStartLink {
public:
    std::vector<std::string> calls;
    std::vector<ServerEntry> lan;
    std::vector<tserverentry> internet;
    bool master = false;
    std::string names;
    int64_t gameId = kNoGame;
    std::vector<TLobbyJoin> joinResults; // one per join, then Failed
    std::vector<std::string> passwords;  // the password at each join
    std::vector<NetAddress> joined;
    std::vector<std::pair<std::string, std::string>> sent;
    bool announcedPassword = false;
    std::string password;

    void OpenNetwork() override { calls.push_back("open"); }
    void CloseNetwork() override { calls.push_back("close"); }
    void BroadcastLanQuery() override { calls.push_back("lan"); }
    std::vector<ServerEntry> LanServers() override { return lan; }
    std::string NamesText() override { return names; }
    int64_t CurrentGameId() override { return gameId; }
    void SendPlayerName(const std::string& n) override { calls.push_back("name " + n); }
    // Not logged in calls; JoinLobby copies the value held at each join instead.
    void SetPassword(const std::string& p) override { password = p; }
    bool Master() override { return master; }
    void RequestInternetList() override { calls.push_back("internet"); }
    std::vector<tserverentry> InternetServers() override { return internet; }
    void AnnounceGame(const std::string&, bool hasPassword) override {
        calls.push_back("announce");
        announcedPassword = hasPassword;
    }
    void ChatSend(const std::string& text, const std::string& target) override { sent.emplace_back(text, target); }
    // Borrowed. A test that points it at a local thread sets it back to null before that thread
    // ends.
    TIRCThread* chat = nullptr;
    bool chatChanged = false;
    bool ChatConnected() override { return chat != nullptr; }
    // Reports a change once and resets the flag, so setting chatChanged stands for a single batch
    // of news.
    bool ChatDrain() override { return std::exchange(chatChanged, false); }
    const TIRCThread* Chat() override { return chat; }
    std::string PlayerName() override { return "Ada"; }
    void HostLobby() override { calls.push_back("host"); }
    TLobbyJoin JoinLobby(const NetAddress& a) override {
        // Recorded before the result is chosen, so failed joins count too, and joined[i] always
        // goes with passwords[i].
        joined.push_back(a);
        passwords.push_back(password);
        if (joinResults.empty()) return TLobbyJoin::Failed;
        const TLobbyJoin r = joinResults.front();
        joinResults.erase(joinResults.begin());
        return r;
    }
    void RenewLobby() override { calls.push_back("renew"); }
    void ShowLobby() override { calls.push_back("lobby"); }
    size_t Count(const std::string& call) const {
        size_t n = 0;
        // Counts whole texts: "name" does not match "name Ada".
        for (const std::string& c : calls) n += c == call;
        return n;
    }
};

inline ServerEntry Lan(uint8_t last, const std::string& host, const std::string& mod = "",
                       const std::string& version = "", int32_t gameId = 1) {
    ServerEntry e;
    e.address = platform::MakeIpAddress(0x7F000000u | last, 27963);
    e.hostName = host;
    e.players = 2;
    e.capacity = 8;
    e.modName = mod;
    e.modVersion = version;
    e.gameId = gameId;
    return e;
}

class StartScreenTest : public frontend::test::DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        MultiStart = TMultiStartState{};
        // The one installed mod; a listed game's mod name and version are matched against it for
        // its title and colour.
        InstalledMods = {{"tanks", "1.2b", "Tank Wars"}};
        savedIdle_ = IdleProcedure;
        IdleProcedure = [] { return true; };
        screen_ = TDXControl::Make<TCreateJoinRetunForm>(Desktop, 0, 0, 0, 0, u"OPSerMulti");
        // Set before any Show, because showing the screen opens the network through the link.
        screen_->Link = &link_;
        screen_->ReturnTo = [this] { ++returned_; };
    }
    void TearDown() override {
        IdleProcedure = savedIdle_;
        // A test's callback may have armed itself again and must not reach the next test.
        PendingIdleCallback = nullptr;
        // Both dialogs are reached through screen_, so they are destroyed while it still exists.
        screen_->PasswordDialog->DestroyTree();
        screen_->EnterIp->DestroyTree();
        screen_->DestroyTree();
        MultiStart = TMultiStartState{};
        InstalledMods.clear();
        DialogTest::TearDown();
    }
    // The frames of `ms` milliseconds, one every 100 ms.
    void Run(uint32_t ms) {
        for (uint32_t t = 0; t < ms; t += 100) {
            // The clock moves before the frame, so the first frame already sees 100 ms gone.
            // Run(250) rounds up to three frames and 300 ms.
            now_ += 100;
            screen_->ProcessFrame();
        }
    }
    std::vector<std::u16string> Lines() const {
        std::vector<std::u16string> out;
        for (int32_t i = 0; i < screen_->ServerList->LineCount(); ++i) out.push_back(screen_->ServerList->Items.Get(i));
        return out;
    }
    TRecordingLink link_;
    TCreateJoinRetunForm* screen_ = nullptr;
    int returned_ = 0;
    std::function<bool()> savedIdle_;
};

} // namespace korv::multiplayer::test
