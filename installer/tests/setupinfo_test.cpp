/*
 * Checks that the setup record survives a trip through its byte form, and that the loader tells a
 * block that ends early from a damaged one. Sample supplies a filled record, which is saved, cut
 * at chosen places and loaded again. The record's own equality operator then does the comparing.
 */
#include "installer/setupinfo.h"

#include <gtest/gtest.h>

#include "setup_fixture.h"

namespace korv::setup {
namespace {

using namespace testing;

TSetupInfoFile Sample() {
    TSetupInfoFile r;
    r.SetupTitle = "Korvath Gold";
    r.SetupShortTitle = "Korvath";
    r.SetupExeName = "out\\setup.exe";
    r.UninstallExeName = "Extra_Uninstall.exe";
    r.LogPrefix = "Extra_";
    r.InstallDir = "$PROGRAMFILES\\Korvath\\";
    r.ChangeLog = "1.1: fixes";
    r.InstallDirRegRoot = 1;
    r.InstallDirRegKey = "Software\\Quarn\\Korvath";
    r.InstallDirRegValue = "InstallPath";
    r.PagesName = "default";
    r.UninstallPagesName = "uninstall";
    r.UninstallMode = 1;
    r.BuildUninstaller = 1;
    return r;
}

TEST(SetupInfo, SavedRecordReadsBackWithAllFields) {
    TempFolder temp;
    Sample().SaveToFile(temp / "SIF.temp");
    const std::string bytes = ReadBytes(temp / "SIF.temp");
    TSetupInfoFile r;
    ASSERT_TRUE(r.LoadFromBuffer(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size())));
    EXPECT_EQ(r, Sample());
}

TEST(SetupInfo, EmptyRecordIs25Bytes) {
    const std::vector<uint8_t> bytes = TSetupInfoFile{}.SaveToBuffer();
    // Sample fills eleven texts and three numbers: 11 two-byte lengths give 22 bytes, and one byte
    // for each number makes 25.
    EXPECT_EQ(bytes, std::vector<uint8_t>(25, 0));
}

TEST(SetupInfo, ShortBlocks) {
    const std::vector<uint8_t> full = Sample().SaveToBuffer();
    // Ending between fields (after the title): the rest stays empty.
    const uint32_t afterTitle = 2 + 12;
    TSetupInfoFile r;
    ASSERT_TRUE(r.LoadFromBuffer(full.data(), afterTitle));
    EXPECT_EQ(r.SetupTitle, "Korvath Gold");
    EXPECT_EQ(r.SetupShortTitle, "");
    EXPECT_EQ(r.BuildUninstaller, 0);
    EXPECT_TRUE(r.LoadFromBuffer(nullptr, 0));
    // A text cut off by the end of the block is damage.
    for (uint32_t cut : {afterTitle - 1, 1u, uint32_t(full.size() - 3)}) {
        // The cuts fall inside the title, inside its length and inside a late text. At the last
        // one the title is already complete, yet a failed load must leave an empty record.
        EXPECT_FALSE(r.LoadFromBuffer(full.data(), cut)) << cut;
        EXPECT_EQ(r, TSetupInfoFile{});
    }
    TSetupInfoFile big;
    // One more than 65535, the largest length two bytes can hold.
    big.ChangeLog = std::string(65536, 'c');
    EXPECT_THROW(big.SaveToBuffer(), Error);
}

} // namespace
} // namespace korv::setup
