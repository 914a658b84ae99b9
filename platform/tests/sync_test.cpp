#include "platform/sync.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sys/wait.h>
#include <unistd.h>

namespace korv::platform {
namespace {

struct MarkerFolder {
    std::filesystem::path path;
    MarkerFolder() {
        path = std::filesystem::temp_directory_path() / ("korv_sync_" + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
    }
    ~MarkerFolder() { std::filesystem::remove_all(path); }
};

TEST(RunningMarker, LaterCopiesAreMarkedWhileAnyCopyRuns) {
    MarkerFolder dir;
    auto first = std::make_unique<TRunningMarker>(dir.path.string(), "MARK");
    ASSERT_TRUE(first->Held());
    EXPECT_FALSE(first->OtherWasRunning());
    EXPECT_TRUE(std::filesystem::exists(dir.path / "MARK.lock"));

    auto second = std::make_unique<TRunningMarker>(dir.path.string(), "MARK");
    EXPECT_TRUE(second->Held());
    EXPECT_TRUE(second->OtherWasRunning());

    first.reset(); // the first copy ends; the second still runs
    TRunningMarker third(dir.path.string(), "MARK");
    EXPECT_TRUE(third.OtherWasRunning());

    second.reset();
    TRunningMarker other(dir.path.string(), "OTHER");
    EXPECT_FALSE(other.OtherWasRunning());
}

TEST(RunningMarker, AMarkerOfAnotherProcessIsSeen) {
    MarkerFolder dir;
    TRunningMarker mine(dir.path.string(), "MARK");
    ASSERT_TRUE(mine.Held());
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        TRunningMarker theirs(dir.path.string(), "MARK");
        ::_exit(theirs.OtherWasRunning() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(RunningMarker, AnUnusableFolderLeavesTheProgramUnmarked) {
    TRunningMarker m("/nonexistent/korv/folder", "MARK");
    EXPECT_FALSE(m.Held());
    EXPECT_FALSE(m.OtherWasRunning());
    TRunningMarker bad("/tmp", "../escape");
    EXPECT_FALSE(bad.Held());
}

TEST(RunningMarker, RuntimeFolderFollowsTheEnvironment) {
    MarkerFolder dir;
    const char* old = std::getenv("XDG_RUNTIME_DIR");
    const std::string saved = old ? old : "";
    ::setenv("XDG_RUNTIME_DIR", dir.path.c_str(), 1);
    EXPECT_EQ(RuntimeFolder(), dir.path.string() + "/");
    ::setenv("XDG_RUNTIME_DIR", "relative/folder", 1);
    EXPECT_NE(RuntimeFolder(), "relative/folder/");
    if (old) ::setenv("XDG_RUNTIME_DIR", saved.c_str(), 1); else ::unsetenv("XDG_RUNTIME_DIR");
}

TEST(TickCount, DifferencesAreTakenInUnsignedArithmetic) {
    const uint32_t a = TickCount();
    const uint32_t b = TickCount();
    EXPECT_LT(uint32_t(b - a), 60000u); // never goes backwards (a backward step would wrap to a huge difference)
    EXPECT_EQ(uint32_t(5u - 0xFFFFFFFBu), 10u); // a wrap of the clock still gives the right interval
}

// The coarse clock is the tick count as the last timer tick set it: read
// before the tick count it is never ahead of it, and it never goes back.
TEST(TickCount, TheCoarseClockIsTheTickCountALittleBehind) {
    const uint32_t c = CoarseTickCount();
    const uint32_t t = TickCount();
    EXPECT_LE(uint32_t(t - c), 1000u);
    EXPECT_LT(uint32_t(CoarseTickCount() - c), 60000u);
}

} // namespace
} // namespace korv::platform
