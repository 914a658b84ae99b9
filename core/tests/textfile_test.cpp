/*
 * Checks the reading and writing of token files, where blanks part the words, braces hold comments
 * and quotes hold strings. The narrow reader is fed from memory for its rules on comments, line
 * counts and NUL bytes, and from disk for the round trip with its writer; the UTF-16 reader gets
 * the same kind of cases. Reading goes on until the end mark, which is a value of its own because
 * an empty string is a valid token. The disk tests find their files through global data sources
 * that the fixture sets and clears. Number conversion and the raw file writers are tested
 * directly.
 */
#include "core/textfile.h"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>

#include <gtest/gtest.h>

#include "core/datafile.h"
#include "core/tests/pak_fixture.h"
#include "platform/codepage.h"
#include "platform/error.h"

namespace korv {
namespace {

using test::ToBytes;
using test::Utf16Bytes;

// Reads until the end mark and not until an empty token, since "" in the text gives one. The bound
// turns a reader that never reaches the end into a failed test instead of a hang.
std::vector<std::string> Tokens(const std::string& text) {
    tsoubor f;
    TextFileOpenBytes(f, ToBytes(text));
    std::vector<std::string> out;
    for (int guard = 0; guard < 10000; ++guard) {
        std::string t = ReadToken(f);
        if (IsEndMark(t)) return out;
        out.push_back(t);
    }
    ADD_FAILURE() << "no end mark";
    return out;
}

struct TokenCase {
    std::string input;
    std::vector<std::string> tokens;
};

TEST(TextFile, ReadsTokensAsTheFormatSays) {
    // A comment inside a word vanishes without parting it, so abc{note}def is one token. An
    // ampersand keeps the quote after it from closing the string. Inside a string CR and LF each
    // become a blank, which is why line and break end up two blanks apart.
    const TokenCase cases[] = {
        {"", {}},
        {"   {only a comment}  \r\n ", {}},
        {"abc{note}def", {"abcdef"}},
        {"abc {note} def", {"abc", "def"}},
        {"{x} y", {"{x}", "y"}},                      // no comment test on the first character
        {" {a}{b} c", {"{b}", "c"}},                  // a brace right after a comment starts a word
        {"\"a&\"b\"", {"a\"b"}},
        {"\"\" x", {"", "x"}},
        {"\"open to the end", {"open to the end"}},
        {"\"line\r\nbreak\"", {"line  break"}},
        {"\"{not a comment}\"", {"{not a comment}"}},
        {"one\ttwo\nthree\r\nfour", {"one", "two", "three", "four"}},
        {"\r\nfirst", {"first"}},                     // a leading line end is a blank
        {"{unterminated comment", {"{unterminated", "comment"}},
        {" {unterminated comment", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(Tokens(c.input), c.tokens) << c.input;
}

TEST(TextFile, CountsLinesForErrorMessages) {
    // Each token is read with the character after it: the line it ends on.
    // Lines are counted by carriage returns that become the current
    // character: not the file's first character, not an LF, not one inside
    // a comment.
    const struct {
        const char* input;
        std::vector<int32_t> lines;
    } cases[] = {
        {"a\r\nb\r\nc", {2, 3, 3}},
        {"a\r\nb\nc\r\n{x\r\n}d", {2, 2, 3, 3}},
        {"a\nb\nc", {1, 1, 1}},
        {"\r\nx\ry", {2, 2}},
        {"\rx\r\ny", {2, 2}},
    };
    for (const auto& c : cases) {
        tsoubor f;
        TextFileOpenBytes(f, ToBytes(c.input));
        std::vector<int32_t> lines;
        for (std::string t = ReadToken(f); !IsEndMark(t); t = ReadToken(f)) lines.push_back(f.line);
        EXPECT_EQ(lines, c.lines) << c.input;
    }
}

// A NUL byte ends the text wherever a character is read (first character,
// word, string, after a comment), and nothing after it is read; inside a
// comment it is skipped as the comment's other characters are.
TEST(TextFile, ANulByteEndsTheText) {
    // The lengths are passed explicitly because a literal alone would end at its first NUL and the
    // rest would never reach the reader.
    const TokenCase cases[] = {
        {std::string("a\0b c", 5), {"a"}},
        {std::string("a\r\n\"b\0\" c", 9), {"a", "b"}},
        {std::string("a {c}\0x", 7), {"a"}},
        {std::string("\0x", 2), {}},
        {std::string("a {\0} b", 7), {"a", "b"}},
    };
    for (const auto& c : cases) EXPECT_EQ(Tokens(c.input), c.tokens) << c.input;
    // The end stays the end: further reads give the end mark again.
    tsoubor f;
    TextFileOpenBytes(f, ToBytes(std::string("a\0b", 3)), "map.txt");
    EXPECT_EQ(ReadToken(f), "a");
    EXPECT_TRUE(IsEndMark(ReadToken(f)));
    EXPECT_TRUE(IsEndMark(ReadToken(f)));
}

TEST(TextFile, ConvertsNumbers) {
    // Hex conversion is lenient: it takes a $ or 0x prefix and turns text without a value into 0
    // instead of raising. Integer conversion below is strict and refuses both prefixes.
    EXPECT_EQ(TokenToHex("$00FF"), 255);
    EXPECT_EQ(TokenToHex("0x1F"), 31);
    EXPECT_EQ(TokenToHex("xyz"), 0);
    EXPECT_EQ(TokenToHex("FFFFFFFFF"), -1); // wraps around
    // A comma is accepted as the decimal separator as well as a point.
    EXPECT_DOUBLE_EQ(TokenToReal("2,5"), 2.5);
    EXPECT_DOUBLE_EQ(TokenToReal("-1e3"), -1000.0);
    EXPECT_EQ(TokenToInt("-2147483648"), INT32_MIN);
    EXPECT_EQ(TokenToInt("+7"), 7);
    // The same inputs go through both forms: TryTokenToInt returns false where TokenToInt raises
    // with the text in its message.
    for (const char* bad : {"", "12a", "0x10", "$10", "2147483648", "-", "1.5"}) {
        int32_t value = 0;
        EXPECT_FALSE(TryTokenToInt(bad, value)) << bad;
        try {
            TokenToInt(bad);
            ADD_FAILURE() << bad;
        } catch (const Error& e) {
            EXPECT_EQ(e.text(), std::string("'") + bad + "' is not a valid integer value");
        }
    }
    // inf and nan are listed because the C library's own conversion would accept them.
    for (const char* bad : {"", "abc", "1.2.3", "inf", "nan", "1,5x"})
        EXPECT_THROW(TokenToReal(bad), Error) << bad;
    // The loop above already requires abc to raise; here only the message matters.
    try {
        TokenToReal("abc");
    } catch (const Error& e) {
        EXPECT_EQ(e.text(), "'abc' is not a valid floating point value");
    }
}

// Gives each test an empty folder and makes it the only data source. The process id and test name
// in the path keep tests and parallel runs apart.
class TextFileOnDisk : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("korv_textfile_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A crashed run may have left a folder of the same name behind.
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        source_ = std::make_unique<TFolderDataSource>(dir_.string());
        // The lists get plain pointers while source_ keeps ownership. TearDown empties them before
        // the fixture's members are destroyed, so they never point at a deleted source.
        SetDataSources({source_.get()}, {source_.get()});
    }
    void TearDown() override {
        SetDataSources({}, {});
        std::filesystem::remove_all(dir_);
    }
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    std::filesystem::path dir_;
    std::unique_ptr<TFolderDataSource> source_;
};

TEST_F(TextFileOnDisk, WritesWhatItsReaderReadsBack) {
    tsoubor w;
    // Takes a real path and creates the missing folders sub and dir.
    TextFileCreate(w, Path("sub/dir/out.txt"));
    WriteTokenLn(w, "HEADER");
    IncIndent(w, 2);
    WriteToken(w, "a\"b");
    WriteInt(w, -12);
    WriteReal(w, 2.5);
    // Written as 3.0: a whole number keeps a decimal place.
    WriteReal(w, 3);
    WriteHexWidth(w, 255, 4);
    // Zero with width 0 has no digits. It is written as a quoted empty token, so the reader still
    // finds one token per value.
    WriteHexPadded(w, 0, 0);
    WriteHexWidth(w, 0, 0);
    WriteHexPadded(w, 10, 3);
    WriteNewLine(w);
    // Removes more than the 2 that were added; the indent stops at empty and end starts in the
    // first column.
    DecIndent(w, 4);
    WriteToken(w, "end");
    TextFileClose(w);

    std::ifstream in(Path("sub/dir/out.txt"), std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "HEADER\r\n  \"a&\"b\" -12 2.5 3.0 00FF \"\" \"\" 00A\r\nend");

    tsoubor r;
    // This name goes through the data sources, which accept backslashes as separators, unlike the
    // real path given to TextFileCreate.
    TextFileOpen(r, "SUB\\Dir\\OUT.TXT"); // found without regard to case
    EXPECT_FALSE(r.missing);
    EXPECT_EQ(ReadToken(r), "HEADER");
    EXPECT_EQ(ReadToken(r), "a\"b");
    EXPECT_EQ(ReadInt(r), -12);
    EXPECT_DOUBLE_EQ(ReadReal(r), 2.5);
    EXPECT_DOUBLE_EQ(ReadReal(r), 3.0);
    EXPECT_EQ(ReadHex(r), 255);
    EXPECT_EQ(ReadToken(r), "");
    EXPECT_EQ(ReadToken(r), "");
    EXPECT_EQ(ReadHex(r), 10);
    EXPECT_EQ(ReadToken(r), "end");
    EXPECT_TRUE(IsEndMark(ReadToken(r)));
    EXPECT_TRUE(IsEndMark(ReadToken(r)));
    TextFileClose(r);
}

// An ordinary open does not raise for a missing file: it sets the flag and reads as an empty text.
// TextFileOpenFaceData raises for the same name.
TEST_F(TextFileOnDisk, MissingFileReadsAsEndMark) {
    tsoubor f;
    TextFileOpen(f, "nothing\\here.txt");
    EXPECT_TRUE(f.missing);
    EXPECT_TRUE(IsEndMark(ReadToken(f)));
    TextFileClose(f);
    EXPECT_THROW(TextFileOpenFaceData(f, "nothing\\here.txt"), Error);
    EXPECT_FALSE(DataFileExists("..\\outside.txt"));
}

TEST_F(TextFileOnDisk, IndentShrinksToEmpty) {
    tsoubor w;
    TextFileCreate(w, Path("i.txt"));
    IncIndent(w, 2);
    DecIndent(w, 4);
    EXPECT_EQ(w.indent, "");
    TextFileClose(w);
}

TEST(TextFile, RandomTokensRoundTrip) {
    // The fixed seed gives the same tokens on every run, so a failure can be repeated.
    std::mt19937 gen(12345);
    // The length 15 keeps what follows the NUL: ten blanks and marks, the NUL, the characters x, 0
    // and 9, and the terminating NUL of the literal.
    const std::string specials(" \t\r\n{}\"&#;\0x09", 15);
    for (int round = 0; round < 2000; ++round) {
        std::vector<std::string> tokens;
        const int count = 1 + static_cast<int>(gen() % 6);
        for (int i = 0; i < count; ++i) {
            std::string t;
            const int len = static_cast<int>(gen() % 8);
            for (int k = 0; k < len; ++k) {
                // Two picks in four come from specials, so about half of the characters are ones
                // the format treats specially or might confuse. Lengths run from 0 to 7, so empty
                // tokens occur as well.
                const unsigned pick = gen() % 4;
                if (pick == 0) t.push_back(static_cast<char>(gen() % 256));
                else if (pick == 1) t.push_back('a' + static_cast<char>(gen() % 26));
                else t.push_back(specials[gen() % specials.size()]);
            }
            // A token equal to the end mark would look like the end of the text and stop Tokens
            // early.
            if (IsEndMark(t)) t = "x";
            tokens.push_back(t);
        }
        std::string text;
        // A raw NUL would end the text and a raw CR or LF would come back as a blank, so
        // EncodeToken has to write them in some other way for the comparison to hold.
        for (const auto& t : tokens) text += (text.empty() ? "" : " ") + EncodeToken(t);
        ASSERT_EQ(Tokens(text), tokens) << text;
    }
}

TEST(TextFile, UnicodeTokens) {
    const auto uni = Utf16Bytes;
    TUniSoubor u;
    UniFileOpenBytes(u, uni(u"x{c}y a\"b c\" \"\" 12 TRUE FALSE true \"end"));
    EXPECT_EQ(ReadUniToken(u), u"xy");
    EXPECT_EQ(ReadUniToken(u), u"ab c");
    EXPECT_EQ(ReadUniToken(u), u"");
    EXPECT_EQ(ReadUniInt(u), 12);
    EXPECT_TRUE(ReadUniBool(u));
    EXPECT_FALSE(ReadUniBool(u));
    try {
        // Only capitals count here, unlike LoadReadBool of the saved games. The refused token is
        // consumed all the same: the next read gives end.
        ReadUniBool(u);
        ADD_FAILURE();
    } catch (const Error& e) {
        EXPECT_EQ(e.text(), "Expected 'TRUE' or 'FALSE', but 'true' found.");
    }
    EXPECT_EQ(ReadUniToken(u), u"end");
    EXPECT_TRUE(IsEndMark(ReadUniToken(u)));

    // An empty string at the very end reads as the end mark; short and odd files.
    UniFileOpenBytes(u, uni(u"\"\""));
    EXPECT_TRUE(IsEndMark(ReadUniToken(u)));
    // Too short for one character: nothing, half a byte order mark, and a whole mark followed by
    // half a character.
    for (std::vector<uint8_t> b : {std::vector<uint8_t>{}, std::vector<uint8_t>{0xFF}, std::vector<uint8_t>{0xFF, 0xFE, 'a'}}) {
        UniFileOpenBytes(u, b);
        EXPECT_EQ(u.length, 0);
        EXPECT_TRUE(IsEndMark(ReadUniToken(u)));
    }
}

// Where words, strings and comments meet: a word goes on after a comment or
// an opening quote, a closing quote ends the token, an unclosed string or
// comment runs to the end of the file.
TEST(TextFile, UnicodeTokensAcrossWordsStringsAndComments) {
    // A closing brace outside a comment is an ordinary character, as in a}b. U+3000 is a space in
    // Unicode but does not part words here. A lone quote at the end opens an empty string, which
    // cannot be told from the end mark.
    const struct {
        std::u16string text;
        std::vector<std::u16string> tokens;
    } cases[] = {
        {u"ab\"c d\"e f", {u"abc d", u"e", u"f"}},
        {u"\"ab\"cd", {u"ab", u"cd"}},
        {u"a{x y}b c", {u"ab", u"c"}},
        {u"a{x} b", {u"a", u"b"}},
        {u"{x}\r\n\"\" y", {u"", u"y"}},
        {u"a{x", {u"a"}},
        {u"ab\"\"", {u"ab"}},
        {u"a\"b c", {u"ab c"}},
        {u"\"", {}},
        {u"\t\r\n a}b \t", {u"a}b"}},
        {u"\u0100\u3000 \"\u20AC\"", {u"\u0100\u3000", u"\u20AC"}},
    };
    for (const auto& c : cases) {
        TUniSoubor u;
        UniFileOpenBytes(u, Utf16Bytes(c.text));
        std::vector<std::u16string> tokens;
        std::u16string token; // one buffer for every token
        for (int guard = 0; guard < 100; ++guard) {
            // This form fills the caller's string, so it has to replace the old content: after abc
            // d the short token e must not keep a remainder.
            ReadUniToken(u, token);
            if (IsEndMark(token)) break;
            tokens.push_back(token);
        }
        EXPECT_EQ(tokens, c.tokens) << platform::Utf16ToCp1252(c.text);
        // An unclosed string or comment must also stop exactly at the length, neither before nor
        // past it.
        EXPECT_EQ(u.position, u.length);
        EXPECT_TRUE(IsEndMark(ReadUniToken(u)));
    }
}

// Tokens run on through quotes and comments; a string or comment the file
// cuts off ends at the end of the text; a shortened length ends the text early.
TEST(TextFile, UnicodeTokensAcrossQuotesCommentsAndTheEnd) {
    struct Case {
        std::u16string text;
        int32_t length; // -1: the whole text
        std::vector<std::u16string> tokens;
    };
    const Case cases[] = {
        {u"ab\"c d\"ef g", -1, {u"abc d", u"ef", u"g"}},
        {u"a{x y}b\t\r\nc", -1, {u"ab", u"c"}},
        {u"\"\"x", -1, {u"", u"x"}},
        {u"x\"open string", -1, {u"xopen string"}},
        {u"x{open comment", -1, {u"x"}},
        {u"  \r\n\t", -1, {}},
        {u"one two three", 6, {u"one", u"tw"}},
    };
    for (const Case& c : cases) {
        TUniSoubor u;
        UniFileOpenBytes(u, Utf16Bytes(c.text));
        ASSERT_EQ(u.text, c.text);
        // The reader goes by length and not by the size of the text: 6 characters of one two three
        // leave one and a cut-off tw.
        if (c.length >= 0) u.length = c.length;
        std::vector<std::u16string> got;
        for (std::u16string t = ReadUniToken(u); !IsEndMark(t) && got.size() < 10; t = ReadUniToken(u)) got.push_back(t);
        EXPECT_EQ(got, c.tokens) << platform::Utf16ToUtf8(c.text);
    }
}

TEST(TextFile, RawWritersReportAFullDisk) {
    // On Linux this device opens normally and refuses every write with a disk-full error, so the
    // failure shows up in FileWriteWord itself.
    const int fd = ::open("/dev/full", O_WRONLY);
    ASSERT_GE(fd, 0);
    try {
        FileWriteWord(fd, 7);
        ADD_FAILURE();
    } catch (const Error& e) {
        EXPECT_EQ(e.text(), "Cannot write to file. Disk full ?");
    }
    ::close(fd);

    char name[] = "/tmp/korv_raw_XXXXXX";
    // Replaces the X characters in name with a unique ending, so name is the real path from here
    // on.
    const int out = ::mkstemp(name);
    ASSERT_GE(out, 0);
    FileWriteString16(out, "abc");
    FileWriteWord(out, 0x1234);
    // 70000 does not fit the 16-bit length, whose largest value is 65535. The seven bytes compared
    // below show that nothing was written before the error.
    EXPECT_THROW(FileWriteString16(out, std::string(70000, 'x')), Error);
    ::close(out);
    std::ifstream in(name, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The length 3 and the word 0x1234 are stored low byte first. The literal is split so that abc
    // is not taken as hex digits of the escape before it.
    EXPECT_EQ(text, std::string("\x03\x00" "abc" "\x34\x12", 7));
    ::unlink(name);
}

} // namespace
} // namespace korv
