#pragma once
// The client of the clan-ladder web service: the status check, the login of
// a player, the report of a ladder match that starts and of each player's
// result. Every request is a synchronous multipart post on the calling thread
// and returns "OK" or a text for the player. The password and the session id
// are never logged or kept beyond the request; a login goes only over https,
// except to a loopback host. An empty URL, or the DisableClanbase setting,
// switches the service off: nothing is sent.
#include "multiplayer/multigame.h"
#include "platform/http.h"
#include "platform/net_clock.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace korv::multiplayer {

struct TPlayerStats {
    std::string NameTag; // "" or "(" + tag + ") "
    int32_t Stat1 = 0, Stat2 = 0, Stat3 = 0;
};

// What the requests need of the program's settings and the active mod.
struct LadderSettings {
    std::string url;
    bool disabled = false;
    bool modActive = false, modOfficial = false;
    std::string modFolder, modName;
    double modVersion = 1.0;
    bool testMode = false; // the command line's CBTEST
};

constexpr const char* kGameVersion = "1.10b";
constexpr const char* kServiceOffText = "Service Off";

class TLadderClient {
public:
    TLadderClient(platform::HttpClient& http, platform::MsClock& clock);

    void SetSettings(const LadderSettings& settings);
    LadderSettings Settings();

    void LadderStatus();
    uint8_t StatusByte();
    std::string StatusText();
    // The session id and user id are filled as soon as the first reply gives
    // them; result is "OK", "Incorrect Username", "Incorrect Password" or a
    // failure text.
    void LadderLogin(const std::string& user, const std::string& password, std::string& sessionId,
                     std::string& result, uint32_t& userId);
    TPlayerStats Stats();
    void LadderStartGame(const tmultigame& game, std::string& result);
    // outOfStep: the slots (a bit each) whose check values differed from
    // this machine's and a strict majority's; the report's error text names
    // them after the error (OutOfStepText).
    void LadderEndGame(const tmultigame& game, int32_t code, bool invalid, std::string& result,
                       const std::string& error, uint32_t outOfStep = 0);
    // Up to three tries until "OK"; each try ends no sooner than 500 ms after
    // the first began (on the injected clock).
    void LadderEndGameRetry(const tmultigame& game, int32_t code, bool invalid, std::string& result,
                            const std::string& error, uint32_t outOfStep = 0);

private:
    // Posts the form; false with result set to the failure text unless the
    // reply is "OK:" (payload after it in `payload`). err401Text, when not
    // empty, is the result of an ERR401 reply.
    bool Request(const std::vector<platform::FormField>& form, std::string& payload, std::string& result,
                 const std::string& err401Text = std::string());

    platform::HttpClient& http_;
    platform::MsClock& clock_;
    std::mutex m_;
    LadderSettings settings_;
    uint8_t status_ = 0;
    std::string statusText_;
    TPlayerStats stats_;
};

// The side (1..8) whose member list holds the slot; 0 when none does.
int32_t FindPlayerSide(const tmultigame& game, int32_t slot);
// The players of the slots (a bit each) as an end report names them out of
// step: "Out of step: " and, per player of the game in slot order, its name
// and ladder user id, "name (id);" (a name holds no ";"); "" for none.
std::string OutOfStepText(const tmultigame& game, uint32_t slots);

// The game announce to the master server: ADDGAME, or DELETEGAME with the
// launch character. With NOLISTING an announce sends nothing and gives "OK".
struct AnnounceSettings {
    std::string url;
    bool disabled = false; // DisableMaster
    bool noListing = false;
    std::string userName; // MultiPlayerName, or the profile's name
    bool hasPassword = false;
    std::string language; // the command line's language code, without "#"
    bool modActive = false;
    std::string modFolder, modName;
};
void AnnounceGame(platform::HttpClient& http, const AnnounceSettings& settings, bool remove, char launch,
                  std::string& result);

} // namespace korv::multiplayer
