/*
 * Routes the blast code's stop and restore calls to ScriptGameState; the saved speed is kept
 * there, so the hook object has no state of its own and one static instance serves every blast.
 */
#include "script/blast_game_speed.h"

#include "script/game_state.h"
#include "world/combat/blast_speed.h"

namespace korv {

namespace {

class TScriptBlastSpeed : public TBlastSpeedHook {
public:
    void SaveAndStopGameSpeed() override {
        ScriptGameState.blast_saved_speed = ScriptGameState.game_speed;
        ScriptGameState.game_speed = 0;
    }
    void RestoreGameSpeed() override {
        if (ScriptGameState.game_speed <= 1) ScriptGameState.game_speed = ScriptGameState.blast_saved_speed;
    }
};

TScriptBlastSpeed blast_speed;

} // namespace

void InstallScriptBlastSpeed() { SetBlastSpeedHook(&blast_speed); }

} // namespace korv
