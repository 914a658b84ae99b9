// Random person names from the biography tables, and display names.
#include <gtest/gtest.h>

#include <map>

#include "core/random.h"
#include "world/faces/face_random.h"
#include "world/faces/person_names.h"
#include "world/rules/def_bio.h"

namespace korv {
namespace {

// Small name tables: nationalities 1..3 with category 1 weights 5, 0, 5.
class Names : public ::testing::Test {
protected:
    void SetUp() override {
        // Clearing covers entry 0 as well, because the loop below builds each total from the entry
        // before it. Weights 5, 0, 5 become running totals 5, 5, 10 and then stay at 10, so
        // nationality 2 has an empty range and nothing past 3 can be drawn.
        for (auto& n : bio_nationalities) n = tbionationality{};
        const int32_t weights[4] = {5, 0, 5, 0};
        for (int32_t i = 1; i <= MaxNationalities; ++i) {
            const int32_t w = i <= 3 ? weights[i - 1] : 0;
            bio_nationalities[i].weights[0] = static_cast<uint16_t>(bio_nationalities[i - 1].weights[0] + w);
        }
        bio_band_weights[1] = 60, bio_band_weights[2] = 85, bio_band_weights[3] = 95, bio_band_weights[4] = 100;
        Fill(0);
        // A fixed seed makes the counts below the same on each run.
        SeedRandomStreams(99);
    }
    // The index of the names, without name number skip.
    static void Fill(int32_t skip) {
        skip_ = skip;
        // Emptying the index first lets a test call Fill again without piling new entries onto
        // those from SetUp.
        for (int32_t& e : bio_run_ends) e = 0;
        bio_placement_count = 1;
        Add(1, "Smith", 1, 1);
        Add(2, "John", 1, 2);
        Add(3, "Anna", 1, 3);
        Add(4, "Ivanov", 3, 1);
        Add(5, "Ivan", 3, 2);
        Add(6, "Olga", 3, 3);
        Add(7, "Hidden", 3, 1, 0); // band 0: stored, never drawn
        Add(8, "Rex", 28, 1, 3);   // only in band 3
        skip_ = 0;
    }
    // Slot 1 holds surnames, 2 male and 3 female first names. A skipped number still gets its text
    // in bio_names but is not indexed, so it cannot be drawn.
    static void Add(int32_t number, const char* name, int32_t nationality, int32_t slot, int32_t band = 1) {
        bio_names[number] = name;
        if (number != skip_) InsertBioName(nationality, slot, band, number);
    }
    static inline int32_t skip_ = 0;
};

TEST_F(Names, NationalitiesFollowTheirWeights) {
    std::map<int32_t, int32_t> seen;
    for (int i = 0; i < 400; ++i) {
        int32_t nat = 0;
        ComposeRandomPhrase(1, 1, nat);
        ++seen[nat];
    }
    EXPECT_EQ(seen.count(2), 0u);
    // Each has 5 of the 10 weight, so 400 draws give about 200. The margin of 40 is four standard
    // deviations.
    EXPECT_NEAR(seen[1], 200, 40);
    EXPECT_NEAR(seen[3], 200, 40);
}

TEST_F(Names, SexesNationality28AndFallbacks) {
    int32_t nat = 0;
    std::map<std::string, int> names;
    for (int i = 0; i < 40; ++i) {
        // The call writes its choice back into nat, and a nonzero value forces that nationality,
        // so it must be zeroed before each draw.
        nat = 0;
        const std::string m = ComposeRandomPhrase(1, 1, nat);
        // Both parts must share a nationality: "John Ivanov" would fail, as would the band 0
        // surname "Hidden".
        EXPECT_TRUE(m == "John Smith" || m == "Ivan Ivanov") << m;
        nat = 0;
        const std::string f = ComposeRandomPhrase(1, 2, nat);
        EXPECT_TRUE(f == "Anna Smith" || f == "Olga Ivanov") << f;
        nat = 0;
        const std::string s = ComposeRandomPhrase(1, 0, nat);
        EXPECT_TRUE(s == "Smith" || s == "Ivanov") << s;
    }
    // Forced 28: the first name (from nationality 1, which has them) goes.
    nat = 28;
    EXPECT_EQ(ComposeRandomPhrase(1, 1, nat), "Rex");
    // Looking to nationality 1 for a first name must not change the caller's nationality.
    EXPECT_EQ(nat, 28);
    EXPECT_EQ(MakeUpAnimalName(), "Rex");
    // Nationality 3 without surnames takes nationality 1's, its own first names stay.
    Fill(4); // without Ivanov
    // Nationality 3 still has "Hidden" as a surname, but in band 0, so the fallback must work even
    // when the slot is not wholly empty.
    for (int i = 0; i < 10; ++i) {
        nat = 0;
        const std::string m = ComposeRandomPhrase(1, 1, nat);
        EXPECT_TRUE(m == "John Smith" || m == "Ivan Smith") << m;
    }
}

TEST_F(Names, EmptyBandsAndAZeroTotalNeverLoop) {
    // Every band but 3 empty for nationality 28, and a band total of 0.
    int32_t nat = 28;
    const int32_t before = StreamSeed(16);
    bio_band_weights[1] = bio_band_weights[2] = bio_band_weights[3] = bio_band_weights[4] = 0;
    EXPECT_EQ(ComposeRandomPhrase(1, 1, nat), "Rex");
    // An empty table gives an empty name and draws only the nationality.
    for (int32_t& e : bio_run_ends) e = 0;
    nat = 0;
    EXPECT_EQ(ComposeRandomPhrase(1, 1, nat), "");
    EXPECT_NE(StreamSeed(16), before);
    for (auto& n : bio_nationalities) n = tbionationality{};
    nat = 0;
    EXPECT_EQ(ComposeRandomPhrase(4, 1, nat), "");
    // With no weights at all the choice ends on nationality 1.
    EXPECT_EQ(nat, 1);
}

TEST_F(Names, APresentationCopyDrawsLikeTheStreamsAndLeavesThemAlone) {
    const int32_t s16 = StreamSeed(16);
    // The copy must be made before the real stream moves. Its first draw is kept in a, and the
    // real stream has to give the same value at the end, after its seed has been checked as
    // unchanged.
    TPresentationRandom copy;
    const int32_t a = copy.Draw(16, 1000);
    int32_t nat = 0;
    const std::string phrase = ComposeRandomPhrase(1, 1, nat, copy);
    EXPECT_FALSE(phrase.empty());
    EXPECT_EQ(StreamSeed(16), s16);
    EXPECT_EQ(StreamRandom16(1000), a);
}

// Each Western row is one step of shortening: full names before the surname become initials, then
// leading initials drop one at a time. A quoted nickname goes first, leaving "Ada" whole. Japanese
// names keep what follows the last middle dot, full or half width, unless nothing follows it.
TEST(DisplayNames, ShortenToInitialsAndCutAtMiddleDots) {
    struct {
        std::u16string in, out;
        bool japanese;
    } const cases[] = {
        {u" Anna Karin Berg ", u"A. K. Berg", false},
        {u"John Paul Smith", u"J. P. Smith", false},
        {u"J. P. Smith", u"J. Smith", false},
        {u"J. Smith", u"Smith", false},
        {u"B. Berg", u"Berg", false},
        {u"Berg", u"Berg", false},
        {u"Ada \"Ace\" Berg", u"Ada Berg", false},
        {u"", u"", false},
        {u"ジョン・スミス", u"スミス", true},
        {u"スミス", u"スミス", true},
        {u"スミス・", u"スミス・", true},
        {u"ア･イ･ウ", u"ウ", true},
    };
    for (const auto& c : cases) EXPECT_EQ(SplitDisplayName(c.in, c.japanese), c.out);
}

} // namespace
} // namespace korv
