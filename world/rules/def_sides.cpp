/*
 * Reads the column labels, the sides and the nations from the definition text into global tables.
 * Each parser opens its section, takes one keyword at a time and returns at its own end mark,
 * while an unknown word goes to Unexpected. In the side and nation parsers, a SIDE or NATION
 * keyword picks the entry that the following keywords fill in. The side parser also derives a
 * lighter minimap colour whenever it reads a minimap colour.
 */
#include "world/rules/def_sides.h"

#include <cmath>

#include "world/rules/definition_readers.h"

namespace korv {

tdefobjectstable tdefobjects;
tdefsidestable tdefsides;
tdefnationstable tdefnations;
int32_t max_side = 0;
int32_t max_nation = 0;

using namespace defparse;

// Works on the three low bytes one by one and leaves the top byte zero. For 0x00FF9B37 the low
// byte 55 becomes 55 + 140 = 195, the middle 155 becomes 155 + 70 = 225 and 255 stays 255, giving
// 0x00FFE1C3. No result exceeds 255, so a channel can't spill into the next one.
int32_t LightMinimapColor(int32_t color) {
    const uint32_t c = static_cast<uint32_t>(color);
    uint32_t result = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const long double channel = static_cast<long double>((c >> shift) & 0xFF);
        const long double light = std::nearbyint(channel + 0.7L * (255.0L - channel));
        result |= static_cast<uint32_t>(light) << shift;
    }
    return static_cast<int32_t>(result);
}

void ParseObjectsSection() {
    Section section("OBJECTS");
    for (;;) {
        const std::string t = Token();
        if (t == "OBJECT_LABEL") tdefobjects.object_label = Token();
        else if (t == "XCOORD_LABEL") tdefobjects.xcoord_label = Token();
        else if (t == "YCOORD_LABEL") tdefobjects.ycoord_label = Token();
        else if (t == "DIRECTION_LABEL") tdefobjects.direction_label = Token();
        else if (t == "FRAME_LABEL") tdefobjects.frame_label = Token();
        else if (t == "RANDOM_LABEL") tdefobjects.random_label = Token();
        else if (t == "END_OF_OBJECTS") return;
        else Unexpected(t, "OBJECTS");
    }
}

void ParseSidesSection() {
    Section section("SIDES");
    max_side = 0;
    // Keywords that come before the first SIDE write to side 0.
    int32_t current = 0;
    for (;;) {
        const std::string t = Token();
        // Bound before the keyword is handled, so it still refers to the old entry when SIDE
        // changes current. That is why the SIDE branch indexes the table again.
        tdefside& side = tdefsides.sides[current];
        if (t == "SIDE_LABEL") {
            tdefsides.side_label = Token();
        } else if (t == "SIDE") {
            current = IntIn(0, MaxSides - 1);
            // Holds the highest index, not a count: sides 0, 3 and 8 give 8.
            if (current > max_side) max_side = current;
            // Just the name and default nation are reset here; the colours keep their earlier
            // values until their own keywords arrive.
            tdefsides.sides[current].name.clear();
            tdefsides.sides[current].default_nation = -1;
        } else if (t == "NAME") {
            side.name = Token();
        } else if (t == "DEFAULT_NATION") {
            side.default_nation = Int();
        } else if (t == "COLOR") {
            side.color = Hex();
        } else if (t == "MINIMAP_COLOR") {
            side.minimap_color = Hex();
            // Derived right here so that the light colour stays in step with the minimap colour.
            side.minimap_light = LightMinimapColor(side.minimap_color);
        } else if (t == "END_OF_SIDES") {
            return;
        } else {
            Unexpected(t, "SIDES");
        }
    }
}

void ParseNationsSection() {
    Section section("NATIONS");
    max_nation = 0;
    // Fields ahead of the first NATION go to nation 1, although 0 is also a valid number.
    int32_t current = 1;
    for (;;) {
        const std::string t = Token();
        tdefnation& nation = tdefnations.nations[current];
        if (t == "NATION_LABEL") {
            tdefnations.nation_label = Token();
        } else if (t == "NATION") {
            current = IntIn(0, MaxNations - 1);
            if (current > max_nation) max_nation = current;
            tdefnations.nations[current].name.clear();
        } else if (t == "NAME") {
            nation.name = Token();
        } else if (t == "SYMBOL") {
            nation.symbol = Token();
        } else if (t == "END_OF_NATIONS") {
            return;
        } else {
            Unexpected(t, "NATIONS");
        }
    }
}

} // namespace korv
