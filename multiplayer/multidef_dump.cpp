/*
 * Turns the game's sides, team table and options into text lines, then logs them in order.
 * Building is separate from logging, so the lines can be had without writing anything.
 */
#include "multiplayer/multidef_dump.h"

#include <cstdio>

#include "core/log.h"

namespace korv::multiplayer {

namespace {

constexpr int32_t kMultiDefLogChannel = 7;

// Each number as a blank, the number right-aligned in three places and a blank.
void Append(std::string& line, int32_t value) {
    // The longest int32_t takes 11 characters, so with two blanks and the terminator 14 bytes are
    // enough.
    char text[24];
    std::snprintf(text, sizeof text, " %3d ", static_cast<int>(value));
    line += text;
}

} // namespace

std::vector<std::string> MultiDefLines(const tmultigame& game) {
    std::vector<std::string> out;
    for (size_t s = 1; s <= 8; ++s) {
        const tmultiteam& t = game.sides[s];
        std::string line = "MultiDef.Colors[" + std::to_string(s) + "]";
        for (int32_t v : {t.nation, t.lobbyTeam, t.startPosition, t.sub6, t.memberCount}) Append(line, v);
        line += " Players: ";
        for (int32_t m : t.members) Append(line, m);
        out.push_back(line);
    }
    for (size_t s = 1; s <= 8; ++s) {
        // One array holds three things: the side count at 0, start positions at 1 to 8 and colours
        // at 9 to 16, which get a line of their own.
        const auto& team = game.teams[s];
        std::string line = "SideCount: " + std::to_string(team[0]);
        for (size_t k = 1; k <= 8; ++k) Append(line, team[k]);
        out.push_back(line);
        std::string colours;
        for (size_t k = 9; k <= 16; ++k) Append(colours, team[k]);
        out.push_back(colours);
    }
    out.push_back("END OF DumpMultiDef");
    out.push_back("");
    std::string params = "MultiMap.MapParams";
    for (int32_t v : game.options) Append(params, v);
    out.push_back(params);
    return out;
}

void DumpMultiDef(const tmultigame& game) {
    for (const std::string& line : MultiDefLines(game)) DebugLog(kMultiDefLogChannel, line);
}

} // namespace korv::multiplayer
