// Beam lines, joining and parting link units by distance, the four slots,
// beam counts that never wrap and the enemy beam over an object.
#include <gtest/gtest.h>

#include <vector>

#include "world/combat/link_beams.h"
#include "world/tests/objmap_fixture.h"

namespace korv {
namespace {

// Keeps the unit numbers of each beam shown or hidden, in call order and with the ends as the hook
// received them, so a test can compare the pairs exactly.
struct TBeamViewRecorder : TObjMapHooks {
    std::vector<std::pair<int32_t, int32_t>> shown, hidden;
    void ShowLinkBeam(const tjednotka* a, const tjednotka* b) override { shown.push_back({a->number, b->number}); }
    void HideLinkBeam(const tjednotka* a, const tjednotka* b) override { hidden.push_back({a->number, b->number}); }
};

class LinkBeams : public ObjMapWorld {
protected:
    void SetUp() override {
        ObjMapWorld::SetUp();
        BuildMap(60, 30, [](int32_t, int32_t) { return uint8_t(0); });
        SetObjMapHooks(&view_);
    }
    // A computer-driven link vehicle of a side (ready and manned).
    static tvehicle* LinkUnit(int32_t x, int32_t y, int32_t side = 1) {
        tvehicle* v = AsVehicle(Placed(kKindVehicle, 1, x, y, 0, side));
        // Weapon and control are set after the unit stands on the map, so the tests call
        // LinkWeapon10Group themselves to have it joined.
        v->weapon = 10;
        v->control = 3;
        return v;
    }
    static std::vector<std::pair<int32_t, int32_t>> Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
        thexlist* l = nullptr;
        BuildHexLine(x1, y1, x2, y2, l);
        std::vector<std::pair<int32_t, int32_t>> out;
        // A line without hexes may come back as null and then gives an empty vector.
        if (l != nullptr)
            for (int32_t i = 0; i < l->count; ++i) out.push_back({(*l)[i].x, (*l)[i].y});
        FreeShape(l);
        return out;
    }
    TBeamViewRecorder view_;
};

TEST_F(LinkBeams, LinesRunBetweenTheEndsWithoutThem) {
    using L = std::vector<std::pair<int32_t, int32_t>>;
    EXPECT_TRUE(Line(5, 5, 6, 5).empty());
    EXPECT_TRUE(Line(5, 5, 5, 5).empty());
    EXPECT_EQ(Line(0, 0, 0, 4), (L{{0, 1}, {0, 2}, {0, 3}}));
    // Upwards the first step is compared with (0, 0), not with the start,
    // and takes the hex beside it as a gap.
    EXPECT_EQ(Line(0, 4, 0, 0), (L{{-1, 3}, {0, 3}, {0, 2}, {0, 1}}));
    EXPECT_EQ(Line(0, 4, 4, 0), (L{{0, 3}, {1, 3}, {1, 2}, {2, 2}, {2, 1}, {3, 1}}));
    EXPECT_EQ(Line(10, 5, 6, 5), (L{{9, 5}, {8, 5}, {7, 5}}));
    EXPECT_EQ(Line(0, 0, 100, 0).size(), 50u); // stored up to 50 hexes
}

TEST_F(LinkBeams, UnitsJoinUpTo35HexesAndPartBeyond) {
    struct Case {
        int32_t distance;
        bool joined;
    } cases[] = {{35, true}, {36, false}};
    for (const Case& c : cases) {
        BuildMap(60, 30, [](int32_t, int32_t) { return uint8_t(0); });
        tvehicle* a = LinkUnit(5, 10);
        tvehicle* b = LinkUnit(5 + c.distance, 10);
        // The call is made for b, yet the check below reads a's slot: joining fills the partner's
        // slot too.
        LinkWeapon10Group(b);
        EXPECT_EQ(a->links[0].partner != 0, c.joined) << c.distance;
        EXPECT_EQ(Hex(20, 10).beams, c.joined ? 1 : 0);
        // The units of one distance must be gone before the next map is built, or the next pass
        // could find them as partners.
        ClearObjectTable();
    }
    // A joined pair moved apart loses its beam, hidden in the view.
    BuildMap(60, 30, [](int32_t, int32_t) { return uint8_t(0); });
    tvehicle* a = LinkUnit(5, 10);
    tvehicle* b = LinkUnit(40, 10);
    LinkWeapon10Group(a);
    ASSERT_EQ(a->links[0].partner, b->number);
    // The unit leaves the map before x changes and returns after it, so it is taken off the old
    // hex and put on the new one. From 5 to 41 is 36 hexes, one too many.
    RemoveUnitFromMap(b, false);
    b->x = 41;
    PlaceUnitOnMap(b, false);
    // Emptied so that the comparison below sees only what the next call hides.
    view_.hidden.clear();
    LinkWeapon10Group(b);
    EXPECT_EQ(a->links[0].partner, 0);
    EXPECT_EQ(Hex(20, 10).beams, 0);
    EXPECT_EQ(view_.hidden, (std::vector<std::pair<int32_t, int32_t>>{{a->number, b->number}}));
}

TEST_F(LinkBeams, FourSlotsAtMostAndDroppingFreesEveryBeam) {
    tvehicle* hub = LinkUnit(5, 10);
    // The units stand at x 10, 12, 14, 16 and 18, one more than the hub has slots.
    for (int32_t i = 0; i < 5; ++i) LinkUnit(10 + 2 * i, 14);
    LinkWeapon10Group(hub);
    for (const tlinkslot& s : hub->links) EXPECT_NE(s.partner, 0);
    EXPECT_TRUE(RemoveAllLinks(hub, nullptr, true));
    // Each row has its own first and last column, and ADD_FAILURE names every hex with a beam left
    // over instead of stopping at the first.
    for (int32_t r = 0; r < 30; ++r)
        for (int32_t c = CurrentMap->row_first[r]; c <= CurrentMap->row_last[r]; ++c)
            if (Hex(c, r).beams != 0) ADD_FAILURE() << c << "," << r;
}

TEST_F(LinkBeams, ABeamCountPast255DoesNotWrap) {
    tvehicle* a = LinkUnit(5, 10);
    tvehicle* b = LinkUnit(9, 10);
    std::vector<thexlist*> lines;
    for (int32_t i = 0; i < 300; ++i) {
        AddLink(a, b);
        // The pointer is saved before the slot is cleared, or the line could not be freed at the
        // end.
        lines.push_back(a->links[0].line); // a fresh slot each time, the lines stay counted
        a->links[0] = {};
    }
    // An 8-bit count would show 300 - 256 = 44 here.
    EXPECT_EQ(Hex(7, 10).beams, 300);
    for (thexlist*& l : lines) FreeShape(l);
}

TEST_F(LinkBeams, AnEnemyOnTheBeamFindsThePairAndAFriendDoesNot) {
    tvehicle* a = LinkUnit(5, 10, 2);
    tvehicle* b = LinkUnit(25, 10, 2);
    LinkWeapon10Group(a);
    SideAttitude[1][2] = SideAttitude[2][1] = 2;
    pjednotka roster_units[2] = {a, b};
    tlinkroster roster;
    // The roster is indexed by side and points at the local array, which must outlive the
    // searches.
    roster.units[2] = roster_units;
    roster.count[2] = 2;
    tbeamhit hit;
    FindBeamOverObject(Placed(kKindHuman, 1, 15, 10, 0, 1), roster, hit);
    EXPECT_EQ(hit.unit, a);
    EXPECT_EQ(hit.partner, b);
    // The same hit is used again, so the null also shows that a search without a result clears the
    // one before.
    FindBeamOverObject(Placed(kKindHuman, 1, 16, 10, 0, 2), roster, hit);
    EXPECT_EQ(hit.unit, nullptr);
    // An enemy again, but two rows off the beam.
    FindBeamOverObject(Placed(kKindHuman, 1, 15, 12, 0, 1), roster, hit);
    EXPECT_EQ(hit.unit, nullptr);
}

} // namespace
} // namespace korv
