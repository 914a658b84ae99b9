/*
 * Loads ground kinds, grass kinds, environment sets and general hex shapes from their definition
 * sections into global tables. Each parser remembers a current entry, chosen by a numbered
 * keyword, and applies later keywords to it until the section's end mark. Environment sets have a
 * second cursor for the picture element, which shapes and offsets use. Entry numbers start at 1,
 * and the max counters record the highest number selected rather than how many entries exist.
 */
#include "world/rules/def_terrain.h"

#include "world/rules/definition_loader.h"
#include "world/rules/definition_readers.h"

namespace korv {

tdefgroundstable tdefgrounds;
tdefgrasstable tdefgrass;
tdefenviromentstable tdefenviroments;
thexlist shape_table[MaxShapes + 1];
int32_t max_ground = 0;
int32_t max_grass = 0;
int32_t max_enviroment = 0;

using namespace defparse;

void ParseGroundsSection() {
    Section section("GROUNDS");
    max_ground = 0;
    int32_t current = 1;
    for (;;) {
        const std::string t = Token();
        tdefground& ground = tdefgrounds.grounds[current];
        if (t == "GROUND_LABEL") {
            tdefgrounds.ground_label = Token();
        } else if (t == "GROUND") {
            current = IntIn(1, MaxGrounds);
            if (current > max_ground) max_ground = current;
            // The ground reference above still points to the entry that was current before this
            // keyword, so the new one is looked up again before its defaults are set.
            tdefground& g = tdefgrounds.grounds[current];
            g.name.clear();
            g.dummy_color = DefaultGroundColor;
            g.reserved = 0;
        } else if (t == "NAME") {
            ground.name = Token();
        } else if (t == "DUMMY_COLOR") {
            ground.dummy_color = Hex();
        } else if (t == "ACTIONS") {
            // The actions carry nothing the game uses.
            const int32_t start = Line();
            for (;;) {
                const std::string a = Token();
                if (a == "END_OF_ACTIONS") break;
                // Another section's or block's end mark shows that this block was never closed.
                // Without this test the loop would swallow the rest of GROUNDS as actions.
                if (IsEndMark(a)) RaiseDefinitionError("ACTIONS without END_OF_ACTIONS in GROUNDS", start);
            }
        } else if (t == "END_OF_GROUNDS") {
            return;
        } else {
            Unexpected(t, "GROUNDS");
        }
    }
}

namespace {

// Reads a count and then that many names into the caller's array, which must hold MaxGrassPictures
// strings. UNTRAMPLED 2 followed by two names sets the count to 2 and fills slots 0 and 1. Slots
// past the count keep their old text, so readers must go by the count.
void ReadGrassPictures(uint8_t& count, std::string* names) {
    const int32_t c = IntIn(0, 255);
    count = static_cast<uint8_t>(c);
    for (int32_t i = 0; i < c; ++i) {
        std::string name = Token();
        // An end mark among the names means the count was larger than the list, and it must not be
        // stored as a picture.
        if (IsEndMark(name)) Unexpected(name, "GRASS");
        // The count itself may be up to 255, so the array limit is enforced here, before the
        // write: a 17th name is reported as 17.
        if (i >= MaxGrassPictures) RangeError(i + 1, 1, MaxGrassPictures);
        if (name.size() > MaxGrassPictureName) name.resize(MaxGrassPictureName);
        names[i] = name;
    }
}

} // namespace

void ParseGrassSection() {
    Section section("GRASS");
    max_grass = 0;
    int32_t current = 1;
    for (;;) {
        const std::string t = Token();
        tdefgrasstype& grass = tdefgrass.types[current];
        if (t == "GRASS_TYPE") {
            current = IntIn(1, MaxGrassTypes);
            if (current > max_grass) max_grass = current;
            // Zero counts are enough to empty both lists, and a type that gives no pictures then
            // ends up with none.
            tdefgrass.types[current].untrampled_count = 0;
            tdefgrass.types[current].trampled_count = 0;
        } else if (t == "NAME") {
            grass.name = Token();
        } else if (t == "UNTRAMPLED") {
            ReadGrassPictures(grass.untrampled_count, grass.untrampled);
        } else if (t == "TRAMPLED") {
            ReadGrassPictures(grass.trampled_count, grass.trampled);
        } else if (t == "END_OF_GRASS") {
            return;
        } else {
            Unexpected(t, "GRASS");
        }
    }
}

// The end mark is tested separately so that a missing word is reported against the section being
// read, not as an unknown type. The value 0 isn't returned; it stays in an entry whose type was
// not given.
uint8_t ReadEnvironmentType() {
    const std::string word = Token();
    if (word == "Single_tree") return 2;
    if (word == "Boulder") return 3;
    if (IsEndMark(word)) Unexpected(word, CurrentSection());
    throw Error("unknow enviroment type " + word);
}

void ParseEnvironmentsSection() {
    Section section("ENVIROMENTS");
    max_enviroment = 0;
    // Entries left out of the new text would otherwise still count as defined, or keep a set name,
    // from an earlier parse.
    for (int32_t i = 1; i <= MaxEnviroments; ++i) {
        tdefenviroments.sets[i].defined = false;
        tdefenviroments.set_names[i].clear();
    }
    int32_t current = 1;
    int32_t element = 1;
    for (;;) {
        const std::string t = Token();
        tdefenviroment& set = tdefenviroments.sets[current];
        if (t == "ENVIROMENT_LABEL") {
            tdefenviroments.enviroment_label = Token();
        } else if (t == "ENVIROMENT_SYMBOL") {
            tdefenviroments.enviroment_symbol = Token();
        } else if (t == "ENVIROMENT_TYPE") {
            current = IntIn(1, MaxEnviroments);
            if (current > max_enviroment) max_enviroment = current;
            tdefenviroment& s = tdefenviroments.sets[current];
            // Name, set number and the defined mark are renewed here; the other fields hold their
            // earlier values until their keywords appear.
            s.name.clear();
            s.set_number = 0;
            s.defined = true;
        } else if (t == "ENVIROMENT_SET") {
            // Number and name are both read before the range test. This keyword fills set_names[n]
            // directly and doesn't change which environment is current.
            const int32_t n = Int();
            const std::string name = Token();
            if (n < 1 || n > MaxEnviroments)
                RaiseDefinitionError("EnvSet out of range " + std::to_string(n) + " in ENVIROMENTS", Line());
            tdefenviroments.set_names[n] = name;
        } else if (t == "NAME") {
            set.name = Token();
        } else if (t == "IDENT") {
            set.ident = Token();
        } else if (t == "SYMBOL") {
            set.symbol = Token();
        } else if (t == "SET") {
            set.set_number = static_cast<int8_t>(IntIn(-128, 127));
        } else if (t == "ZBUFFER") {
        } else if (t == "OBSTACLE" || t == "NOOBSTACLE") {
            // Each pair of opposite words shares one branch, and the comparison gives the flag:
            // OBSTACLE stores true, NOOBSTACLE false.
            set.obstacle = t == "OBSTACLE";
        } else if (t == "GROUND" || t == "NOGROUND") {
            set.ground = t == "GROUND";
        } else if (t == "CAMERA" || t == "NOCAMERA") {
            set.camera = t == "CAMERA";
        } else if (t == "DESTROY" || t == "NODESTROY") {
            set.destroy = t == "DESTROY";
        } else if (t == "TYPE") {
            set.type = ReadEnvironmentType();
        } else if (t == "COUNT") {
            set.count = Int();
        } else if (t == "ANIM_COUNT") {
            set.anim_count = Int();
        } else if (t == "PIC") {
            // PIC just stores the element number; SHAPE and XY_OFF check it before using it as an
            // index. PIC 12 followed by XY_OFF 3 -5 puts {3, -5} in xy_off[12].
            element = Int();
        } else if (t == "SHAPE") {
            CheckRange(element, 1, MaxEnvElements);
            ReadHexList(set.shapes[element]);
        } else if (t == "XY_OFF") {
            // Separate statements fix the reading order, x before y.
            const int32_t x = Int();
            const int32_t y = Int();
            CheckRange(element, 1, MaxEnvElements);
            set.xy_off[element] = {x, y};
        } else if (t == "FIRMNESS_RANGE") {
            // The lower bound comes first in the text, as it does for the branch range.
            set.firmness_min = Int();
            set.firmness_max = Int();
        } else if (t == "BRANCH_FIRMNESS_RANGE") {
            set.branch_firmness_min = Int();
            set.branch_firmness_max = Int();
        } else if (t == "END_OF_ENVIROMENTS") {
            return;
        } else {
            Unexpected(t, "ENVIROMENTS");
        }
    }
}

void ParseShapesSection() {
    Section section("SHAPES");
    // Starting at 0 makes a HEXES without an earlier SHAPE_TYPE fail the range check below.
    int32_t current = 0;
    for (;;) {
        const std::string t = Token();
        if (t == "SHAPE_TYPE") {
            const int32_t n = Int();
            // Just the upper limit is tested at this point; zero or a negative number is caught
            // when HEXES tries to use it.
            if (n > MaxShapes) RaiseDefinitionError("in SHAPES_TYPE", Line());
            current = n;
        } else if (t == "HEXES") {
            CheckRange(current, 1, MaxShapes);
            ReadHexList(shape_table[current]);
        } else if (t == "END_OF_SHAPES") {
            return;
        } else {
            Unexpected(t, "SHAPES");
        }
    }
}

} // namespace korv
