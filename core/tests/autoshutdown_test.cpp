#include "core/autoshutdown.h"

#include <gtest/gtest.h>

#include <thread>

#include "core/log.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/tests/temp_folder.h"

namespace korv {
namespace {

using korv::testing::ReadBytes;
using korv::testing::TempFolder;

// A fake clock: every step is half a second, and the main thread's clean-up
// ends (the stop is asked for) after a given number of steps.
struct WatchRun {
    int steps = 0;
    int stopAfter = 0;
    std::string report;
    bool timedOut = false;
};

WatchRun Watch(int stopAfter) {
    WatchRun run;
    run.stopAfter = stopAfter;
    TAutoShutdown* self = nullptr;
    TAutoShutdown w(
        [&] {
            if (++run.steps == run.stopAfter) self->RequestStop();
            return 0.5;
        },
        [&](const std::string& text) {
            run.timedOut = true;
            run.report = text;
        });
    self = &w;
    w.Start();
    w.Wait();
    return run;
}

TEST(AutoShutdown, StoppedInTimeWritesNothing) {
    const WatchRun run = Watch(8); // stopped at four seconds
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.steps, 8);
}

TEST(AutoShutdown, FiveSecondsEndTheWait) {
    SetLastThreadName("MouseThr");
    const WatchRun run = Watch(0);
    SetLastThreadName("");
    EXPECT_TRUE(run.timedOut);
    EXPECT_EQ(run.steps, 10);
    EXPECT_EQ(run.report, "AutoShutdown: Korvath has taken too long to shutdown. Last thread was MouseThr");
    EXPECT_EQ(TAutoShutdown::TimeoutText(""), "AutoShutdown: Korvath has taken too long to shutdown. ");
}

// Leaves a mark in the output folder, which the parent process can see.
void Restore() { korv::testing::WriteBytes(platform::OutputFolder() + "restored", "1"); }

// The real watchdog ends its process: it runs in a child process whose
// shut-down hangs.
TEST(AutoShutdown, HungShutdownEndsTheProcessWithAReport) {
    TempFolder tmp;
    platform::OverrideFolders(tmp.Path(), tmp.Path());
    EXPECT_EXIT(
        {
            platform::SetHeadless(true);
            SetLastThreadName("MouseThr");
            SetRestoreDesktopDepthHook(&Restore);
            StartAutoShutdown();
            for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
        },
        ::testing::ExitedWithCode(kFatalExitCode), "");
    platform::OverrideFolders("", "");
    EXPECT_EQ(ReadBytes(tmp.Path() + "restored"), "1");
    const std::string report = ReadBytes(tmp.Path() + "Error_Logs/ErrorLog0000.txt");
    EXPECT_NE(report.find("ErrorText              : AutoShutdown: Korvath has taken too long to shutdown. "
                          "Last thread was MouseThr\r\n"),
              std::string::npos)
        << report;
}

TEST(AutoShutdown, StartAndStopInTheSameProcess) {
    StartAutoShutdown();
    StartAutoShutdown(); // one watchdog at a time
    StopAutoShutdown();
    StopAutoShutdown(); // nothing left to stop
    SUCCEED();
}

} // namespace
} // namespace korv
