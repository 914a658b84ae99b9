#pragma once
// The players tab of the lobby as the game will group the players: one team
// box per named team of the map, and in each box one row per occupied place
// (team and position in team); the players of one place share a side. The
// layout is rebuilt from the game description and the map's teams at every
// lobby refresh: nothing of it is kept between refreshes. The rebuild is a
// plain computation (TLobbyRows) that the players panel then shows.
#include "multiplayer/lobby/multi_desc.h"
#include "multiplayer/multigame.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace korv::multiplayer {

// What the rows need of the chosen map's multiplayer description.
struct TLobbyMapView {
    // Map teams 0..8; team 0 is named "?" once a description was read.
    std::array<std::u16string, 9> teamNames;
    std::array<int32_t, 9> teamMax{};       // -1 or 0: no limit
    std::array<uint16_t, 9> teamPositions{}; // bit p: position p (1..8) belongs to the team
    std::array<int32_t, 9> teamPositionCount{};
    std::array<std::u16string, 9> positionNames; // 1..8
    std::array<uint8_t, 9> positionNations{};    // bit n: nation n (1..3) may start there
    int32_t distinctPositions = 0;
    bool definesTeams = false;
    bool addComputerButton = false, canSpectate = false, randomNations = false;
};

// The view of a parsed description.
TLobbyMapView MapViewOf(const tmultidesc& desc);

// The language texts of the rows.
inline constexpr int32_t kTextNation1 = 810, kTextJoinTeam = 824, kTextLeaveTeam = 825, kTextLockRow = 828,
                         kTextTeamCaption = 830, kTextTakePlace = 841, kTextLeavePlace = 844, kTextSpectator = 1113;
// Lobby command ranges.
inline constexpr int32_t kCommandJoinTeam = 100000, kCommandTakePlace = 200000, kCommandAddComputer = 300000;
// Status pictures of a row.
inline constexpr int32_t kStatusHost = 1, kStatusReady = 2, kStatusNotReady = 3;
// Options of the game description that the rows read.
inline constexpr int32_t kOptionRandomPositions = 27, kOptionRandomColours = 28, kOptionSharedSides = 29;

struct TLobbyItem {
    std::u16string text;
    int32_t object = 0;
};

struct TLobbyComboView {
    bool visible = true, enabled = false, unlocked = false;
    std::u16string text;
    std::vector<TLobbyItem> items; // the own row's list; empty elsewhere
    int32_t itemIndex = -1;
};

struct TLobbyRowView {
    int32_t team = 0, position = 0;
    int32_t firstSlot = 0, players = 0;
    std::u16string names;
    bool own = false;
    int32_t colour = 0; // the side colour the colour box shows (0: "?")
    TLobbyComboView colourBox, positionBox, nationBox;
    bool joinVisible = false;
    int32_t joinCommand = 0, joinCaption = 0;
    bool lockVisible = false, lockChecked = false, lockEnabled = false;
    int32_t status = 0;
    int32_t avatarSlot = 0;
    int32_t left = 0, top = 0;
};

struct TLobbyTeamView {
    int32_t team = 0;
    bool joinVisible = false;
    int32_t joinCommand = 0, joinCaption = 0;
    bool addComputerVisible = false;
    int32_t addComputerCommand = 0;
    std::u16string caption;
    TLobbyComboView locationBox;
    std::u16string countText;
    std::vector<int32_t> rows; // indices into TLobbyRowsView::rows
    int32_t top = 0;
};

struct TLobbyRowsView {
    std::vector<TLobbyTeamView> teams; // the shown boxes of teams 1..8
    std::vector<TLobbyRowView> rows;   // in the order they were placed
    std::u16string playerCount;        // the "CounterLine" label
    int32_t capacity = 0;              // the players the map takes, the label's second number
};

struct TLobbyRowsLayout {
    int32_t rowHeight = 40;
    // The height of a team box grown to hold that many rows.
    std::function<int32_t(int32_t rows)> teamBoxHeight;
    int32_t rowLeft = 18, rowsBelowBoxTop = 24;
};

// The rebuild. It writes one thing into the game description, as the lobby
// does: with random positions on, every shown team's location becomes 0.
// texts gives a language text by number (TextById unless a test gives its own).
TLobbyRowsView BuildLobbyRows(tmultigame& game, const TLobbyMapView& map, const TLobbyRowsLayout& layout,
                              const std::function<std::u16string(int32_t)>& texts);

} // namespace korv::multiplayer
