/*
 * Checks the saved-game stream in its two forms, indented text and binary, which the global
 * SaveBinaryMode selects for writing and loading alike. The parameterised tests write one sample
 * block through the Save calls, load the file's bytes and read the values back in the order they
 * were written, then repeat the loading on every shorter prefix. The remaining tests pin down the
 * exact bytes of each form, the keyword numbers, the error messages with their positions, and the
 * packing of bytes into characters. Writer, loader and pack buffer are global state, so each test
 * has to open, close and clear them in order.
 */
#include "core/savestream.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "core/log.h"
#include "core/tests/pak_fixture.h"
#include "platform/paths.h"

namespace korv {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps the CR LF pairs as they are, which the exact comparisons below rely on. A file
// that cannot be opened gives an empty string.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

using test::ToBytes;

class SaveStream : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("korv_save_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        path_ = (dir_ / "stream.sav").string();
        SaveBinaryMode = GetParam();
    }
    void TearDown() override {
        // Covers a test that left the loader open. Tests that finish normally have closed it
        // already, so a second LoadClose must do no harm.
        LoadClose();
        SaveBinaryMode = false;
        fs::remove_all(dir_);
    }
    // A block with every kind of value, as a saved game writes it.
    void WriteSample() {
        SaveOpen(path_);
        SaveWriteKeywordLn(1); // MAIN_DEFINITIONS
        SaveIndent();
        SaveWriteKeyword(3); // SIZE
        SaveWriteInt(-7);
        SaveWriteInt(INT32_MAX);
        SaveNewLine();
        SaveWriteKeyword(37); // NAME
        // The blanks, quotes and ampersand test the text form, where blanks also separate the
        // values.
        SaveWriteString("Anna \"the\" Brave&");
        SaveWriteString("");
        SaveNewLine();
        SaveWriteKeyword(21); // SPEED
        SaveWriteReal(2.5);
        SaveWriteReal(-0.125);
        SaveWriteHex(0xABCDEF, 6);
        SaveWriteBool(true);
        SaveWriteBool(false);
        SaveNewLine();
        // The pack buffer is global and may still hold bytes from an earlier test.
        PackClear();
        // These are the edges of the packing ranges: 0 to 61 take one character each, 62 and 255
        // take three. The buffer becomes 09AZaz#3E#FF.
        for (int b : {0, 9, 10, 35, 36, 61, 62, 255}) PackAppendByte(static_cast<uint8_t>(b));
        SaveWriteKeyword(5); // HEXES
        PackFlush();
        SaveNewLine();
        SaveUnindent();
        SaveWriteKeywordLn(2); // END_OF_MAIN_DEFINITIONS
        SaveClose();
    }
    fs::path dir_;
    std::string path_;
};

TEST_P(SaveStream, ReadsBackWhatItWrote) {
    WriteSample();
    // Reads must follow WriteSample value by value. Line ends and indentation have no reading
    // call; the loader passes over them.
    LoadOpenBytes(ToBytes(ReadAll(path_)));
    EXPECT_EQ(LoadReadKeyword(), 1);
    EXPECT_EQ(LoadReadKeyword(), 3);
    EXPECT_EQ(LoadReadInt(), -7);
    EXPECT_EQ(LoadReadInt(), INT32_MAX);
    EXPECT_EQ(LoadReadKeyword(), 37);
    EXPECT_EQ(LoadReadString(), "Anna \"the\" Brave&");
    // In the text form LoadReadChar refuses the empty string but still consumes it, so the keyword
    // read that follows finds SPEED in both forms.
    if (SaveBinaryMode) EXPECT_EQ(LoadReadString(), "");
    else EXPECT_THROW(LoadReadChar(), SaveLoadError); // "Char expected "
    EXPECT_EQ(LoadReadKeyword(), 21);
    EXPECT_DOUBLE_EQ(LoadReadReal(), 2.5);
    EXPECT_DOUBLE_EQ(LoadReadReal(), -0.125);
    EXPECT_EQ(LoadReadHex(), 0xABCDEF);
    EXPECT_TRUE(LoadReadBool());
    EXPECT_FALSE(LoadReadBool());
    EXPECT_EQ(LoadReadKeyword(), 5);
    // Takes the whole packed run from the stream at once; UnpackByte then works on that copy alone
    // until UnpackAtEnd.
    UnpackLoad();
    std::vector<int> unpacked;
    while (!UnpackAtEnd()) unpacked.push_back(UnpackByte());
    EXPECT_EQ(unpacked, (std::vector<int>{0, 9, 10, 35, 36, 61, 62, 255}));
    EXPECT_EQ(LoadReadKeyword(), 2);
    EXPECT_EQ(LoadReadKeyword(), kSaveEndMarker);
    LoadClose();
}

TEST_P(SaveStream, EveryTruncationIsAnErrorOrAnEarlyEnd) {
    WriteSample();
    const std::string whole = ReadAll(path_);
    // A cut at each byte lands inside keywords, numbers, strings and packed data in turn. Only
    // SaveLoadError is caught, so an exception of another type fails the test.
    for (size_t n = 0; n < whole.size(); ++n) {
        LoadOpenBytes(ToBytes(whole.substr(0, n)));
        try {
            // Read as a loader would; the reader must stop with a parse error
            // or the end marker, never read outside the data.
            for (int guard = 0; guard < 100; ++guard) {
                const uint8_t k = LoadReadKeyword();
                if (k == kSaveEndMarker) break;
                // The branches take the same values as WriteSample puts after each keyword. If the
                // sample changes, they must change with it, or the loop loses its place.
                if (k == 3) { LoadReadInt(); LoadReadInt(); }
                else if (k == 37) { LoadReadString(); LoadReadString(); }
                else if (k == 21) { LoadReadReal(); LoadReadReal(); LoadReadHex(); LoadReadBool(); LoadReadBool(); }
                else if (k == 5) UnpackLoad();
                else if (k != 1 && k != 2) RaiseUnknownKeyword();
            }
        } catch (const SaveLoadError&) {
        }
        // Reached after an error as well as after the end marker, so the next prefix starts with a
        // closed loader.
        LoadClose();
    }
}

INSTANTIATE_TEST_SUITE_P(BothForms, SaveStream, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Binary" : "Text"; });

TEST(SaveStreamText, WritesTheIndentedForm) {
    const std::string path = (fs::temp_directory_path() / ("korv_savetext_" + std::to_string(::getpid()))).string();
    SaveBinaryMode = false;
    SaveOpen(path);
    SaveWriteKeywordLn(1);
    SaveIndent();
    SaveWriteKeyword(3);
    SaveWriteInt(4);
    SaveWriteBool(true);
    SaveNewLine();
    SaveUnindent();
    SaveWriteKeywordLn(2);
    SaveClose();
    // SaveIndent is called after the line end and still shifts the next line, so the indentation
    // is written with the first word of a line. Each value brings one blank in front of it, and no
    // line has a trailing blank.
    EXPECT_EQ(ReadAll(path), "MAIN_DEFINITIONS\r\n  SIZE 4 T\r\nEND_OF_MAIN_DEFINITIONS\r\n");
    fs::remove(path);
}

TEST(SaveStreamText, KeywordsAndBooleans) {
    EXPECT_EQ(KeywordIndex("main_definitions"), 1);
    EXPECT_EQ(KeywordIndex("MAIN_DEFINITIONS"), 1);
    // The binary form stores a keyword as its number, so an entry inserted earlier in the table
    // would shift these late ones and change the meaning of existing binary saves.
    EXPECT_EQ(KeywordIndex("LOADED"), 244);
    EXPECT_EQ(KeywordIndex("CRATERS_NEW"), 242);
    // 0 stands for an unknown word, and 255 for the end, as the last keyword read below shows.
    EXPECT_EQ(KeywordIndex("nothing"), 0);
    EXPECT_EQ(KeywordIndex(std::string(1, '\0')), 255);
    // The text form stores the word itself, so this spelling belongs to the format and has to
    // stay.
    EXPECT_STREQ(SaveKeywordTable[10], "ENVIROMENT");

    SaveBinaryMode = false;
    LoadOpenBytes(ToBytes("t TRUE F false x"));
    EXPECT_TRUE(LoadReadBool());
    EXPECT_TRUE(LoadReadBool());
    EXPECT_FALSE(LoadReadBool());
    EXPECT_FALSE(LoadReadBool());
    // x is neither true nor false; it reads as false without an error and is consumed, which
    // leaves the end for the keyword read.
    EXPECT_FALSE(LoadReadBool());
    EXPECT_EQ(LoadReadKeyword(), 255);
    LoadClose();
}

TEST(SaveStreamText, ParseErrorsCarryTheLineAndAreLogged) {
    const fs::path dir = fs::temp_directory_path() / ("korv_savelog_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    platform::OverrideFolders(dir.string() + "/", dir.string() + "/");
    CloseDebugLogs();

    struct Case {
        std::string input;
        int reads; // integers read before the failing one
        std::string message;
    } cases[] = {
        {"1 2\r\nx", 2, "'x' is not a valid integer value at line 2"},
        {"1\r\n\r\n", 1, "Unexpected end of file at line 3"},
        {"", 0, "Unexpected end of file at line 1"},
        // A NUL byte ends the text: what follows is never read.
        {std::string("1\r\n2\0 3", 7), 2, "Unexpected end of file at line 2"},
        {std::string("\0 7", 3), 0, "Unexpected end of file at line 1"},
    };
    SaveBinaryMode = false;
    for (const auto& c : cases) {
        LoadOpenBytes(ToBytes(c.input));
        for (int i = 0; i < c.reads; ++i) LoadReadInt();
        try {
            LoadReadInt();
            ADD_FAILURE() << c.input;
        } catch (const SaveLoadError& e) {
            EXPECT_EQ(e.text(), c.message);
        }
        LoadClose();
    }
    LoadOpenBytes(ToBytes("a\r\nb"));
    LoadReadKeyword();
    LoadReadKeyword();
    try {
        RaiseUnexpectedKeyword(17);
    } catch (const SaveLoadError& e) {
        EXPECT_EQ(e.text(), "Unexpected keyword 'UNIT' at line 2");
    }
    EXPECT_THROW(RaiseKeywordExpected("END_OF_UNITS"), SaveLoadError);
    LoadClose();
    CloseDebugLogs();
    const std::string log = ReadAll(DebugLogFileName(16));
    EXPECT_NE(log.find("'x' is not a valid integer value at line 2"), std::string::npos);
    EXPECT_NE(log.find("Keyword 'END_OF_UNITS' expected at line 2"), std::string::npos);
    fs::remove_all(dir);
}

TEST(SaveStreamBinary, CountsAndLengthsBeyondTheDataAreErrors) {
    SaveBinaryMode = true;
    // Each case promises more than it holds: three bytes of a four-byte integer, a length of 5
    // before two characters, seven bytes of an eight-byte double. The case with count 3 has all
    // its bytes, so only the odd count can raise there.
    struct Case {
        std::vector<uint8_t> bytes;
        int what; // 0 int, 1 short string, 2 wide string, 3 double
    } cases[] = {
        {{1, 2, 3}, 0},
        {{5, 'a', 'b'}, 1},
        {{}, 1},
        {{8, 0, 'a', 0}, 2},
        {{3, 0, 'a', 0, 'b'}, 2}, // odd byte count
        {{0, 0, 0, 0, 0, 0, 0}, 3},
    };
    for (auto& c : cases) {
        BinOpenReadBytes(c.bytes);
        try {
            switch (c.what) {
            case 0: BinReadInt(); break;
            case 1: BinReadShortString(); break;
            case 2: BinReadWideString(); break;
            case 3: BinReadDouble(); break;
            }
            ADD_FAILURE() << c.what;
        } catch (const SaveLoadError& e) {
            EXPECT_NE(e.text().find(" at byte "), std::string::npos) << e.text();
        }
        BinFreeRead();
    }
    LoadOpenBytes({});
    // The end marker is a stored byte in the binary form, so data without one is an error and not
    // an early end.
    EXPECT_THROW(LoadReadKeyword(), SaveLoadError);
    LoadClose();
    SaveBinaryMode = false;
}

TEST(SaveStreamBinary, WritesTheDocumentedBytes) {
    const std::string path = (fs::temp_directory_path() / ("korv_savebin_" + std::to_string(::getpid()))).string();
    SaveBinaryMode = true;
    SaveOpen(path);
    SaveWriteKeyword(4);
    SaveWriteInt(0x01020304);
    SaveWriteBool(true);
    SaveWriteString("ab");
    SaveWriteReal(1.0);
    // The length is a single byte, so 255 characters is the most it can state. The error comes
    // before anything is written: the bytes below go straight from the 1.0 to the end marker.
    EXPECT_THROW(SaveWriteString(std::string(256, 'x')), Error);
    SaveClose();
    SaveBinaryMode = false;
    // Numbers are little-endian and the last byte, 0xFF, comes from SaveClose: 1 + 4 + 1 + 3 + 8 +
    // 1 = 18 bytes. The literal is split before ab because those letters would otherwise be read
    // as part of the hex escape.
    EXPECT_EQ(ReadAll(path), std::string("\x04\x04\x03\x02\x01\x01\x02" "ab"
                                         "\x00\x00\x00\x00\x00\x00\xF0\x3F\xFF", 18));

    BinCreate(path);
    BinWriteWideString(u"hi");
    BinClose();
    // The count in front of a wide string is in bytes, 4 for two characters. BinClose adds no end
    // marker, unlike SaveClose.
    EXPECT_EQ(ReadAll(path), std::string("\x04\x00h\x00i\x00", 6));
    BinOpenReadBytes(ToBytes(ReadAll(path)));
    EXPECT_EQ(BinReadWideString(), u"hi");
    EXPECT_EQ(BinReadRemaining(), 0u);
    BinFreeRead();
    fs::remove(path);
}

TEST(PackedBytes, Alphabet) {
    struct Case {
        int byte;
        std::string packed;
    } cases[] = {{0, "0"}, {9, "9"}, {10, "A"}, {35, "Z"}, {36, "a"}, {61, "z"}, {62, "#3E"}, {255, "#FF"}};
    for (const auto& c : cases) {
        PackClear();
        PackAppendByte(static_cast<uint8_t>(c.byte));
        EXPECT_EQ(PackBuffer(), c.packed);
        UnpackSet(c.packed);
        EXPECT_EQ(UnpackByte(), c.byte);
        EXPECT_TRUE(UnpackAtEnd());
    }
    UnpackSet("$");
    EXPECT_EQ(UnpackByte(), 0);
    UnpackSet("#"); // a cut-off pair reads as 0 without leaving the buffer
    EXPECT_EQ(UnpackByte(), 0);
    PackClear();
    // The buffer holds 200 characters; the other 100 are dropped without an error.
    for (int i = 0; i < 300; ++i) PackAppendChar('x');
    EXPECT_EQ(PackBuffer().size(), 200u);
    PackClear();
    // The first argument goes in unchanged, only the second is packed: 61 becomes z.
    PackAppendCharByte('h', 61);
    EXPECT_EQ(PackBuffer(), "hz");
}

} // namespace
} // namespace korv
