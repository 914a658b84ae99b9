/*
 * Sends the ladder's forms and turns each reply into "OK" or a failure text. Status check, login
 * and match reports share Request, which copies the settings, posts the form and sorts the reply;
 * AnnounceGame works apart from the client, with settings passed in. One mutex guards the
 * settings, status and player stats, and it is free while a post runs, so the getters do not wait
 * for the network. Login takes two posts in a fixed order, because the first reply supplies the
 * session id and the seed that the second one needs.
 */
#include "multiplayer/online/ladder_client.h"

#include "core/decimal.h"
#include "multiplayer/messages.h"
#include "multiplayer/online/web_reply.h"

#include <algorithm>
#include <cctype>

namespace korv::multiplayer {

namespace {

using platform::FormField;

// True goes out as "-1", not "1". Fields that want "1", such as PW in AnnounceGame, must not use
// this.
std::string BoolNumber(bool on) { return on ? "-1" : "0"; }

std::string Lower(std::string s) {
    for (char& c : s) {
        // The cast to uint8_t matters: std::tolower is undefined for negative values, which a
        // plain char holds for bytes above 127.
        c = char(std::tolower(uint8_t(c)));
    }
    return s;
}

bool ServiceOn(const std::string& url, bool disabled) { return !disabled && !url.empty(); }

} // namespace

// Sides are numbered from 1, so 0 is free to mean "no side". The slot is an index into
// game.players, and the lowest side that lists it wins.
int32_t FindPlayerSide(const tmultigame& game, int32_t slot) {
    for (int32_t side = 1; side <= 8; ++side) {
        const tmultiteam& t = game.sides[size_t(side)];
        // The second bound keeps the walk inside the member array when memberCount is larger than
        // the array.
        for (int32_t i = 0; i < t.memberCount && i < int32_t(t.members.size()); ++i) {
            if (t.members[size_t(i)] == slot) {
                return side;
            }
        }
    }
    return 0;
}

TLadderClient::TLadderClient(platform::HttpClient& http, platform::MsClock& clock) : http_(http), clock_(clock) {}

void TLadderClient::SetSettings(const LadderSettings& settings) {
    std::lock_guard<std::mutex> l(m_);
    settings_ = settings;
}

LadderSettings TLadderClient::Settings() {
    std::lock_guard<std::mutex> l(m_);
    return settings_;
}

uint8_t TLadderClient::StatusByte() {
    std::lock_guard<std::mutex> l(m_);
    return status_;
}

std::string TLadderClient::StatusText() {
    std::lock_guard<std::mutex> l(m_);
    return statusText_;
}

TPlayerStats TLadderClient::Stats() {
    std::lock_guard<std::mutex> l(m_);
    return stats_;
}

// Must be called without m_ held: Settings() locks it, and a std::mutex cannot be locked twice by
// one thread. Each failing path sets result; on success only payload is written, so the caller
// sets its own "OK".
bool TLadderClient::Request(const std::vector<FormField>& form, std::string& payload, std::string& result,
                            const std::string& err401Text) {
    LadderSettings s = Settings();
    if (!ServiceOn(s.url, s.disabled)) {
        result = kServiceOffText;
        return false;
    }
    platform::HttpReply reply = http_.PostForm(s.url, form);
    if (!reply.Ok()) {
        result = ConnectionFailureText(reply);
        return false;
    }
    if (IsOkReply(reply.body)) {
        // Drops the three characters of "OK:", so "OK:up" gives the payload "up".
        payload = reply.body.substr(3);
        return true;
    }
    // Without an err401Text an ERR401 reply gets the general failure text below. Login passes a
    // different text for each of its two steps, which is how the player learns whether the name or
    // the password was refused.
    if (!err401Text.empty() && CheckErr401Reply(reply.body, err401Text, result)) {
        return false;
    }
    result = ReplyFailureText(reply.body);
    return false;
}

void TLadderClient::LadderStatus() {
    {
        // The lock ends with this block, before Request takes it again. While the post runs, other
        // threads see status 1 and an empty text.
        std::lock_guard<std::mutex> l(m_);
        status_ = 1;
        statusText_.clear();
    }
    std::string payload, result = "Unknown Error";
    bool ok = Request({{"ACTION", "STATUS"}, {"KVVER", EncodeVersion(kGameVersion)}}, payload, result);
    std::lock_guard<std::mutex> l(m_);
    statusText_ = ok ? payload : result;
    // The case of the reply does not matter: "UP" and "up" both give status 2. Any other payload,
    // or a failure, leaves status 1 with its text in statusText_.
    if (ok && Lower(payload) == "up") {
        status_ = 2;
    }
}

void TLadderClient::LadderLogin(const std::string& user, const std::string& password, std::string& sessionId,
                                std::string& result, uint32_t& userId) {
    result = "Unknown Error";
    LadderSettings s = Settings();
    platform::UrlParts url;
    // A service that is switched off skips this address check, so that Request can answer with the
    // service-off text instead. The check stands before the first post, so a refused address
    // receives not even the user name.
    if (ServiceOn(s.url, s.disabled) &&
        (!platform::ParseUrl(s.url, url) || (url.scheme != "https" && !platform::IsLoopbackHost(url.host)))) {
        // The password travels scrambled only by the service's digit shift.
        result = "Ladder login needs an https address";
        return;
    }
    std::string payload;
    if (!Request({{"ACTION", "LINUN"}, {"UN", user}, {"KVVER", EncodeVersion(kGameVersion)}}, payload, result,
                 "Incorrect Username")) {
        return;
    }
    std::vector<std::string> items;
    SplitList(payload, items);
    int32_t seed = 0;
    uint32_t uid = 0;
    // The reply must hold at least three items: session id, seed, user id. For "abc;7;42" the
    // password is shifted with seed 7 and userId becomes 42.
    if (items.size() < 3) {
        result = ReplyFailureText(payload);
        return;
    }
    sessionId = items[0];
    if (!ParseInt32(items[1], seed)) {
        result = NotANumberText(items[1]);
        return;
    }
    if (!ParseUInt32(items[2], uid)) {
        result = NotANumberText(items[2]);
        return;
    }
    // Set only after all three items were read, but before the password is checked; a caller must
    // go by result, not by a filled userId.
    userId = uid;
    if (!Request({{"ACTION", "LINPW"}, {"SID", sessionId}, {"PWD", DigitShift(password, seed, 0)}}, payload, result,
                 "Incorrect Password")) {
        return;
    }
    TPlayerStats stats;
    SplitList(payload, items);
    if (items.size() > 2) {
        // The first three items fill the numbers in order. One that is not a number ends the login
        // with its text, and because stats is still a local the stored stats_ stay as they were. A
        // reply with fewer than three items is accepted and leaves the numbers at 0.
        int32_t* fields[3] = {&stats.Stat1, &stats.Stat2, &stats.Stat3};
        for (size_t i = 0; i < 3; ++i) {
            if (!ParseInt32(items[i], *fields[i])) {
                result = NotANumberText(items[i]);
                return;
            }
        }
    }
    if (items.size() > 3 && !items[3].empty()) {
        // The closing blank lets the tag stand directly before a name: item "ABC" gives "(ABC) ".
        stats.NameTag = "(" + items[3] + ") ";
    }
    {
        std::lock_guard<std::mutex> l(m_);
        stats_ = stats;
    }
    result = "OK";
}

void TLadderClient::LadderStartGame(const tmultigame& game, std::string& result) {
    result = "Unknown Error";
    LadderSettings s = Settings();
    // Forces the count into 0 up to the size of the player array, so the loops below cannot index
    // outside it.
    const int32_t count = std::min<int32_t>(std::max<int32_t>(game.playerCount, 0), int32_t(game.players.size()));
    const tmultiplayer& own = game.players[size_t(std::clamp<int32_t>(game.ownSlot, 0, 11))];
    std::vector<FormField> form = {{"ACTION", "SGI"},
                                   {"COUNT", std::to_string(count)},
                                   {"HOST", std::to_string(uint32_t(own.ladderUser))}};
    // Mod fields go out only for a mod that is both active and official; otherwise the form has
    // none of the three.
    if (s.modActive && s.modOfficial) {
        form.push_back({"MODDIR", s.modFolder});
        form.push_back({"MODNAME", s.modName});
        form.push_back({"MODVER", FloatToStrDot(s.modVersion)});
    }
    // These are parallel lists: each loop pass adds exactly one item ending in ";" to every list,
    // so item i of each belongs to the same player. A pass that skipped one list would shift all
    // later players in it.
    std::string names, sids, uids, nations, positions, colours, spectators, comp, ips;
    for (int32_t i = 0; i < count; ++i) {
        const tmultiplayer& p = game.players[size_t(i)];
        int32_t side = FindPlayerSide(game, i);
        names += p.name + ";";
        sids += p.ladderName + ";";
        uids += std::to_string(uint32_t(p.ladderUser)) + ";";
        nations += std::to_string(p.nation) + ";";
        // A player on no side gets position -1 and, in the next list, colour 0.
        positions += std::to_string(side > 0 ? game.sides[size_t(side)].startPosition : -1) + ";";
        colours += std::to_string(side) + ";";
        spectators += BoolNumber(p.spectator != 0) + ";";
        comp += BoolNumber(p.computer != 0) + ";";
        // An address that is not IPv4 is replaced by the loopback address, which keeps the item
        // count equal to the other lists.
        ips += (IsIPv4Address(p.address) ? AddressText(p.address) : std::string("127.0.0.1")) + ";";
    }
    for (auto& [key, value] : std::vector<std::pair<const char*, std::string*>>{
             {"NAMES", &names}, {"SID", &sids}, {"UID", &uids}, {"NATIONS", &nations}, {"POSITIONS", &positions},
             {"COLOURS", &colours}, {"ISSPEC", &spectators}, {"ISCOMP", &comp}, {"IPS", &ips}}) {
        form.push_back({key, *value});
    }
    if (s.testMode) {
        form.push_back({"CBTESTMODE", "1"});
    }
    // Empty teams are left out and the rest numbered without gaps: with players only in teams 2
    // and 5, TEAMCOUNT is 2 and they become TEAMS1 and TEAMS2.
    std::vector<std::string> teams;
    for (int32_t team = 1; team <= 8; ++team) {
        std::string ids;
        for (int32_t i = 0; i < count; ++i) {
            if (game.players[size_t(i)].team == team) {
                ids += std::to_string(uint32_t(game.players[size_t(i)].ladderUser)) + ";";
            }
        }
        if (!ids.empty()) {
            teams.push_back(ids);
        }
    }
    form.push_back({"TEAMCOUNT", std::to_string(teams.size())});
    for (size_t t = 0; t < teams.size(); ++t) {
        form.push_back({"TEAMS" + std::to_string(t + 1), teams[t]});
    }
    form.push_back({"MAPNAME", game.map});
    std::string payload;
    if (Request(form, payload, result)) {
        result = "OK";
    }
}

void TLadderClient::LadderEndGame(const tmultigame& game, int32_t code, bool invalid, std::string& result,
                                  const std::string& error) {
    result = "Unknown Error";
    const tmultiplayer& own = game.players[size_t(std::clamp<int32_t>(game.ownSlot, 0, 11))];
    // An invalid match sends "-1" as MESSAGE and the code is dropped. The ERROR field is added
    // only when there is a text for it.
    std::vector<FormField> form = {{"ACTION", "EGWL"},
                                   {"SID", own.ladderName},
                                   {"UID", std::to_string(uint32_t(own.ladderUser))},
                                   {"MESSAGE", invalid ? std::string("-1") : std::to_string(code)}};
    if (!error.empty()) {
        form.push_back({"ERROR", error});
    }
    std::string payload;
    if (Request(form, payload, result)) {
        result = "OK";
    }
}

void TLadderClient::LadderEndGameRetry(const tmultigame& game, int32_t code, bool invalid, std::string& result,
                                       const std::string& error) {
    // Taken once, before the first try, so the pause fills up only the first 500 ms. If the first
    // try takes 120 ms, it pauses 380 ms; a try that ends later than 500 ms goes on at once.
    const uint32_t start = clock_.Now();
    for (int attempt = 0; attempt < 3; ++attempt) {
        LadderEndGame(game, code, invalid, result, error);
        uint32_t waited = clock_.Now() - start;
        if (waited < 500) {
            clock_.Pause(500 - waited);
        }
        // Tested after the pause, so a quick success also returns only once the 500 ms are over.
        // After the third failure, result keeps that try's text.
        if (result == "OK") {
            return;
        }
    }
}

void AnnounceGame(platform::HttpClient& http, const AnnounceSettings& s, bool remove, char launch,
                  std::string& result) {
    // Only the announce is skipped. A removal is still posted and carries the setting in
    // MSNOLISTING.
    if (s.noListing && !remove) {
        result = "OK";
        return;
    }
    result = "Unknown Error";
    if (!ServiceOn(s.url, s.disabled)) {
        result = kServiceOffText;
        return;
    }
    std::vector<FormField> form;
    if (remove) {
        form = {{"ACTION", "DELETEGAME"},
                {"LAUNCH", std::string(1, launch)},
                {"MODDIR", s.modActive ? s.modFolder : "<NONE>"},
                {"MODNAME", s.modActive ? s.modName : "<NONE>"},
                {"MSNOLISTING", BoolNumber(s.noListing)}};
    } else {
        // PW uses "1" and "0" here, unlike the "-1" of BoolNumber in the removal form.
        form = {{"ACTION", "ADDGAME"}, {"USER", s.userName}, {"VER", kGameVersion}, {"PVER", std::to_string(kProtocolVersion)},
                {"PW", s.hasPassword ? "1" : "0"}, {"DEDI", "0"}, {"LANG", Lower(s.language)}};
    }
    platform::HttpReply reply = http.PostForm(s.url, form);
    if (!reply.Ok()) {
        result = reply.error;
        return;
    }
    result = IsOkReply(reply.body) ? "OK" : "Error \"" + StripTags(reply.body) + "\"";
}

} // namespace korv::multiplayer
