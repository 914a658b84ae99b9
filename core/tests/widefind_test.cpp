/*
 * Checks the file search by wide-character mask against a real temporary folder, and the mask
 * matcher on its own. Folder creates the files and removes them again; Names runs a whole search,
 * from FindFirstW through FindNextW to FindCloseW, and returns the names in the order delivered.
 * That order is part of what is checked, so the expected lists are sorted without regard to case.
 */
#include "core/widefind.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/codepage.h"

namespace korv {
namespace {

struct Folder {
    std::filesystem::path path;
    Folder() {
        // The process id keeps test processes running at the same time apart; what an earlier run
        // left under the same name is removed first.
        path = std::filesystem::temp_directory_path() / ("korv_find_" + std::to_string(::getpid()));
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path / "Sub");
        Write("b.KVP", 5);
        Write("a.kvp", 3);
        Write("C.txt", 0);
        Write(".hidden.kvp", 1);
        Write("\xc5\xbelu\xc5\xa5.kvp", 2); // a UTF-8 name
        Write("bad\xff.kvp", 2);        // not UTF-8: never listed
    }
    ~Folder() { std::filesystem::remove_all(path); }
    void Write(const std::string& name, int size) {
        std::FILE* f = std::fopen((path / name).c_str(), "wb");
        for (int i = 0; i < size; ++i) std::fputc('x', f);
        std::fclose(f);
    }
    // The mask is joined with a backslash although the path uses slashes, so the search has to
    // accept both separators.
    std::u16string Pattern(const std::u16string& mask) const { return *platform::Utf8ToUtf16(path.string()) + u"\\" + mask; }
};

std::vector<std::u16string> Names(const std::u16string& pattern, int32_t attributes) {
    std::vector<std::u16string> out;
    TSearchRecW rec;
    int32_t r = FindFirstW(pattern, attributes, rec);
    while (r == 0) {
        out.push_back(rec.Name);
        r = FindNextW(rec);
    }
    // The code that ends a search tells whether nothing matched at all or the matches ran out.
    EXPECT_EQ(r, out.empty() ? kErrorFileNotFound : kErrorNoMoreFiles);
    FindCloseW(rec);
    return out;
}

TEST(FindFirstW, MasksCaseAndAttributes) {
    Folder f;
    using V = std::vector<std::u16string>;
    EXPECT_EQ(Names(f.Pattern(u"*.kvp"), 0), (V{u"a.kvp", u"b.KVP", u"\u017elu\u0165.kvp"}));
    // Attributes add to the plain files and do not filter them: faHidden brings in the dot file
    // and still lists the others.
    EXPECT_EQ(Names(f.Pattern(u"*.KVP"), faHidden), (V{u".hidden.kvp", u"a.kvp", u"b.KVP", u"\u017elu\u0165.kvp"}));
    EXPECT_EQ(Names(f.Pattern(u"*"), 0), (V{u"a.kvp", u"b.KVP", u"C.txt", u"\u017elu\u0165.kvp"}));
    // Sub has no dot, yet the mask *.* matches it.
    EXPECT_EQ(Names(f.Pattern(u"*.*"), faDirectory), (V{u"a.kvp", u"b.KVP", u"C.txt", u"Sub", u"\u017elu\u0165.kvp"}));
    EXPECT_EQ(Names(f.Pattern(u"?.txt"), 0), (V{u"C.txt"}));
    EXPECT_EQ(Names(f.Pattern(u"\u017dLU\u0164*"), 0), (V{u"\u017elu\u0165.kvp"}));
    EXPECT_EQ(Names(f.Pattern(u"*.none"), faAnyFile), V{});
}

TEST(FindFirstW, FillsSizeAttributesAndTime) {
    Folder f;
    ::chmod((f.path / "b.KVP").c_str(), 0444);
    TSearchRecW rec;
    ASSERT_EQ(FindFirstW(f.Pattern(u"b.kvp"), faAnyFile, rec), 0);
    EXPECT_EQ(rec.Name, u"b.KVP");
    EXPECT_EQ(rec.Size, 5);
    EXPECT_EQ(rec.Attr, faReadOnly);
    // The top seven bits count years from 1980. Unsigned, the shift stays correct from 2044 on,
    // when the top bit is set.
    EXPECT_GT(uint32_t(rec.Time) >> 25, 40u); // a year after 2020
    EXPECT_EQ(FindNextW(rec), kErrorNoMoreFiles);
    ASSERT_EQ(FindFirstW(f.Pattern(u"sub"), faDirectory, rec), 0);
    EXPECT_EQ(rec.Attr, faDirectory);
    // An exact name does not help: without faDirectory a folder is not found.
    EXPECT_EQ(FindFirstW(f.Pattern(u"sub"), 0, rec), kErrorFileNotFound);
    EXPECT_EQ(FindFirstW(u"/nonexistent/korv/*.kvp", faAnyFile, rec), kErrorPathNotFound);
    EXPECT_EQ(FindNextW(rec), kErrorNoMoreFiles); // a failed search is closed
}

TEST(MatchesMaskW, Wildcards) {
    struct Case {
        const char16_t* name;
        const char16_t* mask;
        bool match;
    } cases[] = {
        {u"abc", u"a*c", true}, {u"abc", u"a?c", true}, {u"ac", u"a?c", false}, {u"abcbc", u"*bc", true},
        {u"abc", u"*d", false}, {u"readme", u"*.*", true}, {u"x.tar.gz", u"*.gz", true}, {u"", u"*", true},
        {u"a", u"", false}, {u"ABC", u"abc", true},
    };
    // In abcbc the first bc is not at the end, so the star has to widen from "a" to "abc" before
    // *bc matches.
    for (const auto& c : cases) EXPECT_EQ(MatchesMaskW(c.name, c.mask), c.match) << platform::Utf16ToUtf8(c.name) << " " << platform::Utf16ToUtf8(c.mask);
}

} // namespace
} // namespace korv
