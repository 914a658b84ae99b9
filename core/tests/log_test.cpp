/*
 * Debug lines go to numbered channels, and the tests check when a channel creates its file, what
 * the file is called and when lines reach it. Some channels write at once, others collect lines
 * until a limit or a flush, and all of this depends on the process-wide LOG switch and file
 * number. Object dumps and result codes travel through the same channels; the warning and fatal
 * boxes are tested apart.
 */
#include "core/log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/tests/temp_folder.h"

namespace korv {
namespace {

using korv::testing::ReadBytes;
using korv::testing::TempFolder;

// Both folders are temporary and fresh for every test. Channels are closed on the way in, so none
// still writes to an earlier folder, and on the way out, before the folders are deleted.
class LogChannels : public ::testing::Test {
protected:
    void SetUp() override {
        platform::OverrideFolders(program.Path(), user.Path());
        CloseDebugLogs();
        LogSwitch = 0;
        LogFileNumber = 0;
    }
    void TearDown() override {
        CloseDebugLogs();
        LogSwitch = 0;
        LogFileNumber = 0;
        platform::OverrideFolders("", "");
    }
    std::string FileOf(TLogChannel c) const { return DebugLogFileName(c); }
    TempFolder program, user;
};

TEST_F(LogChannels, WhichChannelsCreateTheirFile) {
    // Per channel 1..16: does a line create the file without LOG, and with LOG?
    const struct {
        // Channels 3, 5, 6 and 8 create no file even with LOG; 11 and 16 create theirs without it.
        bool without, with;
    } expect[16] = {{0, 1}, {0, 1}, {0, 0}, {0, 1}, {0, 0}, {0, 0}, {0, 1}, {0, 0},
                    {0, 1}, {0, 1}, {1, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1}, {1, 1}};
    for (int pass = 0; pass < 2; ++pass) {
        // Closing first makes the second pass create its files anew; otherwise files left by the
        // first pass could hide a channel that no longer creates one.
        CloseDebugLogs();
        for (auto& e : std::filesystem::directory_iterator(program.Path())) std::filesystem::remove(e.path());
        LogSwitch = static_cast<uint8_t>(pass);
        for (TLogChannel c = 1; c <= 16; ++c) DebugLog(c, "line", true);
        for (TLogChannel c = 1; c <= 16; ++c) {
            std::string name = FileOf(c);
            // These two channels put the file number, 0 here, and a second extension after the
            // usual name.
            if (c == 7 || c == 11) name += "_0_.txt";
            EXPECT_EQ(std::filesystem::exists(name), pass ? expect[c - 1].with : expect[c - 1].without)
                << "channel " << int(c) << " LOG " << pass;
        }
    }
    // Channel numbers outside 1 to 16 must be ignored, not used as an index.
    DebugLog(0, "nothing");
    DebugLog(17, "nothing");
}

TEST_F(LogChannels, FileNamesLiveInTheOutputFolder) {
    const std::string prefix = program.Path() + "LOG_" + platform::ComputerName() + "_";
    EXPECT_EQ(FileOf(1), prefix + "UsedFiles.txt");
    EXPECT_EQ(FileOf(16), prefix + "Crash.txt");
    LogFileNumber = 3;
    DebugLog(11, "script line");
    FlushDebugLogs();
    // The second line break comes from the flush, which ends what it writes with an empty line.
    EXPECT_EQ(ReadBytes(prefix + "sail.txt_3_.txt"), "script line\r\n\r\n");
}

TEST_F(LogChannels, LinesKeptInMemoryStayWithinTheLimitAndWriteNoFile) {
    KeepDebugLogsInMemory(100);
    for (int i = 0; i < 1000; ++i) DebugLog(16, "refused input " + std::to_string(i));
    FlushDebugLogs();
    EXPECT_FALSE(std::filesystem::exists(FileOf(16)));
    const std::string kept = DebugLogInMemory(16);
    // The newest text is kept and the oldest dropped. The limit counts characters, not lines: the
    // last lines are 19 long, which does not divide 100, so the kept text starts in the middle of
    // one.
    EXPECT_EQ(kept.size(), 100u);
    EXPECT_EQ(kept.substr(kept.size() - 19), "refused input 999\r\n");
    EXPECT_EQ(DebugLogInMemory(4), ""); // still off without LOG
    // Zero turns keeping in memory off again. The file then holds just the new line, so the kept
    // ones are not written out afterwards.
    KeepDebugLogsInMemory(0);
    DebugLog(16, "to the file");
    EXPECT_EQ(ReadBytes(FileOf(16)), "to the file\r\n");
}

TEST_F(LogChannels, BufferedChannelWritesOncePastTheLimit) {
    LogSwitch = 1;
    // 39 lines of 98 characters and CR LF: exactly 3900 pending characters.
    const std::string line(98, 'x');
    for (int i = 0; i < 39; ++i) DebugLog(4, line);
    EXPECT_EQ(ReadBytes(FileOf(4)), "");
    // Exactly 3900 pending characters still wait; these 6 bring them to 3906, past the limit, and
    // everything is written in one go.
    DebugLog(4, "last");
    const std::string all = ReadBytes(FileOf(4));
    EXPECT_EQ(all.size(), 3900u + 6u);
    EXPECT_EQ(all.substr(all.size() - 6), "last\r\n");
    DebugLog(4, "tail");
    FlushDebugLogs();
    const std::string flushed = ReadBytes(FileOf(4));
    EXPECT_EQ(flushed.substr(flushed.size() - 8), "tail\r\n\r\n");
}

TEST_F(LogChannels, ImmediateChannelsWriteEveryLine) {
    LogSwitch = 1;
    DebugLog(1, "opened pak");
    EXPECT_EQ(ReadBytes(FileOf(1)), "opened pak\r\n");
    LogDXResult(0, "SetCooperativeLevel");
    LogDXResult(-1, "plain");
    // A code other than 0 and -1 is printed in hex and then as its distance from 0x88760000: 0x1C2
    // is 450. For 1 the subtraction wraps around 32 bits and gives 2005532673.
    LogDXResult(static_cast<int32_t>(0x887601C2u), "Failed Flip ");
    LogDXResult(1, "odd ");
    EXPECT_EQ(ReadBytes(FileOf(2)),
              "SetCooperativeLevel OK.\r\nplain\r\nFailed Flip 887601C2 450\r\nodd 00000001 2005532673\r\n");
}

TEST_F(LogChannels, ChannelThatCannotBeCreatedStaysSilent) {
    // A folder in the place of the file keeps the file from being created.
    std::filesystem::create_directories(FileOf(16));
    DebugLog(16, "lost");
    std::filesystem::remove(FileOf(16));
    DebugLog(16, "still lost"); // the channel stays failed for the run
    EXPECT_FALSE(std::filesystem::exists(FileOf(16)));
}

class RecordingLog : public TObjLog {
public:
    RecordingLog() : TObjLog("layer") {}
    // The registry holds untyped pointers, so this override has to know they point to int. It
    // writes to channel 9, where the dump puts its start and end lines, so the items land between
    // them.
    void DescribeItem(const void* item) override { DebugLog(9, "item " + std::to_string(*static_cast<const int*>(item))); }
};

TEST_F(LogChannels, ObjectRegistryDumps) {
    LogSwitch = 1;
    TObjLog empty("TPicSet");
    empty.Dump();
    TObjLog base("TRegPic");
    int a = 1;
    base.Add(&a);
    base.Dump();
    RecordingLog layers;
    int b = 2, c = 3;
    layers.Add(&b);
    layers.Add(&c);
    layers.Add(&b);
    // Leaves c and then the second b. The dump follows the order of adding, hence "item 3" before
    // "item 2".
    layers.Remove(&b); // the first entry only
    layers.Remove(&a); // not registered: ignored
    layers.Dump();
    FlushDebugLogs();
    EXPECT_EQ(ReadBytes(FileOf(9)),
              "start of TPicSet\r\nend of TPicSet\r\n"
              "start of TRegPic\r\nTRegPic unknow object\r\nend of TRegPic\r\n"
              "start of layer\r\nitem 3\r\nitem 2\r\nend of layer\r\n\r\n");
}

TEST(WarningBox, ShowsOnlyWhenAskedAndReturnsTheCondition) {
    platform::SetHeadless(true);
    const int before = platform::LastMessageBox().count;
    EXPECT_FALSE(ShowWarning(false, "not shown"));
    // An unchanged count proves that no box appeared, which the title and text of the last box
    // could not show.
    EXPECT_EQ(platform::LastMessageBox().count, before);
    EXPECT_TRUE(ShowWarning(true, "disc missing"));
    EXPECT_EQ(platform::LastMessageBox().title, "Warning");
    EXPECT_EQ(platform::LastMessageBox().text, "WARNING: disc missing");
}

TEST(FatalExit, EndsTheProcessAtOnce) {
    platform::SetHeadless(true);
    // The exit ends a child process, where the code and the text on standard error are checked.
    EXPECT_EXIT(FatalExitBox("cannot open Data1.KVP"), ::testing::ExitedWithCode(kFatalExitCode),
                "cannot open Data1.KVP");
}

} // namespace
} // namespace korv
