/*
 * Gives the lobby's tests a link that needs no network, builders for players and a map
 * description, and a digest for drawn surfaces. The fake link works in both directions: a test
 * sets its public fields to pose as the server, and the form's calls leave their traces in vectors
 * and counters for the test to compare. It raises no version number by itself, so a test that
 * wants a changed game noticed bumps playersVersion or optionsVersion and then lets the form poll.
 */
#pragma once
// A recording session for the lobby's tests, and a two-team description.
#include "multiplayer/lobby/lobby_link.h"
#include "graphics/surf.h"
#include "multiplayer/lobby/multi_desc.h"

#include <string>
#include <vector>

namespace korv::multiplayer::test {

// The fields stand in the order of QueueSetting's arguments, so a braced list reads like the call:
// {kSetOption, 1, "", 0, 2} has a = 1, no text, target 0 and b = 2. Equality compares all five.
struct TSent {
    uint8_t sub = 0;
    int32_t a = 0;
    std::string text;
    int32_t target = 0, b = 0;
    bool operator==(const TSent&) const = default;
};

class TFakeLobbyLink : public TLobbyLink {
public:
    std::vector<TSent> settings;
    std::vector<std::string> chat;
    tmultigame game;
    bool joined = true, host = true, locked = false, leaveRequested = false, late = false, timedOut = false;
    bool startRequested = false;
    // shownVersion starts at -1, so a confirmed version 1 can be told from no confirmation at all.
    int32_t playersVersion = 1, optionsVersion = 1, shownVersion = -1, leaves = 0, starts = 0, lanQueries = 0;
    uint8_t state = 1;
    std::vector<MessageRecord> messages;
    std::vector<ServerEntry> lan;
    std::string names;
    std::vector<NetAddress> queried;

    void QueueSetting(uint8_t sub, int32_t a, const std::string& text, int32_t target, int32_t b) override {
        settings.push_back({sub, a, text, target, b});
    }
    void SendToAll(const std::string& line) override { chat.push_back(line); }
    void WithGame(const std::function<void(tmultigame&)>& fn) override { fn(game); }
    bool Joined() override { return joined; }
    bool Host() override { return host; }
    int32_t PlayersVersion() override { return playersVersion; }
    int32_t OptionsVersion() override { return optionsVersion; }
    bool Locked() override { return locked; }
    uint8_t State() override { return state; }
    bool LeaveRequested() override { return leaveRequested; }
    bool StatusLate() override { return late; }
    // Reading clears the flag, so one timeout is reported once.
    bool TakeTimedOut() override { return std::exchange(timedOut, false); }
    void SetShownPlayersVersion(int32_t v) override { shownVersion = v; }
    void StartGame(uint8_t) override { ++starts, startRequested = true; }
    bool StartRequested() override { return startRequested; }
    // Clears joined as well; a test that shows the form again afterwards has to set it back to
    // true.
    void Leave() override { ++leaves, joined = false; }
    int32_t MessagesFrom(int32_t first, std::vector<MessageRecord>& out) override {
        // A negative first counts as 0, and one past the end copies nothing. With 3 messages and
        // first = 1, messages 1 and 2 are appended and 3 is returned, which serves as the next
        // first.
        for (size_t i = size_t(std::max(first, 0)); i < messages.size(); ++i) out.push_back(messages[i]);
        return int32_t(messages.size());
    }
    void BroadcastLanQuery() override { ++lanQueries; }
    std::vector<ServerEntry> LanServers() override { return lan; }
    std::string NamesText() override { return names; }
    void QueryNames(const NetAddress& a) override { queried.push_back(a); }
    std::vector<NetAddress> joins;
    bool joinSucceeds = false;
    std::string password;
    std::u16string status;
    bool Join(const NetAddress& a) override {
        joins.push_back(a);
        joined = joinSucceeds;
        return false;
    }
    std::u16string StatusText() override { return status; }
    void SetPassword(const std::string& p) override { password = p; }

    // The settings of one sub-kind.
    std::vector<TSent> Of(uint8_t sub) const {
        std::vector<TSent> out;
        for (const TSent& s : settings)
            if (s.sub == sub) out.push_back(s);
        return out;
    }
};

// FNV-1a over the pixels of a surface: the digest a looked-at screen is pinned by.
inline uint64_t PixelDigest(TSurf& surface) {
    uint64_t h = 1469598103934665603ull;
    if (!surface.LockLayer()) return 0;
    const tlayer& l = surface.layerView;
    for (int32_t y = 0; y < l.dy; ++y) {
        // Rows are found by pitch but only dx * 2 bytes of each are hashed, two per pixel, so
        // padding at the end of a row cannot change the digest.
        const auto* row = reinterpret_cast<const uint8_t*>(l.pixels) + size_t(y) * size_t(l.pitch);
        for (int32_t x = 0; x < l.dx * 2; ++x) h = (h ^ row[x]) * 1099511628211ull;
    }
    surface.Unlock();
    return h;
}

// A player of the fixture games.
inline tmultiplayer Player(const std::string& name, int32_t team, int32_t position, int16_t id) {
    tmultiplayer p;
    p.name = name;
    p.present = 1;
    p.team = team;
    p.position = position;
    p.nation = 1;
    p.id = id;
    return p;
}

// Two map teams "North" (positions 1, 2) and "South" (3, 4); every position allows every nation.
inline tmultidesc TwoTeamDescription() {
    tmultidesc d;
    ResetMultiDesc(d);
    d.found = true;
    d.name = u"Two teams";
    d.teams[0].name = u"?";
    d.teamCount = 2;
    // Teams and positions count from 1, hence the null at index 0; entry 0 of teams is filled
    // separately.
    const char16_t* teamNames[3] = {nullptr, u"North", u"South"};
    const char16_t* positionNames[5] = {nullptr, u"North-west", u"North-east", u"South-west", u"South-east"};
    for (int32_t t = 1; t <= 2; ++t) {
        d.teams[size_t(t)].name = teamNames[t];
        d.teams[size_t(t)].minimum = 1;
        d.teams[size_t(t)].maximum = 2;
        d.teams[size_t(t)].positionCount = 2;
    }
    for (int32_t p = 1; p <= 4; ++p) {
        d.positions[size_t(p)].name = positionNames[p];
        // 0x0E sets bits 1, 2 and 3 and leaves bit 0 clear.
        d.positions[size_t(p)].nations = 0x0E;
        d.positions[size_t(p)].open = 1;
        // Membership is indexed by the position's own number: position 3 sets
        // teams[2].positions[3]. Each team gets two, matching its positionCount.
        d.teams[size_t(p <= 2 ? 1 : 2)].positions[size_t(p)] = 1;
    }
    d.distinctPositions = 4;
    d.totalPositions = 4;
    d.teams[0].minimum = 2;
    d.teams[0].maximum = 2;
    return d;
}

} // namespace korv::multiplayer::test
