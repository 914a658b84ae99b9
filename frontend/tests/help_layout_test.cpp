// The help file's topics and the layout of its pages, with metrics of our
// own: every character 10 px wide, fonts 10 px high, lines 12 px apart.
#include <gtest/gtest.h>

#include "frontend/dialogs/help_layout.h"

namespace korv::frontend {
namespace {

class TFixedMetrics : public THelpMetrics {
public:
    int32_t TextWidth(int32_t, const std::u16string& t) override { return 10 * static_cast<int32_t>(t.size()); }
    int32_t FontHeight(int32_t) override { return 10; }
    bool PictureSize(const std::string& file, int32_t& w, int32_t& h) override {
        if (file == "help\\Images\\ford.tga" || file == "help\\Images\\NoImg.tga") {
            w = 40, h = 30;
            return true;
        }
        return false;
    }
};

THelpTopics Topics() {
    THelpTopics t;
    t.Load({u"1.<H>1. Basics</H>Start here.", u"1.1.<H>1.1. Moving</H>Click.", u"1.2.<H>1.2. Fighting</H>Aim.",
            u"1.2.1.<H>1.2.1. Guns</H>Bang.", u"1.2.2.<H>1.2.2. Cover</H>Duck.", u"1.2.3.<H>1.2.3. Tanks</H>Roll.",
            u"1.2.3.1.<H>1.2.3.1. Tracks</H>Grip.", u"2.<H>2. Building</H>Dig.", u"no key here", u"x.<H>x. Bad</H>"});
    return t;
}

TEST(HelpTopics, TreeTitlesAndPages) {
    const THelpTopics t = Topics();
    EXPECT_EQ(t.Size(), 8u);
    EXPECT_EQ(t.Children(u""), (std::vector<std::u16string>{u"1.", u"2."}));
    EXPECT_EQ(t.Children(u"1.2."), (std::vector<std::u16string>{u"1.2.1.", u"1.2.2.", u"1.2.3."}));
    EXPECT_EQ(t.Find(u"1.2.")->title, u"Fighting");
    EXPECT_FALSE(t.Find(u"1.2.")->leaf);
    EXPECT_TRUE(t.Find(u"2.")->leaf);
    EXPECT_EQ(t.PageText(u"1.2."), u"<H>1.2. Fighting</H>Aim.<BR><GOTO 1.2.1. >1.2.1. Guns</GOTO><BR>"
                                   u"<GOTO 1.2.2. >1.2.2. Cover</GOTO><BR><GOTO 1.2.3. >1.2.3. Tanks</GOTO><BR>");
    EXPECT_EQ(t.PageText(u"1.2.3.1."), u"<H>1.2.3. Tanks</H>Roll.<BR><BR><H>1.2.3.1. Tracks</H>Grip.");
    EXPECT_TRUE(t.PageText(u"9.").empty());
}

// A second load replaces the first: the same topics, titles, leaves and
// pages as a fresh load, no topic of the first left, none expanded; a page
// text made into a used buffer is the page alone.
TEST(HelpTopics, ASecondLoadEqualsAFreshOne) {
    const THelpTopics fresh = Topics();
    THelpTopics t;
    t.Load({u"3.<H>3. Old</H>gone", u"1.<H>1. Old basics</H>old", u"1.1.<H>1.1. Old moving</H>",
            u"1.1.1.<H>1.1.1. Deep</H>", u"1.2.<H>1.2. x</H>", u"1.2.3.<H>1.2.3. Tanks</H>", u"9.<H>9. Nine</H>"});
    t.Find(u"1.")->expanded = true;
    t.Load({u"1.<H>1. Basics</H>Start here.", u"1.1.<H>1.1. Moving</H>Click.", u"1.2.<H>1.2. Fighting</H>Aim.",
            u"1.2.1.<H>1.2.1. Guns</H>Bang.", u"1.2.2.<H>1.2.2. Cover</H>Duck.", u"1.2.3.<H>1.2.3. Tanks</H>Roll.",
            u"1.2.3.1.<H>1.2.3.1. Tracks</H>Grip.", u"2.<H>2. Building</H>Dig.", u"no key here", u"x.<H>x. Bad</H>"});
    EXPECT_EQ(t.Size(), fresh.Size());
    EXPECT_EQ(t.Find(u"3."), nullptr);
    EXPECT_EQ(t.Find(u"9."), nullptr);
    for (const std::u16string key : {u"1.", u"1.1.", u"1.2.", u"1.2.1.", u"1.2.2.", u"1.2.3.", u"1.2.3.1.", u"2."}) {
        const THelpTopic *a = t.Find(key), *b = fresh.Find(key);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->key, b->key);
        EXPECT_EQ(a->text, b->text);
        EXPECT_EQ(a->title, b->title);
        EXPECT_EQ(a->leaf, b->leaf);
        EXPECT_FALSE(a->expanded);
        EXPECT_EQ(t.Children(key), fresh.Children(key));
        std::u16string page = u"an earlier page";
        t.PageText(key, page);
        EXPECT_EQ(page, fresh.PageText(key));
    }
    std::u16string page = u"an earlier page";
    t.PageText(u"9.", page);
    EXPECT_TRUE(page.empty());
}

THelpPage Lay(const std::u16string& text, int32_t width = 200, const std::u16string& key = u"") {
    TFixedMetrics m;
    THelpPageFrame f;
    f.lineWidth = width;
    f.lineHeight = 10;
    f.selectedKey = key;
    return LayoutHelpPage(text, f, m);
}

std::vector<std::u16string> Texts(const THelpPage& p) {
    std::vector<std::u16string> out;
    for (const THelpItem& i : p.items)
        if (!i.picture) out.push_back(i.text);
    return out;
}

TEST(HelpLayout, BreaksOverflowLinksAndScroll) {
    // 200 px hold 19 characters and the gap.
    const THelpPage p = Lay(u"one two three four five six seven");
    EXPECT_EQ(Texts(p), (std::vector<std::u16string>{u"one two three four", u"five six seven"}));
    EXPECT_EQ(p.items[1].y, 12);
    const THelpPage wide = Lay(u"a abcdefghijklmnopqrstuvwxyz b", 100);
    EXPECT_EQ(Texts(wide), (std::vector<std::u16string>{u"a", u"abcdefghijklmnopqrstuvwxyz", u"b"}));
    EXPECT_EQ(wide.items[1].x, 0);
    const THelpPage links = Lay(u"see <GOTO 1.2. >fighting</GOTO> now");
    ASSERT_EQ(links.links.size(), 1u);
    EXPECT_EQ(links.links[0].target, u"1.2. ");
    EXPECT_EQ(links.links[0].x, 40); // "see " with its blank as the gap
    EXPECT_EQ(links.links[0].width, 90);
    const THelpPage scrolled = Lay(u"<H>1.2.3. Tanks</H>Roll.<BR><BR><H>1.2.3.4. Tracks</H>Grip.", 200, u"1.2.3.4.");
    EXPECT_EQ(scrolled.scrollTo, 48);
    // A tag without its ">" ends before the next one.
    EXPECT_EQ(Texts(Lay(u"a <B b<BR>c")), (std::vector<std::u16string>{u"a ", u"c"}));
}

TEST(HelpLayout, TablesAndPictures) {
    const THelpPage t = Lay(u"<TABWIDTH: 30 70><TABLE><TR><TD>left</TD><TD>right</TD></TR><TR><TD>x</TD><TD>y</TD><TD>z</TD></TR></TABLE>");
    ASSERT_EQ(Texts(t), (std::vector<std::u16string>{u"left", u"right", u"x", u"y", u"z"}));
    EXPECT_EQ(t.items[0].x, 0);
    EXPECT_EQ(t.items[1].x, 60);   // 30 % of 200
    EXPECT_EQ(t.items[3].x, 60);
    EXPECT_EQ(t.items[4].x, 200);  // no width left: the rest of the row (none)
    EXPECT_EQ(t.items[2].y, t.items[0].y + 12);
    TFixedMetrics m;
    const struct {
        std::u16string name;
        std::string file;
    } pictures[] = {{u"ford", "help\\Images\\ford.tga"},       {u"missing", "help\\Images\\NoImg.tga"},
                    {u"..\\..\\x", "help\\Images\\NoImg.tga"}, {u"a/b", "help\\Images\\NoImg.tga"},
                    {u"c:x", "help\\Images\\NoImg.tga"},       {u"", "help\\Images\\NoImg.tga"}};
    for (const auto& c : pictures) EXPECT_EQ(HelpPictureFile(c.name, m), c.file);
    // An image takes its lines; an icon moves the text beside it.
    const THelpPage img = Lay(u"a<IMAGE: \\ford>b<ICON: \\ford>c");
    ASSERT_EQ(img.items.size(), 5u);
    EXPECT_EQ(img.items[1].file, "help\\Images\\ford.tga");
    EXPECT_EQ(img.items[1].colorKey, 0x6A6A6A);
    EXPECT_EQ(img.items[2].y, img.items[1].y + 3 * 12);
    EXPECT_EQ(img.items[4].x, 50);
    // An icon wider than its cell leaves a table inside the cell a negative
    // width; its cells take none, and nothing lands left of the frame.
    const THelpPage narrow = Lay(u"<TABWIDTH: 6><TABLE><TD><ICON: \\ford><TABLE><TD></TD>x");
    ASSERT_EQ(Texts(narrow), (std::vector<std::u16string>{u"x"}));
    for (const THelpItem& i : narrow.items) EXPECT_GE(i.x, 0);
    // Tables nested in cells of 1000 % grow tenfold a level: a cell stops
    // at 65,536 pixels, so the next one starts there, eight levels down too.
    std::u16string deep;
    for (int level = 0; level < 8; ++level) deep += u"<TABWIDTH: 1000><TABLE><TD>";
    const THelpPage wide = Lay(deep + u"a</TD><TD>b");
    ASSERT_EQ(Texts(wide), (std::vector<std::u16string>{u"a", u"b"}));
    EXPECT_EQ(wide.items[1].x, 65536);
}

// A page laid out into one laid out before equals a fresh one: no item,
// link or text of the earlier page is left in it, in either order of a page
// with more items, links and pictures and one with fewer.
TEST(HelpLayout, APageLaidOutAgainEqualsAFreshOne) {
    const std::u16string texts[] = {
        u"<H>1.2. Fighting</H>see <GOTO 1.2.1. >guns and more</GOTO> and<ICON: \\ford>beside <I>it</I>"
        u"<GOTO 2. >x</GOTO><IMAGE: \\nothing>one two three four five six seven eight",
        u"<B>short</B>",
        u"<ICON: \\ford>beside",
        u"",
        u"<TABWIDTH: 30 70><TABLE><TD>left</TD><TD><GOTO 3. >right</GOTO></TD></TR></TABLE>",
    };
    TFixedMetrics m;
    THelpPageFrame f;
    f.lineWidth = 200;
    f.lineHeight = 10;
    const auto same = [](const THelpPage& a, const THelpPage& b) {
        if (a.width != b.width || a.height != b.height || a.scrollTo != b.scrollTo) return false;
        if (a.items.size() != b.items.size() || a.links.size() != b.links.size()) return false;
        for (size_t i = 0; i < a.items.size(); ++i) {
            const THelpItem &x = a.items[i], &y = b.items[i];
            if (x.picture != y.picture || x.x != y.x || x.y != y.y || x.font != y.font || x.link != y.link ||
                x.text != y.text || x.file != y.file || x.colorKey != y.colorKey)
                return false;
        }
        for (size_t i = 0; i < a.links.size(); ++i) {
            const THelpLink &x = a.links[i], &y = b.links[i];
            if (x.target != y.target || x.x != y.x || x.y != y.y || x.width != y.width || x.height != y.height)
                return false;
        }
        return true;
    };
    for (const std::u16string& before : texts) {
        for (const std::u16string& text : texts) {
            f.selectedKey = before.empty() ? u"" : u"1.2.";
            THelpPage page;
            LayoutHelpPage(before, f, m, page);
            f.selectedKey = u"";
            LayoutHelpPage(text, f, m, page);
            EXPECT_TRUE(same(page, LayoutHelpPage(text, f, m))) << std::string(text.begin(), text.end());
        }
    }
}

} // namespace
} // namespace korv::frontend
