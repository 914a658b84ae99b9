// The program's own composition: what stands behind the seams after the
// start stage (every run, the headless ones included) and after the window
// stage, whose answers only add to the simulation's.
#include "frontend/composition.h"

#include <gtest/gtest.h>

#include <typeinfo>

#include "behaviour/unit_links.h"
#include "gameui/game_screen.h"
#include "session/campaign/campaign_persistence.h"
#include "session/game_start.h"
#include "session/game_tick.h"
#include "session/saves/save_game.h"
#include "toolkit/interface_files.h"
#include "world/objects/objmap_hooks.h"
#include "world/objects/worldlinks.h"
#include "world/state/statehash.h"

namespace korv {
namespace {

TEST(Composition, TheWindowAddsToTheSimulationTheHeadlessRunsHave) {
    frontend::InstallProgramStart();
    // The simulation's answers, as a headless run has them.
    EXPECT_NE(dynamic_cast<TUnitObjMapHooks*>(&ObjMapHooks()), nullptr);
    EXPECT_NE(dynamic_cast<TUnitWorldLinks*>(&WorldLinks()), nullptr);
    EXPECT_NE(dynamic_cast<session::TCampaignPersistence*>(&session::PersistenceHooks()), nullptr);
    const uint64_t hash = ComputeStateHash();
    session::BranchAnswer = 3;
    EXPECT_NE(ComputeStateHash(), hash) << "the session's state is in the state hash";
    session::BranchAnswer = 1;
    const std::type_info& headless_objmap = typeid(ObjMapHooks());
    const session::TSaveGameParts* headless_parts = &session::SaveGameParts();
    const session::TGameTickSteps* default_steps = &session::GameTickSteps();

    frontend::InstallProgramWindow();
    // The view's and the interface's answers stand over the same simulation.
    EXPECT_NE(typeid(ObjMapHooks()), headless_objmap);
    EXPECT_NE(dynamic_cast<TUnitObjMapHooks*>(&ObjMapHooks()), nullptr);
    EXPECT_NE(dynamic_cast<TUnitWorldLinks*>(&WorldLinks()), nullptr);
    EXPECT_NE(&session::SaveGameParts(), headless_parts) << "the screen's parts of a saved game";
    EXPECT_NE(&session::GameTickSteps(), default_steps) << "the game screen's tick steps";
    gameui::LoadedInterfaceKind = 3;
    ASSERT_TRUE(ResetLoadedInterfaceKindHook);
    ResetLoadedInterfaceKindHook();
    EXPECT_EQ(gameui::LoadedInterfaceKind, -1) << "the Alien templates make the game screen load its pictures again";
}

} // namespace
} // namespace korv
