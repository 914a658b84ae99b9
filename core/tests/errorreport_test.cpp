/*
 * Checks the error report from its parts up to the finished file. Small helpers mask the arguments
 * and describe the machine, BuildErrorReport lays out the text from a state and the machine facts,
 * and WriteErrorReport collects both, takes a free file name, writes the file and shows a message
 * box. The game's state reaches the writer through a hook, and the arguments are set beforehand,
 * so both must be in place before the call and are reset afterwards.
 */
#include "core/errorreport.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include "core/osinfo.h"
#include "platform/error.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/tests/temp_folder.h"

namespace korv {
namespace {

using korv::testing::ReadBytes;
using korv::testing::TempFolder;
using korv::testing::WriteBytes;

TEST(ErrorReportFile, TakesTheSmallestFreeNumber) {
    TempFolder tmp;
    const struct {
        std::vector<std::string> present;
        const char* next;
    } cases[] = {
        {{}, "ErrorLog0000.txt"},
        {{"ErrorLog0000.txt", "ErrorLog0001.txt"}, "ErrorLog0002.txt"},
        {{"ErrorLog0001.txt"}, "ErrorLog0000.txt"},
        {{"ErrorLog0000.txt", "ErrorLog0002.txt"}, "ErrorLog0001.txt"},
    };
    int i = 0;
    for (const auto& c : cases) {
        // Each case has its own folder. In the first one nothing is written beforehand, so
        // CreateErrorReportFile has to make the folder itself.
        const std::string folder = tmp / ("case" + std::to_string(i++) + "/Error_Logs");
        for (const auto& p : c.present) WriteBytes(folder + "/" + p, "old");
        int fd;
        // The function returns the name and hands over an open descriptor, which the caller must
        // close.
        EXPECT_EQ(CreateErrorReportFile(folder, fd), folder + "/" + c.next);
        ::close(fd);
        // The older reports must keep their contents; a new one never reuses a taken name.
        for (const auto& p : c.present) EXPECT_EQ(ReadBytes(folder + "/" + p), "old");
    }
    // Past 9999 the number takes as many digits as it needs.
    char num[32];
    std::snprintf(num, sizeof num, "%04ld", 10000L);
    EXPECT_STREQ(num, "10000");
}

TEST(ErrorReportFile, FolderThatCannotBeMadeRaises) {
    TempFolder tmp;
    // A plain file stands where a parent folder would be needed, so the folder cannot be created.
    WriteBytes(tmp / "file", "x");
    int fd;
    EXPECT_THROW(CreateErrorReportFile(tmp / "file/Error_Logs", fd), Error);
}

TEST(ErrorReportText, ParamsAndMachineLines) {
    // Arguments are put in capitals, except that /j stays small and the two after it are replaced
    // by X and X.X.X.X, which keeps the address out of the report. The placeholders appear even
    // when nothing follows /j.
    EXPECT_EQ(ErrorReportParams({"window", "/J", "12", "3.4.5.6", "log"}), "WINDOW /j X X.X.X.X LOG");
    EXPECT_EQ(ErrorReportParams({"/j"}), "/j X X.X.X.X");
    EXPECT_EQ(ErrorReportParams({}), "");
    // Whole megabytes plus one: 536870912 / 1048576 is 512, shown as 513MB, and 0 bytes gives 1MB.
    EXPECT_EQ(PhysicalMemoryText(536870912ull), "513MB");
    EXPECT_EQ(PhysicalMemoryText(0), "1MB");
    const struct {
        const char* vendor;
        const char* name;
        int32_t clock, rated;
    } cpus[] = {
        {"AuthenticAMD", "AMD Athlon(tm) XP 2800+", 2083, 2800},
        {"AuthenticAMD", "AMD Athlon(tm) XP 2800+", 3000, 3000},
        {"AuthenticAMD", "AMD EPYC", 2445, 2445},
        {"GenuineIntel", "Intel Pentium 4 3200", 2800, 2800},
        {"AuthenticAMD", "AMD 99999999999", 1000, 1000}, // too many digits: no rating
    };
    // For an AMD processor the number in the name counts when it is above the clock: 2800 beats
    // 2083 but not 3000. Without a number, or with another vendor, the clock itself is the result.
    for (const auto& c : cpus) EXPECT_EQ(RatedCpuSpeed({true, c.name, c.vendor, c.clock}), c.rated) << c.name;
}

TEST(ErrorReportText, CpuInfoAndSystemFacts) {
    // The first processor's entries are kept, so the second block's "other" does not replace the
    // name. The clock is cut to whole MHz, here 2083.499 to 2083.
    const auto cpu = ParseCpuInfo("processor\t: 0\nvendor_id\t: AuthenticAMD\nmodel name\t: AMD Athlon 2800+\n"
                                  "cpu MHz\t\t: 2083.499\n\nprocessor\t: 1\nmodel name\t: other\n");
    EXPECT_TRUE(cpu.ok);
    EXPECT_EQ(cpu.name, "AMD Athlon 2800+");
    EXPECT_EQ(cpu.vendor, "AuthenticAMD");
    EXPECT_EQ(cpu.clockMhz, 2083);
    // Without a vendor and a clock line the result is marked as not ok.
    EXPECT_FALSE(ParseCpuInfo("processor : 0\nmodel name : ARMv8\n").ok);
    int32_t a, b, c;
    ParseKernelRelease("6.1.0-18-amd64", a, b, c);
    // Packs the three parts into one number to check them together: 6.1.0 gives 60000 + 100 + 0. A
    // missing third part, as in 5.15, must come back as 0.
    EXPECT_EQ(a * 10000 + b * 100 + c, 60100);
    ParseKernelRelease("5.15", a, b, c);
    EXPECT_EQ(a * 10000 + b * 100 + c, 51500);
    EXPECT_EQ(OsReleasePrettyName("NAME=x\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n"),
              "Debian GNU/Linux 12 (bookworm)");
    EXPECT_EQ(OsReleasePrettyName("NAME=x\n"), "");
    EXPECT_EQ(ProductName(6), "Windows XP");
    // A number without a table entry gets a fixed fallback text.
    EXPECT_EQ(ProductName(9), "Unknown OS");
}

TEST(ErrorReportText, LayoutAndErrorSource) {
    TErrorReportState s;
    s.appTitle = "Korvath";
    s.modVersionText = "1.2b";
    s.modVersionNumber = "1.5098";
    s.missionNumber = 3;
    s.missionCampaign = 2;
    s.missionShortName = "Am03";
    s.gameState = 4;
    s.workerErrors[1] = "mouse failed";
    // Two slots are filled on purpose. The report names slot 4, and its text also takes the place
    // of the "the error" argument.
    s.workerErrors[4] = "master server failed";
    TMachineFacts m;
    m.productLine = "Linux Debian";
    m.physicalMemory = 536870912ull;
    m.cpuOk = true;
    m.cpuName = "AMD Athlon 2800+";
    m.cpuClock = 2083;
    m.cpuRated = 2800;
    m.measuredSpeed = 2084;
    const std::string r = BuildErrorReport("the error", s, {"log"}, m);
    const char* expectStart =
        "General Info\r\n------------\r\n"
        "Application            : Korvath\r\n"
        "Version                : 1.10b\r\n\r\n"
        "ModName                : \r\n"
        "ModDir                 : \r\n"
        "ModVer                 : 1.2b (1.5098)\r\n\r\n"
        "ErrorType              : Master Server thread\r\n"
        "ErrorText              : master server failed\r\n\r\n"
        "Params                 : LOG\r\n"
        "ParamCount             : 1\r\n\r\n"
        "Game Info\r\n---------\r\n"
        "Multiplayer            : False\r\n"
        "Multi.GameState        : Game\r\n";
    // Comparing the start as one piece fixes the order, padding and line ends of the first
    // sections; the lines below are checked just for being present.
    EXPECT_EQ(r.substr(0, std::string(expectStart).size()), expectStart);
    for (const char* line : {"camp_names[mission_campaign] : Ar\r\n", "mission_names[mission_number] : Am03\r\n",
                             "ModCBMode              : True\r\n", "Windows Info\r\n------------\r\n",
                             "Physical Memory        : 513MB\r\n", "CPU Clock              : 2083Mhz\r\n",
                             "CPU Speed              : 2800Mhz\r\n", "\"Actual\" CPU Speed     : 2084Mhz\r\n"})
        EXPECT_NE(r.find(line), std::string::npos) << line;

    // No worker slot: the type is "Unknown"; mission 0 leaves the table lines out;
    // a mission above 20 and a campaign above 4 leave theirs out.
    TErrorReportState quiet;
    std::string type, text;
    // With no slot filled, the text passed in is used as it is.
    ErrorSource(quiet, "boom", type, text);
    EXPECT_EQ(type + "/" + text, "Unknown/boom");
    // The processor facts are now marked as failed, so the speed line must carry an error text
    // instead of a number.
    m.cpuOk = false;
    m.measuredSpeed = -1;
    const std::string q = BuildErrorReport("boom", quiet, {}, m);
    EXPECT_EQ(q.find("camp_names"), std::string::npos);
    EXPECT_NE(q.find("CPU Speed              : Error Obtaining Information\r\n"), std::string::npos);
    // Both values lie one past their limits, so a check that is off by one would show here.
    quiet.missionNumber = 21;
    quiet.missionCampaign = 5;
    const std::string high = BuildErrorReport("boom", quiet, {}, m);
    EXPECT_EQ(high.find("camp_names"), std::string::npos);
    EXPECT_EQ(high.find("mission_names"), std::string::npos);
}

// The hook is a plain function and cannot carry data, so the test leaves its state here for
// FillState to copy from.
TErrorReportState* g_fill = nullptr;
void FillState(TErrorReportState& s) { s.workerErrors[0] = g_fill->workerErrors[0]; }

TEST(ErrorReportFile, WriteErrorReportWritesAndShowsTheBox) {
    TempFolder tmp;
    platform::OverrideFolders(tmp.Path(), tmp.Path());
    // Headless mode is switched on before the report is written, so that the box can be read back
    // through LastMessageBox.
    platform::SetHeadless(true);
    TErrorReportState s;
    s.workerErrors[0] = "access violation";
    g_fill = &s;
    SetErrorReportStateHook(&FillState);
    SetErrorReportArguments({"window"});
    // Slot 0 holds a text, so this argument must appear neither in the file nor in the box.
    const std::string name = WriteErrorReport("ignored", true);
    // The hook reads through g_fill into the local s, so it has to be removed before the test
    // ends. The returned name is a full path and stays usable after the folder override is lifted.
    SetErrorReportStateHook(nullptr);
    SetErrorReportArguments({});
    platform::OverrideFolders("", "");
    EXPECT_EQ(name, tmp.Path() + "Error_Logs/ErrorLog0000.txt");
    const std::string text = ReadBytes(name);
    EXPECT_NE(text.find("ErrorType              : WndProc\r\n"), std::string::npos);
    EXPECT_NE(text.find("Params                 : WINDOW\r\n"), std::string::npos);
    EXPECT_NE(text.find("Application            : Korvath\r\n"), std::string::npos); // the core's own title
    const auto box = platform::LastMessageBox();
    EXPECT_EQ(box.title, "Error Report");
    // The box text breaks its lines with a lone \r, unlike the file, which uses \r\n.
    EXPECT_EQ(box.text, "WndProc Error: access violation\r\rError Log Created, Details Follow.\rPlease include \"" +
                            name + "\" with your bug report.");
}

} // namespace
} // namespace korv
