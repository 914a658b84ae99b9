/*
 * Tests the helpers that the task kinds share: strength figures and their comparison, the integer
 * set of fixed size, the parsing of area options and the functions that write and read lists and
 * optional numbers. No game world is needed. The strength and set tests work on plain values,
 * while the save tests go through a temporary file or a byte buffer.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "ai/mc_helpers.h"
#include "ai/mc_save_helpers.h"
#include "core/savestream.h"

namespace korv {
namespace {

TEST(McStrength, FormulaMatchesThePythonReference) {
    std::ifstream in(std::string(KORV_TEST_DATA_DIR) + "/strength_cases.txt");
    ASSERT_TRUE(in.good());
    int32_t life, speed, sight, range, defence, want, cases = 0;
    // A row holds five inputs and the expected strength. Reading stops at the end or at the first
    // value that is not a number.
    while (in >> life >> speed >> sight >> range >> defence >> want) {
        EXPECT_EQ(ComputeUnitStrength(life, speed, sight, range, defence), want)
            << life << " " << speed << " " << sight << " " << range << " " << defence;
        ++cases;
    }
    // Without this minimum, an empty or cut file would pass with hardly a comparison made.
    EXPECT_GE(cases, 16);
}

// Fills the sums along with the cells, as the comparison may read them. The rows {0, 0, 4} and {0,
// 0, 2} give CEFF 4 and 2 and SUM 6.
tstrength Force(std::initializer_list<std::initializer_list<int32_t>> rows) {
    tstrength s;
    int32_t i = 0;
    for (const auto& row : rows) {
        int32_t j = 0;
        for (int32_t v : row) {
            s.REFF[i][j++] = v;
            s.CEFF[i] += v;
            s.SUM += v;
        }
        ++i;
    }
    return s;
}

TEST(McStrength, CompareStrengthCases) {
    const struct {
        tstrength own, other;
        double want;
    } cases[] = {
        {{}, {}, 1},
        {{}, Force({{0, 5, 0}}), 0},
        {Force({{0, 5, 0}}), {}, 99999},
        // Damage only against buildings, facing forces without buildings.
        {Force({{0, 0, 4}, {0, 0, 2}}), Force({{0, 0, 3}}), 0},
        // Vehicles against vehicles: the ratio of their anti-vehicle values.
        {Force({{0, 0, 0}, {0, 12, 0}}), Force({{0, 0, 0}, {0, 5, 0}}), 2.4},
    };
    // With no enemy the result is 1 for an empty own force and 99999 for an armed one. In the last
    // case 12 against 5 gives 2.4.
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(CompareStrength(c.own, c.other), c.want);
}

TEST(McStrength, LifeAndCategories) {
    tunitfigures f;
    f.life = 1000;
    f.speed = 20;
    f.sight = 10;
    f.range = 10;
    f.defence = 3;
    f.attack[0] = 2;
    f.attack[2] = 5;
    tstrength s;
    // Category 2 fills row 1. The figures give a strength of 3, so attacks 2 and 5 become 6 and
    // 15, together 21.
    AddStrengthOf(s, 2, f);
    EXPECT_EQ(s.REFF[1][0], 6);
    EXPECT_EQ(s.REFF[1][2], 15);
    EXPECT_EQ(s.CEFF[1], 21);
    EXPECT_EQ(s.SUM, 21);
    AddStrengthOf(s, 0, f); // no category: nothing
    // A unit at life 250 adds nothing, so the sum stays 21.
    f.life = 250;
    AddStrengthOf(s, 1, f);
    EXPECT_EQ(s.SUM, 21);
}

TEST(McIntSet, Operations) {
    tintset s;
    for (int32_t i = 1; i <= 200; ++i) AddToIntSet(s, i);
    // The set holds 200 numbers, and a further one is dropped without an error.
    AddToIntSet(s, 999);
    EXPECT_EQ(s.count, 200);
    EXPECT_FALSE(IntSetContains(999, s));
    // True means the number is in the set afterwards, even if it was there before.
    EXPECT_TRUE(AddToIntSetUnique(5, s));
    EXPECT_FALSE(AddToIntSetUnique(777, s)); // not present, but full: nothing added
    EXPECT_FALSE(IntSetContains(777, s));
    EXPECT_TRUE(RemoveFromIntSet(1, s));
    EXPECT_EQ(s.values[0], 2);
    // Positions count from 1. After one removal 199 remain, so 0 and 200 are refused and 199
    // removes the last.
    EXPECT_FALSE(RemoveIntSetAt(0, s));
    EXPECT_FALSE(RemoveIntSetAt(200, s));
    EXPECT_TRUE(RemoveIntSetAt(199, s));
    EXPECT_EQ(s.count, 198);
    ClearIntSet(s);
    // The guarded form answers whether the number was already there: false on the first add, true
    // on the second.
    EXPECT_FALSE(AddToIntSetGuarded(4, s));
    EXPECT_TRUE(AddToIntSetGuarded(4, s));
    EXPECT_EQ(s.count, 1);
}

TEST(McAreaSpec, Parse) {
    const struct {
        tmcoption option;
        tareaspec want;
    } cases[] = {
        {McPairList(2, {10, 20}), {0, 0, 0, 0, 0}},
        {McPairList(2, {10, 20, 5}), {2, 0, 10, 20, 5}},
        {McPair(2, 3), {1, 3, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        tareaspec s;
        ParseAreaSpec(s, c.option);
        EXPECT_EQ(s, c.want);
    }
}

std::string SavedText(void (*write)()) {
    // The process id in the name keeps test programs running at the same time from overwriting
    // each other's file.
    const std::string path = "/tmp/korv_ai_helpers_" + std::to_string(getpid()) + ".txt";
    SaveBinaryMode = false;
    SaveOpen(path);
    write();
    SaveClose();
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::remove(path.c_str());
    return text.str();
}

TEST(McSaveHelpers, IntListOfTwentyFiveBreaksBeforeTheTwentieth) {
    const std::string text = SavedText([] {
        tintlist l;
        for (int32_t i = 1; i <= 25; ++i) l.push_back(i);
        SaveIntList(l);
    });
    std::istringstream lines(text);
    std::string first, second, third;
    std::getline(lines, first);
    std::getline(lines, second);
    std::getline(lines, third);
    // The count stands alone on the first line, the next holds 1 to 19, and 20 opens the third.
    EXPECT_EQ(first.find_first_not_of(' '), first.find("25"));
    EXPECT_NE(second.find("1 "), std::string::npos);
    EXPECT_NE(second.find(" 19"), std::string::npos);
    EXPECT_EQ(second.find(" 20"), std::string::npos);
    EXPECT_EQ(third.substr(third.find_first_not_of(' '), 2), "20");
}

TEST(McSaveHelpers, OptionalInt) {
    const struct {
        std::string text;
        int32_t start, want;
    } cases[] = {{"0", 7, -1}, {"1 42", 7, 42}, {"2", 7, 7}};
    // The leading number decides: 0 stores -1, 1 reads the value that follows, and 2 leaves the
    // variable as it was. Starting from 7 makes the untouched case visible.
    for (const auto& c : cases) {
        SaveBinaryMode = false;
        LoadOpenBytes(std::vector<uint8_t>(c.text.begin(), c.text.end()));
        int32_t v = c.start;
        LoadOptionalInt(v);
        LoadClose();
        EXPECT_EQ(v, c.want) << c.text;
    }
}

} // namespace
} // namespace korv
