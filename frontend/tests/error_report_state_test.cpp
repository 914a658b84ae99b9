// The program's state in an error report: every thread gets the worker
// slots; only the main thread (the crash path) reads the game's state and
// asks the multiplayer service for its lines.
#include "frontend/error_report_state.h"

#include <gtest/gtest.h>

#include <thread>

#include "core/errorreport.h"
#include "frontend/program_services.h"
#include "script/builtins/dialogue_builtins.h"
#include "script/session_info.h"
#include "toolkit/error_slots.h"
#include "world/combat/damage.h"

namespace korv::frontend {
namespace {

TEST(ErrorReportState, TheMainThreadGetsTheGameStateAnyOtherTheErrorSlotsOnly) {
    const TProgramServices saved = ProgramServices();
    TProgramServices services = saved;
    services.report_state = [](TErrorReportState& s) { s.statusText = "from the session"; };
    SetProgramServices(services);
    InstallErrorReportState();
    MouseThreadError.Publish("the cursor broke");
    ScriptSession.mission_number = 3;
    GodMode = true;
    LastSpokenLineNumber = 12;

    TErrorReportState main;
    FillProgramReportState(main);
    TErrorReportState watchdog;
    std::thread([&watchdog] { FillProgramReportState(watchdog); }).join();

    for (const TErrorReportState* s : {&main, &watchdog}) EXPECT_EQ(s->workerErrors[1], "the cursor broke");
    std::string type, text;
    ErrorSource(watchdog, "the crash", type, text);
    EXPECT_EQ(type, "Mouse thread");
    EXPECT_EQ(main.missionNumber, 3);
    EXPECT_EQ(main.lastTitleIdent, 12);
    EXPECT_TRUE(main.godMode);
    EXPECT_EQ(main.statusText, "from the session");
    EXPECT_EQ(watchdog.missionNumber, 0);
    EXPECT_FALSE(watchdog.godMode);
    EXPECT_TRUE(watchdog.statusText.empty());

    MouseThreadError.Clear();
    LastSpokenLineNumber = 0;
    ScriptSession.mission_number = 0;
    GodMode = false;
    SetErrorReportStateHook(nullptr);
    SetProgramServices(saved);
}

} // namespace
} // namespace korv::frontend
