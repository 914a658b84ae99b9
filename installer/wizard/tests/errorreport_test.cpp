/*
 * Checks the installer's error report: its exact text, the masking of parameters, the choice of a
 * file name, the message box and the fallback to standard error. The fixture points TMPDIR at a
 * temporary folder and supplies a fixed machine description, so the reports land in that folder
 * and the expected text does not depend on the host.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "installer/setupglobals.h"
#include "installer/setupthread.h"
#include "installer/wizard/errorreport.h"
#include "platform/msgbox.h"
#include "platform/tests/temp_folder.h"

namespace korv::setup {
namespace {

using korv::testing::ReadBytes;
using korv::testing::TempFolder;
using korv::testing::WriteBytes;

class ErrorReport : public ::testing::Test {
protected:
    void SetUp() override {
        platform::SetHeadless(true);
        ResetSetupGlobals();
        ::setenv("TMPDIR", temp.Path().c_str(), 1);
        machine.Product = "Linux Debian GNU/Linux 12 (bookworm)";
        machine.BuildNumber = 7;
        machine.ServicePack = "#1 SMP";
        // Five bytes over 3 MB: the report has to say 4MB, where rounding down would give 3MB.
        machine.PhysicalMemoryBytes = 3 * 1048576ull + 5;
        machine.CpuMhz = 2400;
        // The report code gets the address of a fixture member, which ends with the fixture, so
        // TearDown has to take it back.
        SetReportMachineForTests(&machine);
        // An empty list sets a known command line in place of the test runner's own.
        SetReportCommandLine({});
    }
    void TearDown() override {
        SetReportMachineForTests(nullptr);
        ::unsetenv("TMPDIR");
    }
    TempFolder temp;
    TReportMachine machine;
};

TEST_F(ErrorReport, LinesOfTheReport) {
    Globals().SetupInfo.SetupTitle = "Korvath";
    Globals().SetupInfo.SetupExeName = "Setup";
    const std::string text = FormatErrorReport("boom", "Setup Thread", {"a", "b"}, machine);
    const std::string expected =
        "General Info\r\n------------\r\n"
        "Setup Name             : Korvath\r\n"
        "Setup EXE Name         : Setup\r\n\r\n"
        "Pak Info\r\n--------\r\n"
        "ID                     : \r\n"
        "Version                : 0\r\n"
        "Count                  : 0\r\n"
        "Version                : 0\r\n\r\n"
        "ErrorType              : Setup Thread\r\n"
        "ErrorText              : boom\r\n\r\n"
        "Params                 : A B\r\n"
        "ParamCount             : 2\r\n\r\n"
        "Windows Info\r\n------------\r\n"
        "Product                : Linux Debian GNU/Linux 12 (bookworm)\r\n"
        "BuildNumber            : 7\r\n"
        "ServicePack            : #1 SMP\r\n"
        "ServicePackMajor       : 0\r\n"
        "ServicePackMinor       : 0\r\n\r\n"
        "Physical Memory        : 4MB\r\n"
        "CPU Speed              : 2400Mhz\r\n";
    EXPECT_EQ(text, expected);
}

// After "/j", in either case, the next two arguments are masked as X and X.X.X.X; other arguments
// come out in capitals. Only ASCII letters change, so the byte 0xE4 stays as it is.
TEST_F(ErrorReport, Params) {
    struct Case {
        std::vector<std::string> args;
        std::string line;
    } cases[] = {
        {{}, ""},
        {{"/J", "host", "1.2.3.4", "third"}, "/j X X.X.X.X THIRD"},
        {{"x", "/j", "h"}, "X /j X X.X.X.X"},
        {{"m\xe4ssig", "--prefix"}, "M\xe4SSIG --PREFIX"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReportParams(c.args), c.line);
}

TEST_F(ErrorReport, NextFreeNumberAndTheBox) {
    // Numbers 0 and 1 are taken, so the new report has to be number 2 and must leave the old files
    // as they are.
    WriteBytes(temp / "ErrorLog0000.TXT", "old 0");
    WriteBytes(temp / "ErrorLog0001.TXT", "old 1");
    const std::string path = WriteInstallerErrorReport("it broke", "");
    EXPECT_EQ(path, temp / "ErrorLog0002.TXT");
    EXPECT_EQ(ReadBytes(temp / "ErrorLog0000.TXT"), "old 0");
    // An empty error type is written as "Unknown", in the file as well as in the box.
    EXPECT_NE(ReadBytes(path).find("ErrorType              : Unknown\r\n"), std::string::npos);
    EXPECT_EQ(platform::LastMessageBox().title, "Error Report");
    EXPECT_EQ(platform::LastMessageBox().text, "Unknown Error: it broke\r\rError Log Created. Please Include \"" +
                                                   path + "\" with your bug report");
    // A link in the way is never written through.
    std::filesystem::create_symlink(temp / "elsewhere", temp / "ErrorLog0003.TXT");
    // The link's target does not exist, so a check that follows links would find number 3 free and
    // create the target. The report has to move on to number 4.
    EXPECT_EQ(WriteInstallerErrorReport("again", "X"), temp / "ErrorLog0004.TXT");
    EXPECT_FALSE(std::filesystem::exists(temp / "elsewhere"));
}

TEST_F(ErrorReport, TheSetupErrorHookWritesIt) {
    InstallErrorReportHook();
    ReportSetupError("Setup Thread", "injected fault");
    // The hook stays installed beyond this test unless it is removed here.
    SetSetupErrorHook(nullptr);
    EXPECT_NE(ReadBytes(temp / "ErrorLog0000.TXT").find("ErrorText              : injected fault"), std::string::npos);
}

TEST_F(ErrorReport, AnUnwritableFolderGoesToStandardError) {
    ::setenv("TMPDIR", (temp / "missing/folder").c_str(), 1);
    ::testing::internal::CaptureStderr();
    // The folder in TMPDIR does not exist, so no file can be created. The empty path tells the
    // caller so, and the text goes to standard error to keep the report from being lost.
    EXPECT_EQ(WriteInstallerErrorReport("lost", "Setup Thread"), "");
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("ErrorText              : lost"), std::string::npos);
}

} // namespace
} // namespace korv::setup
