/*
 * Checks the installer's small text helpers, the expansion of path macros in both directions, and
 * the progress and label calls. The macro tests fill the folders in Globals() by hand, so the
 * results don't depend on the machine, and SetupTest resets them afterwards.
 */
#include "installer/setupglobals.h"

#include <gtest/gtest.h>

#include "setup_fixture.h"

namespace korv::setup {
namespace {

using namespace testing;

TEST(SetupGlobals, SizeToText) {
    // The unit is chosen before rounding: 1048575 is one byte short of a megabyte, so it stays in
    // KB and rounds up to 1024.00. GB is the largest unit, so 2 TB reads 2048.00 GB.
    const struct {
        int64_t bytes;
        const char* text;
    } cases[] = {{0, "0.00 Bytes"},           {1023, "1023.00 Bytes"},        {1536, "1.50 KB"},
                 {1048575, "1024.00 KB"},     {1048576, "1.00 MB"},           {5LL << 30, "5.00 GB"},
                 {2LL << 40, "2048.00 GB"}};
    for (const auto& c : cases)
        EXPECT_EQ(SizeToText(c.bytes), c.text) << c.bytes;
}

TEST(SetupGlobals, SmallTextHelpers) {
    EXPECT_EQ(StrToIntOrMinus1("12"), 12);
    EXPECT_EQ(StrToIntOrMinus1("-7"), -7);
    EXPECT_EQ(StrToIntOrMinus1("abc"), -1);
    EXPECT_EQ(StrToIntOrMinus1(""), -1);
    // Too large for 32 bits, so it counts as no number. A caller can't tell this from a text that
    // really says -1.
    EXPECT_EQ(StrToIntOrMinus1("99999999999"), -1);
    std::string name, value;
    SplitNameValue("a=b=c", name, value);
    EXPECT_EQ(name + "|" + value, "a|b=c");
    // Without an equals sign the whole text is the value, and the name left by the call before is
    // cleared.
    SplitNameValue("plain", name, value);
    EXPECT_EQ(name + "|" + value, "|plain");
    EXPECT_EQ(AddTrailingSlash(""), "");
    EXPECT_EQ(AddTrailingSlash("/a"), "/a/");
    EXPECT_EQ(AddTrailingSlash("C:\\a\\"), "C:\\a\\");
}

class MacroTest : public SetupTest {};

TEST_F(MacroTest, ExpandAndContract) {
    TSetupGlobals& g = Globals();
    g.SetupInfo.InstallDir = "/games/x/";
    g.ProgramFilesDir = "/home/u/.local/share/";
    g.StartMenuProgramsDir = "/home/u/.local/share/applications/";
    g.RootFolder = "/prefix/";
    struct TCase {
        const char* in;
        const char* out;
    };
    // The folders end in a slash and the texts go on with a backslash; the two must merge into one
    // slash.
    const TCase cases[] = {
        {"$instdir\\readme.txt", "/games/x/readme.txt"},
        {"$INSTALLDIR\\\\a\\\\b", "/games/x/a/b"},
        {"$SMPROGRAMS\\Korvath\\Play.desktop", "/home/u/.local/share/applications/Korvath/Play.desktop"},
        {"$ProgramFiles\\Korvath", "/home/u/.local/share/Korvath"},
        {"$CDDRIVE\\setup\\x.bin", "/setup/x.bin"}, // no disc: the macro goes, the rest stays
        {"D:\\Games\\", "/prefix/Games/"},
        {"c:\\", "/prefix/"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExpandMacros(c.in), c.out) << c.in;
    // Texts shown to the user: a Windows path after a macro reads as a local
    // one, the rest of the text stays.
    const TCase texts[] = {
        {"Install into $INSTDIR\\data\\?", "Install into /games/x/data/?"},
        {"$INSTDIR", "/games/x/"},
        {"See http://host//page, C:\\Games or a/b", "See http://host//page, C:/Games or a/b"},
    };
    for (const auto& c : texts)
        EXPECT_EQ(ExpandMacroText(c.in), c.out) << c.in;
    // The folder is matched without regard to case, and its closing slash goes into the macro, so
    // none follows $INSTDIR.
    EXPECT_EQ(ContractMacros("/Games/X/data/a.txt"), "$INSTDIRdata/a.txt");
    // This folder lies inside the program files folder, so the longer match has to win.
    EXPECT_EQ(ContractMacros("/home/u/.local/share/applications/K/p"), "$SMPROGRAMSK/p");
    EXPECT_EQ(ContractMacros("/home/u/.local/share/Other/p"), "$PROGRAMFILESOther/p");
    // An empty folder is a prefix of any path and must not be taken as a match.
    g.SetupInfo.InstallDir.clear();
    g.StartMenuProgramsDir.clear();
    g.ProgramFilesDir.clear();
    EXPECT_EQ(ContractMacros("/games/x/a"), "/games/x/a");
}

TEST_F(MacroTest, ProgressAndLabelsNeedTheirControls) {
    StepProgressGauge(true);
    EXPECT_EQ(Globals().ProgressPosition, 0);
    SetStatusText("nothing happens");
    struct Gauge : TSetupGauge {
        std::vector<int32_t> shown;
        void SetPosition(int32_t p) override { shown.push_back(p); }
    } gauge;
    Globals().ProgressGauge = &gauge;
    // A step with false counts but isn't shown; the next one shows the total, so the gauge sees
    // only 2.
    StepProgressGauge(false);
    StepProgressGauge(true);
    EXPECT_EQ(Globals().ProgressPosition, 2);
    EXPECT_EQ(gauge.shown, std::vector<int32_t>{2});
    TRecordingLabel finish;
    Globals().FinishText = &finish;
    SetFinishText("Done", true);
    EXPECT_EQ(finish.Captions, std::vector<std::string>{"Done"});
}

} // namespace
} // namespace korv::setup
