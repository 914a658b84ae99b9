/*
 * Checks the low-level helpers behind the setup data: strings with a 16-bit length on files and in
 * memory, registry root names, the digit scrambler, bounded block reads and file writing that
 * creates folders. Expected values are mostly literal bytes, so a change of the stored format
 * shows up here. The folder case shares the uninstall list with the rest of the program and
 * therefore clears it before and after its work.
 */
#include "installer/binhelpers.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "installer/buffermanager.h"
#include "installer/digitscramble.h"
#include "platform/error.h"
#include "setup_fixture.h"

namespace korv::setup {
namespace {

using testing::ReadBytes;
using testing::TempFolder;

TEST(BinHelpers, String16OnFilesRoundTripsAndRefusesOverlongTexts) {
    TempFolder temp;
    const std::string path = temp / "s.bin";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    // The result is true on failure, so EXPECT_FALSE means that the text was written.
    EXPECT_FALSE(WriteHandleString16(f, ""));
    EXPECT_FALSE(WriteHandleString16(f, "abc"));
    EXPECT_TRUE(WriteHandleString16(f, std::string(65536, 'x'))); // refused, nothing written
    std::fclose(f);
    // Each length takes two bytes, low byte first: 0 0 for the empty text, then 3 0 and the
    // letters. The explicit size 7 keeps the zero bytes from ending the literal.
    EXPECT_EQ(ReadBytes(path), std::string("\0\0\3\0abc", 7));

    f = std::fopen(path.c_str(), "rb");
    EXPECT_EQ(ReadHandleString16(f), "");
    EXPECT_EQ(ReadHandleString16(f), "abc");
    EXPECT_EQ(ReadHandleString16(f), ""); // end of file
    std::fclose(f);

    std::vector<uint8_t> out;
    // In memory the limit is reported by an exception, not by a return value.
    EXPECT_THROW(AppendString16(out, std::string(65536, 'x')), Error);
    EXPECT_THROW(CheckedCount16(65536, "lines"), Error);
    EXPECT_EQ(CheckedCount16(65535, "lines"), 65535);
}

TEST(BinHelpers, RegistryRootNames) {
    // Short names match in either case. A long name is not recognised and falls back to 0, the
    // index of HKLM, even when it names another root.
    const struct {
        const char* name;
        int index;
    } cases[] = {{"HKLM", 0}, {"hkcu", 1}, {"hkcr", 2}, {"HKU", 3}, {"HkCc", 4}, {"HKEY_CLASSES_ROOT", 0}, {"", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(RegRootIndex(c.name), c.index) << c.name;
    EXPECT_EQ(RegRootName(2), "HKEY_CLASSES_ROOT");
    EXPECT_EQ(RegRootName(4), "HKEY_CURRENT_CONFIG");
    EXPECT_EQ(RegRootName(5), "!ERROR!");
    EXPECT_EQ(RegRootName(-1), "!ERROR!");
}

TEST(BinHelpers, DigitScrambler) {
    // Scrambling adds the key digit modulo 256: 0xFF + 9 = 0x108, which leaves 0x08. Unscrambling
    // subtracts it: 3 - 7 wraps to 0xFC.
    EXPECT_EQ(DigitScramble("9", "\xFF"), "\x08");
    EXPECT_EQ(DigitUnscramble("7", "\x03"), "\xFC");
    // The key starts again after its last digit; a shorter text uses its first digits.
    EXPECT_EQ(DigitScramble("123", "aaaaa"), "bcdbc");
    EXPECT_EQ(DigitScramble("123", "a"), "b");
    EXPECT_EQ(DigitScramble("123", ""), "");
    const std::string text = "C:\\Games\\Korvath\\Data1.KVP";
    EXPECT_EQ(DigitUnscramble(InstallLogKey(), DigitScramble(InstallLogKey(), text)), text);
    EXPECT_EQ(InstallLogKey().size(), 244u);
    EXPECT_EQ(PasswordKey().size(), 244u);
    EXPECT_EQ(InstallLogKey().find_first_not_of("0123456789"), std::string::npos);
}

TEST(BufferManager, ReadsNeverPassTheBlock) {
    // The length claims 5 bytes but only 2 follow, so the read is cut to "ab".
    const uint8_t block[] = {5, 0, 'a', 'b'};
    TBufferManager r(block, sizeof block);
    EXPECT_EQ(BufferReadString16(r), "ab");
    EXPECT_TRUE(r.AtEnd());
    EXPECT_EQ(BufferReadInt(r), 0);
    EXPECT_TRUE(r.ReadAlloc(10).empty());

    const uint8_t three[] = {0x01, 0x02, 0x03};
    TBufferManager s(three, sizeof three);
    EXPECT_EQ(BufferReadInt(s), 0x030201); // the missing byte reads as zero
    s.Seek(1);
    EXPECT_EQ(BufferReadWord(s), 0x0302);
    s.Seek(0);
    EXPECT_EQ(s.ReadAlloc(10).size(), 3u);

    // A null block counts as empty whatever size is passed with it.
    TBufferManager none(nullptr, 100);
    EXPECT_EQ(none.Size(), 0u);
    EXPECT_EQ(BufferReadWord(none), 0);
}

TEST(BinHelpers, WriteFileWithDirsRecordsNewFolders) {
    TempFolder temp;
    UninstallList().Clear();
    const std::string path = temp / "a/b/file.bin";
    const uint8_t data[] = {1, 2, 3};
    WriteFileWithDirs(path, data, sizeof data);
    EXPECT_EQ(ReadBytes(path), "\1\2\3");
    // New folders are recorded from the outside in, each with a closing slash, and temp itself is
    // absent because it existed before.
    EXPECT_EQ(UninstallList().Folders(), (std::vector<std::string>{temp / "a/", temp / "a/b/"}));
    WriteFileWithDirs(temp / "empty.bin", nullptr, 0);
    EXPECT_EQ(ReadBytes(temp / "empty.bin"), "");
    EXPECT_THROW(WriteFileWithDirs(temp / "empty.bin/x", data, 1), Error);
    UninstallList().Clear();
}

} // namespace
} // namespace korv::setup
