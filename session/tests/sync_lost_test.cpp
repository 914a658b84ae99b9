/*
 * Checks what happens when players report different check values for the same tick, from the
 * command line text to the mission result. Each case feeds its values through Report, expects a
 * failure and its display line at once, then moves the tick counter past the waiting limit and
 * calls CheckSyncLost. The state involved is global, so every case first resets what the one
 * before it left.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "behaviour/sync_check.h"
#include "script/game_state.h"
#include "session/mission_end.h"
#include "session/script_text.h"
#include "world/sides/sides.h"

namespace korv::session {
namespace {

// One player's check value for the tick, as the command line carries it.
void Report(int32_t tick, int32_t slot, uint32_t value) {
    char text[64];
    // Tick 1000, slot 1 and value 6 give "001000>:001000,0001,0000000006". The reader goes past
    // the first tick and the ">:" before the line is processed.
    std::snprintf(text, sizeof text, "%06d>:%06d,%04d,%010u", tick, tick, slot, value);
    const tcommandstring line = tcommandstring::From(text);
    TCommandReader r(line);
    r.ReadTick();
    r.Skip(2);
    process_multiplayer_crc(line, r);
}

bool EndsWithSyncLost() {
    const tvar& result = ScriptGameState.mission_result;
    // The kind is tested first because each case starts with the integer 0 as its result, which
    // has no list items to read.
    return result.kind == vk_list && result.small == 1 && var_to_int(list_items(result)[0]) == 10;
}

TEST(SyncLost, TheMinorityEndsAfter100TicksTheMajorityGoesOn) {
    // Values A, B, A: slot 1 is alone. Two players, A and B: the lower slot wins.
    const struct { int32_t players; uint32_t values[3]; int32_t own; bool ends; } cases[] = {
        {3, {5, 6, 5}, 0, false}, {3, {5, 6, 5}, 1, true}, {3, {5, 6, 5}, 2, false},
        {2, {5, 6, 0}, 0, false}, {2, {5, 6, 0}, 1, true},
    };
    for (const auto& c : cases) {
        MultiplayerGame = 1;
        GamePlayers.assign(static_cast<size_t>(c.players), TGamePlayer{});
        ResetSyncCheck();
        set_var_int(ScriptGameState.mission_result, 0);
        LocalPlayerSlot = c.own;
        korv::GameTick = 1010;
        for (int32_t slot = 0; slot < c.players; ++slot) Report(1000, slot, c.values[slot]);
        ASSERT_NE(SyncFailure(), nullptr);
        UpdateScriptDisplayLines();
        ASSERT_EQ(DisplayLines.count, 1);
        EXPECT_EQ(DisplayLines.lines[0], kSyncLostLine);
        korv::GameTick = 1100; // 100 ticks after the check: still waiting
        CheckSyncLost();
        EXPECT_NE(SyncFailure(), nullptr);
        EXPECT_FALSE(EndsWithSyncLost());
        // The wait counts from the reported tick 1000, not from 1010 when the reports came in:
        // 1101 - 1000 = 101 is the first difference over the limit.
        korv::GameTick = 1101;
        CheckSyncLost();
        EXPECT_EQ(EndsWithSyncLost(), c.ends) << c.players << " " << c.own;
        EXPECT_EQ(SyncFailure() == nullptr, !c.ends) << c.players << " " << c.own;
        if (!c.ends) {
            UpdateScriptDisplayLines();
            EXPECT_EQ(DisplayLines.count, 0);
        }
    }
    ResetSyncCheck();
    GamePlayers.clear();
    MultiplayerGame = 0;
    set_var_int(ScriptGameState.mission_result, 0);
    // The last case ends the mission without updating the lines again, so its message would still
    // be up.
    ClearDisplayLines();
}

} // namespace
} // namespace korv::session
