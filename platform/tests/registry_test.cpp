/*
 * Checks the registry store at two levels: the text format with its writer and strict reader, and
 * the store that keeps its keys in such a file. The text tests work on content in memory and need
 * no files. The store tests open a file, change it, and often open it again with a new store to
 * see what was really saved. Damage, a second store and a killed writer are covered too. Warnings
 * go through a global hook into a list that the fixture empties before each test.
 */
#include "platform/registry.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "platform/codepage.h"
#include "platform/tests/temp_folder.h"

namespace korv::platform {
namespace {

using korv::testing::ReadBytes;
using korv::testing::TempFolder;
using korv::testing::WriteBytes;

const std::u16string kGame = u"HKEY_CURRENT_USER\\Software\\Quarn\\Korvath";

// The hook is a plain function pointer and can carry no state, so the warnings are collected in a
// global.
std::vector<std::string> g_warnings;
void RecordWarning(const std::string& text) { g_warnings.push_back(text); }

class RegistryStore : public ::testing::Test {
protected:
    void SetUp() override {
        g_warnings.clear();
        SetRegistryWarningHook(&RecordWarning);
    }
    // The hook is taken out again so that later tests do not add to this list.
    void TearDown() override { SetRegistryWarningHook(nullptr); }
    std::string File() const { return tmp / "cfg/registry.txt"; }
    TempFolder tmp;
};

TEST(RegistryText, RoundTripsEveryKindOfContent) {
    TRegContent c;
    ASSERT_TRUE(AddKey(c, kGame));
    ASSERT_TRUE(AddKey(c, u"HKEY_LOCAL_MACHINE\\Sys \u00e9\U0001F600[x]"));
    // Keys are found by their folded name, and values by the upper-case form of theirs. The
    // spelling to show is stored beside the value, as with BIN and Bin.
    auto& k = c.keys.at(FoldedCopy(kGame));
    // This mixes what the text has to escape with what UTF-8 cannot express: 0xD800 and 0xDC00
    // stand alone as broken halves, 0xD83D 0xDE00 is a proper pair, and a NUL ends the string.
    const std::u16string odd = {u'a', u'"', u'\\', u'\n', 0x7F, 0xD800, u'z', 0xDC00, 0xD83D, 0xDE00, 0};
    k.values[u"A"] = {u"a", RegStringValue(odd)};
    k.values[u""] = {u"", RegStringValue(u"")};
    k.values[u"BIN"] = {u"Bin", TRegValue{kRegBinary, std::string("\x00\xff\x7f", 3)}};
    k.values[u"ODD"] = {u"Odd", TRegValue{kRegSz, "abc"}}; // odd byte count: kept as bytes
    // The type is above the signed 32-bit range, so it must be carried as unsigned all the way.
    k.values[u"NAME\"\\"] = {u"name\"\\", TRegValue{4000000000u, ""}};
    const std::string text = FormatRegistryText(c);
    std::string why;
    auto back = ParseRegistryText(text, &why);
    ASSERT_TRUE(back) << why << "\n" << text;
    // Writing the parsed content again must give the same text, which covers the fields that are
    // not compared one by one below.
    EXPECT_EQ(FormatRegistryText(*back), text);
    const auto& bk = back->keys.at(FoldedCopy(kGame));
    EXPECT_EQ(RegValueUnits(bk.values.at(u"A").value), odd);
    EXPECT_EQ(bk.values.at(u"ODD").value, (TRegValue{kRegSz, "abc"}));
    EXPECT_EQ(bk.values.at(u"NAME\"\\").value.type, 4000000000u);
    // Both trees with all their parents, each key held once.
    for (std::u16string_view k : {u"HKEY_CURRENT_USER", u"hkey_current_user\\software\\QUARN", u"HKEY_LOCAL_MACHINE"})
        EXPECT_TRUE(HasKey(*back, k));
    EXPECT_FALSE(HasKey(*back, u"HKEY_CURRENT_USER\\Soft"));
    // Only the two added keys are stored; their parents are found through them.
    EXPECT_EQ(back->keys.size(), 2u);
}

// The parents of a key are not written of their own: the file of the
// deepest key the store takes stays the size of its one line, however often
// it is read and written, and so does what the reader holds.
TEST(RegistryText, DeepKeysReadAndWriteBackAsTheyAre) {
    std::u16string deep;
    // 512 components of 255 units with 511 separators make 131071 characters.
    for (int c = 0; c < 512; ++c) deep += (c ? u"\\" : u"") + std::u16string(255, char16_t(u'a' + c % 26));
    TRegContent c;
    ASSERT_TRUE(AddKey(c, deep));
    // Three components of 255 and the two separators between them are 767 characters, so the cut
    // falls exactly on a component's end.
    ASSERT_TRUE(AddKey(c, deep.substr(0, 255 * 3 + 2))); // a parent: held already through the key
    const std::string text = FormatRegistryText(c);
    // The limit is 131136, which leaves 65 bytes beyond the key for the header, the brackets and
    // the end line. Writing even one of the longer parents as well would break it.
    EXPECT_LT(text.size(), 512u * 256 + 64);
    std::string why;
    auto back = ParseRegistryText(text, &why);
    ASSERT_TRUE(back) << why;
    EXPECT_EQ(FormatRegistryText(*back), text);
    EXPECT_EQ(back->keys.size(), 1u);
    EXPECT_TRUE(HasKey(*back, deep.substr(0, 255 * 100 + 99)));
}

TEST(RegistryText, RefusesWhatTheWriterNeverWrites) {
    // Most cases start from this good beginning, so that each text is refused for the one thing
    // named beside it.
    const std::string head = "Korvath settings 1\n[K]\n";
    // Some cases sit right at a limit: a type of 4294967296 is one past 32 bits, and a component
    // of 256 characters one past the 255 allowed. The value given twice differs in case, since
    // names are compared without it.
    struct Case {
        const char* what;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"no end line", head},
        {"cut in the end line", head + "en"},
        {"no line end after end", head + "end"},
        {"text after end", head + "end\nx\n"},
        {"wrong header", "Korvath settings 2\nend\n"},
        {"CR LF lines", "Korvath settings 1\r\nend\r\n"},
        {"value outside a key", "Korvath settings 1\n\"a\"=sz:\"1\"\nend\n"},
        {"value twice", head + "\"a\"=sz:\"1\"\n\"A\"=sz:\"2\"\nend\n"},
        {"unknown escape", head + "\"a\"=sz:\"\\n\"\nend\n"},
        {"short escape", head + "\"a\"=sz:\"\\u12\"\nend\n"},
        {"raw control character", head + "\"a\"=sz:\"\t\"\nend\n"},
        {"bad UTF-8", head + "\"a\"=sz:\"\xc3\"\nend\n"},
        {"unclosed string", head + "\"a\"=sz:\"abc\nend\n"},
        {"text after value", head + "\"a\"=sz:\"1\" x\nend\n"},
        {"unknown kind", head + "\"a\"=dword:1\nend\n"},
        {"bad type", head + "\"a\"=hex(01):00\nend\n"},
        {"type too large", head + "\"a\"=hex(4294967296):00\nend\n"},
        {"bad bytes", head + "\"a\"=hex(3):0g\nend\n"},
        {"trailing comma", head + "\"a\"=hex(3):00,\nend\n"},
        {"empty key component", "Korvath settings 1\n[A\\\\B]\nend\n"},
        {"control character in key", "Korvath settings 1\n[A\x01]\nend\n"},
        {"long key component", "Korvath settings 1\n[" + std::string(256, 'k') + "]\nend\n"},
        {"binary garbage", std::string("\x7f" "ELF\x00\x01\x02\xff\xfe\n", 10)},
    };
    for (const auto& c : cases) EXPECT_FALSE(ParseRegistryText(c.text).has_value()) << c.what;
    // A text that must pass guards against a reader that refuses everything: blank lines and a
    // binary value without bytes are both allowed.
    EXPECT_TRUE(ParseRegistryText("Korvath settings 1\n\n[K]\n\n\"a\"=hex(3):\nend\n").has_value());
}

TEST_F(RegistryStore, ValuesPersistAndCompareWithoutCase) {
    {
        TRegistryStore s(File());
        EXPECT_FALSE(s.KeyExists(kGame));
        // Setting a value does not create its key, so CreateKey has to come first.
        EXPECT_FALSE(s.SetValue(kGame, u"x", RegStringValue(u"1"))); // key missing
        ASSERT_TRUE(s.CreateKey(kGame));
        EXPECT_TRUE(s.KeyExists(u"hkey_current_user\\SOFTWARE"));
        ASSERT_TRUE(s.SetValue(kGame, u"Gamma", RegStringValue(u"12")));
        // Same name in other case: the value is replaced, but the spelling Gamma stays.
        ASSERT_TRUE(s.SetValue(kGame, u"GAMMA", RegStringValue(u"13")));
        ASSERT_TRUE(s.SetValue(kGame, u"Other", RegStringValue(u"x")));
        ASSERT_TRUE(s.DeleteValue(kGame, u"other"));
        // The doubled separator leaves an empty component. The reader refuses such a key, so the
        // store must not accept one that would make its own file unreadable.
        EXPECT_FALSE(s.CreateKey(u"A\\\\B"));
    }
    // The first store is gone by now, so everything below comes from the file.
    TRegistryStore again(File());
    auto v = again.QueryValue(u"HKEY_CURRENT_USER\\software\\quarn\\KORVATH", u"gamma");
    ASSERT_TRUE(v);
    EXPECT_EQ(RegValueUnits(*v), u"13");
    EXPECT_FALSE(again.QueryValue(kGame, u"Other"));
    EXPECT_NE(ReadBytes(File()).find("\"Gamma\"=sz:\"13\""), std::string::npos); // first spelling kept
    EXPECT_TRUE(g_warnings.empty());
}

// A parent key keeps existing when the keys below it go, and takes values
// of its own.
TEST_F(RegistryStore, ParentsOutliveTheirKeysAndTakeValues) {
    // Only the deepest key is created; Profiles and the game's key exist through it.
    const std::u16string child = kGame + u"\\Profiles\\One";
    {
        TRegistryStore s(File());
        ASSERT_TRUE(s.CreateKey(child));
        EXPECT_FALSE(s.DeleteKey(kGame)); // it has keys below it
        ASSERT_TRUE(s.SetValue(kGame, u"Gamma", RegStringValue(u"12")));
        ASSERT_TRUE(s.DeleteKey(child));
        EXPECT_FALSE(s.KeyExists(child));
    }
    TRegistryStore again(File());
    // With its only sub-key deleted, Profiles has nothing below it to imply it and must be kept in
    // its own right, in the file as well.
    EXPECT_TRUE(again.KeyExists(kGame + u"\\profiles"));
    EXPECT_TRUE(again.KeyExists(u"HKEY_CURRENT_USER"));
    EXPECT_FALSE(again.KeyExists(child));
    ASSERT_TRUE(again.QueryValue(kGame, u"gamma"));
    ASSERT_TRUE(again.DeleteKey(kGame + u"\\Profiles"));
    EXPECT_FALSE(again.DeleteKey(kGame + u"\\Profiles"));
    // Deleting Profiles must not take its own parent along.
    EXPECT_TRUE(TRegistryStore(File()).KeyExists(kGame));
}

TEST_F(RegistryStore, TwoStoresOnOneFileSeeEachOther) {
    // Both stores are opened before the file exists. For b to set a value it has to notice the key
    // that a created since, and it must add to a's content instead of writing over it with its own
    // older view.
    TRegistryStore a(File());
    TRegistryStore b(File());
    ASSERT_TRUE(a.CreateKey(kGame));
    ASSERT_TRUE(a.SetValue(kGame, u"fromA", RegStringValue(u"1")));
    ASSERT_TRUE(b.SetValue(kGame, u"fromB", RegStringValue(u"2")));
    EXPECT_TRUE(a.QueryValue(kGame, u"fromB"));
    EXPECT_TRUE(TRegistryStore(File()).QueryValue(kGame, u"fromA"));
}

TEST_F(RegistryStore, DamagedFileReadsEmptyAndIsKeptAside) {
    // The valid text is built without a store, so that the cases can cut it at chosen places. Its
    // last four characters are the end line.
    TRegContent good;
    AddKey(good, kGame);
    good.keys.at(FoldedCopy(kGame)).values[u"A"] = {u"A", RegStringValue(u"kept")};
    const std::string valid = FormatRegistryText(good);
    const std::string cases[] = {
        valid.substr(0, valid.size() / 2), // truncated in the middle
        valid.substr(0, valid.size() - 4), // truncated before the end line
        valid.substr(0, 0),                // truncated to nothing
        std::string("\x00\xde\xad\xbe\xef\x00\n\xff", 8),
        std::string(64, '\0'),
    };
    int n = 0;
    for (const std::string& bytes : cases) {
        SCOPED_TRACE(n);
        // Each case gets its own folder, because the names of files put aside would otherwise
        // collide with those of the case before.
        TempFolder dir;
        const std::string file = dir / "registry.txt";
        WriteBytes(file, bytes);
        g_warnings.clear();
        TRegistryStore s(file);
        EXPECT_FALSE(s.KeyExists(kGame));
        // Opening and reading together give exactly one warning, as the damaged file is moved away
        // when it is first met.
        ASSERT_EQ(g_warnings.size(), 1u);
        EXPECT_NE(g_warnings[0].find("damaged"), std::string::npos);
        EXPECT_FALSE(std::filesystem::exists(file));
        EXPECT_EQ(ReadBytes(file + ".damaged"), bytes);
        // The next change starts a fresh file and leaves the damaged one alone.
        ASSERT_TRUE(s.CreateKey(kGame));
        ASSERT_TRUE(s.SetValue(kGame, u"new", RegStringValue(u"1")));
        EXPECT_TRUE(ParseRegistryText(ReadBytes(file)).has_value());
        EXPECT_EQ(ReadBytes(file + ".damaged"), bytes);
        // A second damaged file does not replace the first one kept aside.
        WriteBytes(file, "junk");
        // The store is still open and had good content. It must notice that the file has changed
        // beneath it and drop what it held.
        EXPECT_FALSE(s.QueryValue(kGame, u"new"));
        EXPECT_EQ(ReadBytes(file + ".damaged1"), "junk");
        EXPECT_EQ(ReadBytes(file + ".damaged"), bytes);
        ++n;
    }
}

TEST_F(RegistryStore, DamagedFileThatCannotBePutAsideIsLeftAlone) {
    const std::string file = tmp / "registry.txt";
    WriteBytes(file, "damaged");
    WriteBytes(file + ".damaged", "");
    // With .damaged and .damaged1 to .damaged999 all 1000 names for putting a file aside are
    // taken.
    for (int n = 1; n < 1000; ++n) WriteBytes(file + ".damaged" + std::to_string(n), "");
    TRegistryStore s(file);
    // With nowhere to move the file, the store refuses changes, because its first write would
    // destroy the damaged bytes.
    EXPECT_TRUE(s.ReadOnly());
    EXPECT_FALSE(s.CreateKey(kGame));
    EXPECT_EQ(ReadBytes(file), "damaged");
    ASSERT_EQ(g_warnings.size(), 1u);
    EXPECT_NE(g_warnings[0].find("could not be put aside"), std::string::npos);
}

// A child process writes values as fast as it can and reports each write that
// has returned through a pipe; it is killed in the middle of the burst.
TEST_F(RegistryStore, SurvivesAKillInTheMiddleOfABurstOfWrites) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const std::string file = File();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child leaves through _exit on every path. A normal return would run the rest of the test
    // and the fixture's clean-up in both processes, and delete the folder under the parent.
    if (child == 0) {
        ::close(fds[0]);
        TRegistryStore s(file);
        if (!s.CreateKey(kGame)) ::_exit(2);
        // The count is far more than the parent waits for, so that the kill lands while the child
        // is still writing.
        for (uint32_t i = 0; i < 100000; ++i) {
            const std::string n = std::to_string(i);
            if (!s.SetValue(kGame, u"v" + std::u16string(n.begin(), n.end()),
                            RegStringValue(u"value " + std::u16string(n.begin(), n.end()))))
                ::_exit(3);
            // The number is sent only after SetValue has returned, so each one in the pipe stands
            // for a value that must survive. Four bytes go through a pipe in one piece, and the
            // parent never reads half a number.
            if (::write(fds[1], &i, sizeof i) != sizeof i) ::_exit(4);
        }
        ::_exit(0);
    }
    ::close(fds[1]);
    // The parent has closed its own writing end above. Otherwise the second reading loop would
    // never see the end of the pipe after the child's death.
    std::set<uint32_t> done;
    uint32_t i;
    while (done.size() < 40 && ::read(fds[0], &i, sizeof i) == sizeof i) done.insert(i);
    ::kill(child, SIGKILL);
    while (::read(fds[0], &i, sizeof i) == sizeof i) done.insert(i); // writes that returned before the kill
    ::close(fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // Death by a signal is required here; an exit code of 2, 3 or 4 would mean that a step in the
    // child failed.
    ASSERT_TRUE(WIFSIGNALED(status)) << "the burst ended before the kill";
    ASSERT_GE(done.size(), 40u);

    std::string why;
    // The kill may fall inside a write, yet the file must parse as a whole, with either the old
    // content or the new.
    EXPECT_TRUE(ParseRegistryText(ReadBytes(file), &why).has_value()) << why;
    TRegistryStore s(file);
    // Only reported values are looked up. One that was saved just before the kill but not reported
    // may be there too, and that is fine.
    for (uint32_t k : done) {
        const std::string n = std::to_string(k);
        auto v = s.QueryValue(kGame, u"v" + std::u16string(n.begin(), n.end()));
        ASSERT_TRUE(v) << k;
        EXPECT_EQ(RegValueUnits(*v), u"value " + std::u16string(n.begin(), n.end()));
    }
    EXPECT_TRUE(g_warnings.empty());
    EXPECT_FALSE(std::filesystem::exists(file + ".damaged"));
    // A temporary file that the killed writer may have left is cleared away.
    WriteBytes(file + ".tmp" + std::to_string(child), "half");
    // The name of the leftover carries the process number of the child, which has been waited for
    // and no longer runs. Opening the store is enough to clear it.
    TRegistryStore reopened(file);
    for (const auto& e : std::filesystem::directory_iterator(tmp / "cfg"))
        EXPECT_EQ(e.path().filename().string().find("registry.txt.tmp"), std::string::npos) << e.path();
}

TEST_F(RegistryStore, DefaultStoreFollowsTheOverride) {
    // The override must be in place before Registry() is asked for. It applies to the whole
    // process, so it is set again at the end, before the temporary folder goes.
    OverrideRegistryFolder(tmp.Path() + "conf");
    EXPECT_EQ(Registry().FileName(), tmp.Path() + "conf/registry.txt");
    ASSERT_TRUE(Registry().CreateKey(kGame));
    EXPECT_TRUE(std::filesystem::exists(tmp.Path() + "conf/registry.txt"));
    OverrideRegistryFolder("");
}

} // namespace
} // namespace korv::platform
