// The game's key and mouse hooks.
#include "session/game_keys.h"

#include <gtest/gtest.h>

#include <string>

#include "script/runtime.h"
#include "session/view_scroll.h"
#include "world/economy/script_events.h"

namespace korv::session {
namespace {

// Stands in for the game's input handling and for the script events, and logs both in one string
// so that their order can be compared.
class TInput : public TGameInputHooks, public TScriptEventHook {
public:
    std::string log;
    // -1 means that no dialogue sound is playing, and then StopDialogueSound must not be called.
    int32_t sound = -1;
    // The answer of both key handlers, which GameKeyDown and GameKeyUp have to hand back
    // unchanged.
    bool take = false;
    int32_t DialogueSound() override { return sound; }
    void StopDialogueSound() override { log += "stop "; }
    bool HandleGameKeyDown(int32_t key, uint8_t) override {
        log += "down" + std::to_string(key) + " ";
        return take;
    }
    bool HandleGameKeyUp(int32_t key, uint8_t) override {
        log += "up" + std::to_string(key) + " ";
        return take;
    }
    void HandleMapMouse(int32_t x, int32_t y, uint32_t flags) override {
        log += "mouse" + std::to_string(x) + "," + std::to_string(y) + "/" + std::to_string(flags) + " ";
    }
    void RaiseEvent(int32_t event, const int32_t* args, int32_t) override {
        log += "event" + std::to_string(event) + "(" + std::to_string(args[0]) + ") ";
    }
};

TEST(GameKeys, EnterAndBackspaceCutTheDialogueShort) {
    // Enter (13) stops a playing sound and nothing more. Backspace (8) also raises event 22 and
    // sets dialogue_skipped, even with no sound playing. Other keys leave the dialogue alone, and
    // in each case the key still reaches the handler last.
    const struct { int32_t key, sound; bool take; const char* log; bool skipped; } cases[] = {
        {13, 4, false, "stop down13 ", false},
        {13, -1, true, "down13 ", false},
        {8, 4, false, "stop event22(1) down8 ", true},
        {8, -1, false, "event22(1) down8 ", true},
        {65, 4, true, "down65 ", false},
    };
    TInput input;
    SetGameInputHooks(&input);
    SetScriptEventHook(&input);
    for (const auto& c : cases) {
        input.log.clear();
        input.sound = c.sound;
        input.take = c.take;
        // The flag is global and GameKeyDown sets it, so it is cleared before each case.
        dialogue_skipped = false;
        EXPECT_EQ(GameKeyDown(c.key, 0), c.take) << c.key;
        EXPECT_EQ(input.log, c.log) << c.key;
        EXPECT_EQ(dialogue_skipped, c.skipped) << c.key;
    }
    input.log.clear();
    input.take = true;
    EXPECT_TRUE(GameKeyUp(8, 1));
    // Releasing Backspace does not skip again: no stop and no event.
    EXPECT_EQ(input.log, "up8 ");
    SetGameInputHooks(nullptr);
    SetScriptEventHook(nullptr);
    dialogue_skipped = false;
}

TEST(GameKeys, TheWheelFeedsTheScrollAndTheMouseGoesOn) {
    TInput input;
    SetGameInputHooks(&input);
    ViewScroll.wheel = 0;
    // The rows build on each other. A delta is divided by 20 and subtracted: 120 gives -6, then
    // -240 gives -6 + 12 = 6. The sum is held within -24 and 24, so -1200 stops at 24 instead of
    // 66, and 2400 goes straight to -24.
    const struct { int32_t delta, wheel; } cases[] = {{120, -6}, {-240, 6}, {-1200, 24}, {-120, 24}, {0, 24}, {2400, -24}};
    for (const auto& c : cases) {
        GameMouseEvent(3, 10, 20, c.delta);
        EXPECT_EQ(ViewScroll.wheel, c.wheel) << c.delta;
    }
    // Taking the wheel does not use up the event: position and flags still go to the map's
    // handler.
    EXPECT_NE(input.log.find("mouse10,20/3"), std::string::npos);
    ViewScroll.wheel = 0;
    SetGameInputHooks(nullptr);
}

} // namespace
} // namespace korv::session
