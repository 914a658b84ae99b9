/*
 * Fills the building table from three sections of the definitions. ParseBuildingsSection keeps a
 * current kind that the field keywords write to, then derives the upgrade links and the bad-shape
 * marks once the whole section has been read. ParseBuildingEffects stores picture sets in file
 * order, and ParseBuildingsAnim takes its data from a binary file instead of the section text. The
 * parsers share tdefbuildings, and max_building bounds the passes made at the end of the section.
 */
#include "world/rules/def_buildings.h"

#include "world/rules/definition_loader.h"
#include "world/rules/definition_readers.h"

namespace korv {

tdefbuildingstable tdefbuildings;
int32_t max_building = 0;

using namespace defparse;

namespace {

// Sets defaults for a kind about to be read, so that optional keywords may be left out. -1 means
// no upgrade link, which CompleteUpgradeLinks tests for. The animation fields are not touched;
// ReadBuildingsAnim fills those.
void ResetBuilding(tdefbuilding& b) {
    b.name.clear();
    b.upgraded_from = -1;
    b.upgraded_to = -1;
    b.nation = 0;
    b.building_class = 0;
    b.class_16_25 = false;
    b.size = 0;
    b.shape = thexlist{};
    b.entrances = thexlist{};
    b.cans = b.oil = b.siberium = 0;
    b.power = 0;
    b.defense = 1;
    b.humans = 0;
    b.has_attack = false;
    b.technology = 0;
    b.sel_x = 0;
    b.sel_y = -30;
}

// For every kind that upgrades to a class, the kinds of that class and the
// same nation learn which class they are upgraded from; the highest-numbered
// source kind wins.
void CompleteUpgradeLinks() {
    // upgraded_from and upgraded_to hold class numbers, not table indexes. If kind 3 has class 7
    // and upgrades to 8, a class 8 kind of the same nation gets upgraded_from 7, which replaces a
    // value read from UPGRADED_FROM.
    for (int32_t i = 1; i <= max_building; ++i) {
        const tdefbuilding& from = tdefbuildings.buildings[i];
        if (from.upgraded_to == -1) continue;
        for (int32_t j = 1; j <= max_building; ++j) {
            tdefbuilding& to = tdefbuildings.buildings[j];
            if (to.nation == from.nation && to.building_class == from.upgraded_to)
                to.upgraded_from = from.building_class;
        }
    }
}

void MarkBadShapes() {
    for (int32_t i = 1; i <= max_building; ++i) {
        tdefbuilding& b = tdefbuildings.buildings[i];
        const thexlist& s = b.shape;
        // The count and empty tests come first so that hexes[0] is read only when it exists.
        b.bad_shape = s.count < 1 || s.hexes.empty() || s.hexes[0].x != 0 || s.hexes[0].y != 0;
    }
}

} // namespace

void ParseBuildingsSection() {
    Section section("BUILDINGS");
    max_building = 0;
    int32_t current = 0; // none until the first BUILDING
    auto cur = [&]() -> tdefbuilding& {
        // Fails while current is 0, so a field keyword before the first BUILDING is an error and
        // does not write to slot 0.
        CheckRange(current, 1, MaxBuildings);
        return tdefbuildings.buildings[current];
    };
    for (;;) {
        const std::string t = Token();
        if (t == "BUILDING_LABEL") {
            tdefbuildings.building_label = Token();
        } else if (t == "BUILDING_SYMBOL") {
            tdefbuildings.building_symbol = Token();
        } else if (t == "BUILDING") {
            current = IntIn(1, MaxBuildings);
            // This is the highest number, not a count: kinds 1 and 5 alone give 5.
            if (current > max_building) max_building = current;
            ResetBuilding(tdefbuildings.buildings[current]);
        } else if (t == "IDENT") {
            cur().ident = Token();
        } else if (t == "NAME") {
            cur().name = Token();
        } else if (t == "NATION") {
            cur().nation = static_cast<uint8_t>(IntIn(0, 255));
        } else if (t == "KIND") {
            tdefbuilding& b = cur();
            b.building_class = Int();
            // Class 7 upgrades to 8 without a keyword of its own. An UPGRADED_TO after KIND
            // replaces this value; one before KIND is overwritten by it.
            if (b.building_class == 7) b.upgraded_to = 8;
            b.class_16_25 = b.building_class >= 16 && b.building_class <= 25;
        } else if (t == "OBSTACLE") {
            // Only the value 0 sets the flag.
            cur().sight_wall = Int() == 0;
        } else if (t == "SHAPE") {
            ReadHexList(cur().shape);
        } else if (t == "ENTRANCES") {
            ReadHexList(cur().entrances);
        } else if (t == "PHASE") {
            // The three values are dropped, but they must be read so that the next Token is a
            // keyword again. The call to cur still demands a BUILDING first.
            cur();
            Int();
            Int();
            Int();
        } else if (t == "UPGRADED_FROM") {
            cur().upgraded_from = Int();
        } else if (t == "UPGRADED_TO") {
            cur().upgraded_to = Int();
        } else if (t == "CANS" || t == "MATERIAL") {
            cur().cans = CostValue();
        } else if (t == "OIL") {
            cur().oil = CostValue();
        } else if (t == "SIBERIUM") {
            cur().siberium = CostValue();
        } else if (t == "POWER") {
            cur().power = PowerValue();
        } else if (t == "DEFENSE") {
            cur().defense = Int();
        } else if (t == "ATTACK") {
            cur();
            Int();
        } else if (t == "ATTACK_TAVIK") {
            tdefbuilding& b = cur();
            // Only this keyword fills the attack data; the number after plain ATTACK is read and
            // dropped.
            b.has_attack = true;
            ParseAttackBlock(b.attack, "BUILDINGS");
        } else if (t == "TIME") {
            cur().time = Int();
        } else if (t == "HUMANS") {
            cur().humans = static_cast<uint8_t>(IntIn(0, 255));
        } else if (t == "TECHNOLOGY") {
            cur().technology = static_cast<uint8_t>(IntIn(0, 255));
        } else if (t == "FLEK_TYPE") {
            cur().flek_type = Int();
        } else if (t == "SEL_XY") {
            tdefbuilding& b = cur();
            b.sel_x = Int();
            b.sel_y = Int();
        } else if (t == "END_OF_BUILDINGS") {
            CompleteUpgradeLinks();
            MarkBadShapes();
            return;
        } else {
            Unexpected(t, "BUILDINGS");
        }
    }
}

void ParseBuildingEffects() {
    Section section("BUILDINGS_EFECTS");
    int32_t index = 0;
    for (;;) {
        const std::string t = Token();
        int32_t kind;
        if (t == "END_OF_BUILDINGS_EFECTS") return;
        if (t == "N") kind = 0;
        else if (t == "P") kind = 1;
        else if (t == "K") kind = 2;
        else Unexpected(t, "EFECTS");
        // An entry's number is its place in the section, counted from 0, so 301 entries fit and
        // one more is an error.
        CheckRange(index, 0, MaxBuildingEffects);
        const std::string set = Token();
        if (IsEndMark(set)) Unexpected(set, "EFECTS");
        tdefbuildings.effects[index].effect_kind = kind;
        tdefbuildings.effects[index].picture_set = set;
        ++index;
    }
}

void ParseBuildingsAnim() {
    Section section("BUILDINGS_ANIM");
    // The file is loaded before the section text, which is then skipped up to its end keyword. A
    // file whose version is not 4 also returns false and stops here.
    if (!LoadBuildingsAnimBin("data\\gameinit\\buildings_anim.bin"))
        throw Error("error: missing buildings_anim.bin");
    const int32_t start = Line();
    for (;;) {
        const std::string t = Token();
        if (t == "END_BUILDINGS_ANIM") return;
        if (IsEndMark(t)) RaiseDefinitionError("BUILDINGS_ANIM without END_BUILDINGS_ANIM", start);
    }
}

} // namespace korv
