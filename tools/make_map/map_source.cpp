/*
 * Turns the text of a map source into a TMapSource, or throws an Error naming the file and line of
 * the first problem found. ParseMapSource cuts the text into lines and walks them with a small
 * state machine; outside the terrain rows a TLine splits each line into words, and the record's
 * keyword picks the reader that consumes them. Order matters: SIZE precedes the other records, HEX
 * lines precede the rows that use their characters, and objects follow the rows because their hex
 * is looked up. References between bases and buildings are resolved only after the last line.
 */
#include "tools/make_map/map_source.h"

#include <cctype>
#include <charconv>

#include "platform/error.h"

namespace korv::mapsrc {

namespace {

constexpr uint8_t kNeutral = 0, kFriend = 1, kEnemy = 2;

// Keywords pass through here, so they match in either case, while idents and names keep theirs.
// The cast to unsigned char is needed because toupper is undefined for negative char values.
std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Dropping the carriage return makes files with Windows line ends read like others, which matters
// for terrain rows, whose length must equal the map width exactly.
std::string Trimmed(const std::string& s) {
    size_t a = 0, b = s.size();
    while (a < b && (s[a] == ' ' || s[a] == '\t' || s[a] == '\r')) ++a;
    while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t' || s[b - 1] == '\r')) --b;
    return s.substr(a, b - a);
}

// One source line split into words; a double-quoted word may hold blanks.
class TLine {
public:
    // Splits the whole line at once, so an unclosed quote is reported before a word is used. A
    // quote opens a quoted word only at the start of a word; inside a plain word it is an ordinary
    // character. Two quotes in a row give an empty word, which still counts as a word.
    TLine(const std::string& text, int32_t number, const std::string& file) : number_(number), file_(file) {
        size_t i = 0;
        while (i < text.size()) {
            if (text[i] == ' ' || text[i] == '\t' || text[i] == '\r') {
                ++i;
                continue;
            }
            std::string w;
            if (text[i] == '"') {
                const size_t end = text.find('"', i + 1);
                if (end == std::string::npos) Fail("a quoted word has no closing quote");
                w = text.substr(i + 1, end - i - 1);
                i = end + 1;
            } else {
                while (i < text.size() && text[i] != ' ' && text[i] != '\t' && text[i] != '\r') w += text[i++];
            }
            words_.push_back(w);
        }
    }
    // Being noreturn, it lets functions that return a value, such as AttitudeWord, end in a call
    // to it without a return statement.
    [[noreturn]] void Fail(const std::string& why) const {
        throw Error(file_ + ":" + std::to_string(number_) + ": " + why);
    }
    bool AtEnd() const { return pos_ >= words_.size(); }
    bool Empty() const { return words_.empty(); }
    // Takes the next word and moves on; the argument only names the missing item in the error
    // message.
    std::string Word(const char* what) {
        if (AtEnd()) Fail(std::string(what) + " expected at the end of the line");
        return words_[pos_++];
    }
    std::string Keyword() { return Upper(Word("a word")); }
    // The number must fill the whole word, so 12x is refused, and so is +5, because from_chars
    // takes no plus sign. A value too large for 32 bits is reported as not a number. Both limits
    // are inclusive.
    int32_t Int(const char* what, int32_t low, int32_t high) {
        const std::string w = Word(what);
        int32_t v = 0;
        const auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), v);
        if (ec != std::errc() || end != w.data() + w.size()) Fail(std::string(what) + " '" + w + "' is not a number");
        if (v < low || v > high)
            Fail(std::string(what) + " " + w + " is outside " + std::to_string(low) + ".." + std::to_string(high));
        return v;
    }
    // Reads one to six hex digits without a prefix: ff gives 255, while 0xff stops at the x and is
    // refused. The length limit keeps the value at or below 0xFFFFFF, so the conversion to a
    // signed number cannot change it.
    int32_t Hex(const char* what) {
        const std::string w = Word(what);
        uint32_t v = 0;
        const auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), v, 16);
        if (ec != std::errc() || end != w.data() + w.size() || w.size() > 6)
            Fail(std::string(what) + " '" + w + "' is not a colour of six hex digits");
        return static_cast<int32_t>(v);
    }
    int32_t number() const { return number_; }

private:
    std::vector<std::string> words_;
    size_t pos_ = 0;
    int32_t number_;
    // Only a reference, so the string must outlive the line object; ParseMapSource passes its own
    // name parameter, which does.
    const std::string& file_;
};

uint8_t AttitudeWord(TLine& l) {
    const std::string w = l.Keyword();
    if (w == "FRIEND") return kFriend;
    if (w == "NEUTRAL") return kNeutral;
    if (w == "ENEMY") return kEnemy;
    l.Fail("FRIEND, NEUTRAL or ENEMY expected, '" + w + "' found");
}

void ReadHexKind(TLine& l, TMapSource& m) {
    const std::string c = l.Word("a terrain character");
    // Blanks are excluded because rows are trimmed before their length is compared. Where char is
    // signed, bytes above 127 are negative and fail the first comparison; where it is unsigned,
    // the second one catches them.
    if (c.size() != 1 || c[0] <= ' ' || static_cast<unsigned char>(c[0]) > 126)
        l.Fail("a terrain character is one printable character, '" + c + "' found");
    if (m.legend.count(c[0]) != 0) l.Fail(std::string("terrain character '") + c + "' is defined twice");
    THexKind k;
    while (!l.AtEnd()) {
        const std::string w = l.Keyword();
        if (w == "TERRAIN") k.terrain = l.Int("terrain", 0, 255);
        else if (w == "GROUND") k.ground = l.Int("ground", 1, 16);
        else if (w == "HEIGHT") k.height = l.Int("height", 0, 255);
        else if (w == "SIGHT") k.sight = l.Int("sight height", 0, 255);
        else if (w == "ENV") {
            // Kind 0 is not accepted here because it means that the hex has no environment
            // element, which is what ReadObject tests for.
            k.env_kind = l.Int("environment kind", 1, 255);
            k.env_variant = l.Int("environment variant", 0, 255);
        } else l.Fail("unknown hex value '" + w + "'");
    }
    m.legend[c[0]] = k;
}

// The position and the options of an object line after its kind word.
TMapObject ReadObject(TLine& l, TObjectKind kind, const TMapSource& m) {
    TMapObject o;
    o.kind = kind;
    o.line = l.number();
    o.ident = l.Word("an ident");
    // A dash marks an object without an ident. Many objects may share it, since the search for
    // duplicates skips empty idents.
    if (o.ident == "-") o.ident.clear();
    if (static_cast<int32_t>(o.ident.size()) > kMaxIdent)
        l.Fail("ident '" + o.ident + "' is longer than " + std::to_string(kMaxIdent) + " characters");
    // These limits are those of the largest grid; OnMap then tests the hex against the size of
    // this map.
    o.x = l.Int("column", 0, 260);
    o.y = l.Int("row", 0, 199);
    if (!m.OnMap(o.x, o.y)) l.Fail("hex " + std::to_string(o.x) + "," + std::to_string(o.y) + " is not on the map");
    // Must stand before the HexAt call, which indexes into the rows. Objects are read only outside
    // the ROWS block, so rows that are present are also complete.
    if (m.rows.empty()) l.Fail("objects come after the ROWS");
    if (m.HexAt(o.x, o.y).env_kind != 0)
        l.Fail("hex " + std::to_string(o.x) + "," + std::to_string(o.y) + " holds an environment element");
    if (kind == TObjectKind::Crate) o.side = 0;
    while (!l.AtEnd()) {
        // Each option is tied to the kinds of object that have it. A keyword used on the wrong
        // kind, such as FUEL on a human, falls through the chain to the final error. An option
        // given twice keeps its last value.
        const std::string w = l.Keyword();
        const bool human = kind == TObjectKind::Human, vehicle = kind == TObjectKind::Vehicle;
        const bool building = kind == TObjectKind::Building, crate = kind == TObjectKind::Crate;
        if (w == "DIR") o.dir = l.Int("direction", 0, 5);
        else if (w == "SIDE" && !crate) o.side = l.Int("side", 0, 8);
        else if (w == "NATION" && !crate) o.nation = l.Int("nation", 0, 255);
        else if (w == "HP" && !crate) o.hp = l.Int("life", 0, 1000);
        else if (w == "NAME" && human) o.name = l.Word("a name");
        else if (w == "SEX" && human) o.sex = l.Int("sex", 1, 2);
        else if (w == "CLASS" && human) o.class_ = l.Int("class", 0, 255);
        else if (w == "IMPORTANCE" && human) o.importance = l.Int("importance", 0, 255);
        else if (w == "SPEAKER" && human) {
            o.speaker = l.Word("a letter");
            if (o.speaker.size() != 1) l.Fail("a speaker is one letter, not '" + o.speaker + "'");
        }
        else if (w == "ATTR" && human) {
            // Takes as many numbers as the array has elements; a shorter list fails in Word at the
            // end of the line.
            for (int32_t& a : o.attr) a = l.Int("attribute", 0, 255);
        } else if (w == "SKILLS" && human) {
            for (int32_t& s : o.skills) s = l.Int("skill level", 0, 10);
        } else if (w == "EXPERIENCES" && human) {
            for (int32_t& e : o.experiences) e = l.Int("experience", 0, 1000000);
        } else if (w == "CHASSIS" && vehicle) o.chassis = l.Int("chassis", 0, 255);
        else if (w == "ENGINE" && vehicle) o.engine = l.Int("engine", 0, 255);
        else if (w == "CONTROL" && vehicle) o.control = l.Int("control", 0, 255);
        else if (w == "WEAPON" && vehicle) o.weapon = l.Int("weapon", 0, 255);
        else if (w == "FUEL" && vehicle) o.fuel = l.Int("fuel", 0, 100000);
        else if (w == "TYPE" && building) o.type = l.Int("building kind", 0, 255);
        else if (w == "LEVEL" && building) o.level = l.Int("level", 0, 255);
        else if (w == "BASE" && building) o.base = l.Int("base", 0, 255);
        else if (w == "AMOUNT" && crate) o.amount = l.Int("amount", 1, 1000);
        else if (w == "KIND" && crate) o.crate_type = l.Int("resource kind", 1, 3);
        else l.Fail("'" + w + "' is not a value of this object");
    }
    return o;
}

void ReadBase(TLine& l, TMapSource& m) {
    TMapBase b;
    b.line = l.number();
    b.number = l.Int("base number", 1, 255);
    // Bases must be numbered 1, 2, 3 without gaps, so base n is element n - 1 of the list. The
    // final test of the buildings relies on this when it compares a base number with the list
    // size.
    if (b.number != static_cast<int32_t>(m.bases.size()) + 1)
        l.Fail("base " + std::to_string(b.number) + " out of order, " + std::to_string(m.bases.size() + 1) + " expected");
    while (!l.AtEnd()) {
        const std::string w = l.Keyword();
        if (w == "SIDE") b.side = l.Int("side", 0, 8);
        else if (w == "CANS") b.stored[0] = l.Int("cans", 0, 1000000);
        else if (w == "OIL") b.stored[1] = l.Int("oil", 0, 1000000);
        else if (w == "SIBERIUM") b.stored[2] = l.Int("siberium", 0, 1000000);
        else if (w == "DEPOT") b.depot = l.Word("an ident");
        else l.Fail("'" + w + "' is not a value of a base");
    }
    m.bases.push_back(b);
}

void ReadArea(TLine& l, TMapSource& m) {
    TMapArea a;
    a.name = l.Word("an area name");
    if (a.name.empty()) l.Fail("an area needs a name");
    a.x1 = l.Int("column", 0, 260);
    a.y1 = l.Int("row", 0, 199);
    // The first corner is the lower limit for the second, so x1 <= x2 and y1 <= y2 hold for each
    // stored area. Equal corners give an area of one hex.
    a.x2 = l.Int("column", a.x1, 260);
    a.y2 = l.Int("row", a.y1, 199);
    // A separate flag is needed because 000000 is a valid colour and cannot stand for a missing
    // one.
    bool coloured = false;
    while (!l.AtEnd()) {
        const std::string w = l.Keyword();
        if (w == "COLOR") {
            a.color = l.Hex("colour");
            coloured = true;
        } else if (w == "VISIBLE") a.visible = true;
        else if (w == "MINIMAP") a.minimap = l.Int("minimap colour", 0, 255);
        else if (w == "SHORTCUT") {
            const std::string s = l.Word("a shortcut");
            if (s.size() != 1) l.Fail("a shortcut is one character");
            a.shortcut = s[0];
        } else l.Fail("'" + w + "' is not a value of an area");
    }
    if (!coloured) l.Fail("area '" + a.name + "' has no COLOR");
    if (static_cast<int32_t>(m.areas.size()) == kMaxAreas) l.Fail("more than " + std::to_string(kMaxAreas) + " areas");
    m.areas.push_back(a);
}

// ANIMGROUND slot name x y; the slots are kept in order.
void ReadGroundAnim(TLine& l, TMapSource& m) {
    TMapGroundAnim a;
    a.slot = l.Int("animated ground slot", 0, kGroundAnimSlotCount - 1);
    a.name = l.Word("a frame file name");
    a.x = l.Int("map pixel x", -100000, 100000);
    a.y = l.Int("map pixel y", -100000, 100000);
    auto at = m.ground_anims.begin();
    while (at != m.ground_anims.end() && at->slot < a.slot) ++at;
    // The scan stops at the first slot not below the new one, so a duplicate can only be here.
    // With slots 1 and 4 stored, slot 3 stops at 4 and is inserted before it.
    if (at != m.ground_anims.end() && at->slot == a.slot)
        l.Fail("animated ground slot " + std::to_string(a.slot) + " is given twice");
    m.ground_anims.insert(at, a);
}

} // namespace

// Row y stores its characters from FirstColumn(y) onwards, so the column is shifted before
// indexing. The caller must pass a hex on the map with the rows already read. The legend lookup
// then finds its entry, because the parser refuses rows with undefined characters.
const THexKind& TMapSource::HexAt(int32_t x, int32_t y) const {
    return legend.at(rows[static_cast<size_t>(y)][static_cast<size_t>(x - FirstColumn(y))]);
}

TMapSource ParseMapSource(const std::string& text, const std::string& name) {
    TMapSource m;
    // Default attitudes: a side is a friend to itself, side 0 is neutral to the others, and two
    // different sides from 1 to 8 are enemies. So 0 and 3 are neutral, 1 and 2 are enemies.
    // ATTITUDE lines change single pairs.
    for (int a = 0; a < 9; ++a)
        for (int b = 0; b < 9; ++b) m.attitude[a][b] = a == b ? kFriend : a != 0 && b != 0 ? kEnemy : kNeutral;
    std::vector<std::string> lines;
    size_t start = 0;
    // The comparison includes the end of the text, so even an empty text yields one line and the
    // list is never empty. Text ending in a newline gets a last empty line, which is skipped
    // later.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    enum { Before, Body, InRows, After } state = Before;
    int32_t row_line = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string t = Trimmed(lines[i]);
        // Inside ROWS the line is not split into words, because a double quote may be a terrain
        // character and would be taken for an opening quote. The object is still made, as its Fail
        // supplies the line number.
        TLine l(state == InRows ? std::string() : t, static_cast<int32_t>(i + 1), name);
        if (state == InRows) {
            if (Upper(t) == "END_OF_ROWS") {
                if (static_cast<int32_t>(m.rows.size()) != m.height)
                    l.Fail(std::to_string(m.rows.size()) + " rows, " + std::to_string(m.height) + " expected");
                state = Body;
                continue;
            }
            if (t.empty() || t.rfind("//", 0) == 0) continue;
            const int32_t r = static_cast<int32_t>(m.rows.size());
            if (r == m.height) l.Fail("more than " + std::to_string(m.height) + " rows");
            // With equal row lengths, HexAt needs no length test of its own for a hex on the map.
            if (static_cast<int32_t>(t.size()) != m.width)
                l.Fail("row " + std::to_string(r) + " has " + std::to_string(t.size()) + " characters, " +
                       std::to_string(m.width) + " expected");
            for (char c : t)
                if (m.legend.count(c) == 0) l.Fail(std::string("terrain character '") + c + "' has no HEX line");
            m.rows.push_back(t);
            continue;
        }
        if (t.empty() || t.rfind("//", 0) == 0) continue;
        const std::string w = l.Keyword();
        if (state == Before) {
            if (w != "MAP_SOURCE") l.Fail("MAP_SOURCE expected, '" + w + "' found");
            state = Body;
            continue;
        }
        if (state == After) l.Fail("'" + w + "' after END_OF_MAP_SOURCE");
        // Width 0 serves as the sign that SIZE has not been read, which works because SIZE accepts
        // only widths from 1. The end record is let through here; a source without rows is refused
        // after the loop.
        if (w != "SIZE" && m.width == 0 && w != "END_OF_MAP_SOURCE") l.Fail("SIZE must come first");
        if (w == "SIZE") {
            if (m.width != 0) l.Fail("SIZE given twice");
            m.width = l.Int("width", 1, 261);
            m.height = l.Int("height", 1, 200);
            // The limit ties width to height: with 200 rows the map may be at most 161 hexes wide,
            // since 161 + 100 = 261.
            if (m.width + m.height / 2 > 261) l.Fail("the map does not fit the grid (width + height / 2 above 261)");
        } else if (w == "PLAYER") {
            m.player = l.Int("side", 1, 8);
        } else if (w == "SEED") {
            // The upper limit is the largest signed 32-bit number, because Int returns a signed
            // value.
            m.seed = static_cast<uint32_t>(l.Int("seed", 0, 2147483647));
        } else if (w == "TILES") {
            if (!m.tile_file.empty()) l.Fail("TILES given twice");
            m.tile_file = l.Word("a tile file name");
            if (m.tile_file.find_first_of("\\/:") != std::string::npos)
                l.Fail("tile file '" + m.tile_file + "' is a path, not a name");
        } else if (w == "WAVES") {
            m.waves = l.Int("ripple count", 0, kMaxWaves);
        } else if (w == "ANIMGROUND") {
            ReadGroundAnim(l, m);
        } else if (w == "HEX") {
            ReadHexKind(l, m);
        } else if (w == "ROWS") {
            if (!m.rows.empty()) l.Fail("ROWS given twice");
            state = InRows;
            // Kept so that a missing END_OF_ROWS is reported at the line that opened the block,
            // not at the end of the file.
            row_line = l.number();
        } else if (w == "ATTITUDE") {
            const int32_t a = l.Int("side", 0, 8), b = l.Int("side", 0, 8);
            // Sets both directions, so the table stays symmetric: ATTITUDE 1 2 FRIEND also makes
            // side 1 a friend of side 2.
            m.attitude[a][b] = m.attitude[b][a] = AttitudeWord(l);
        } else if (w == "BASE") {
            ReadBase(l, m);
        } else if (w == "HUMAN" || w == "VEHICLE" || w == "BUILDING" || w == "CRATE") {
            const TObjectKind kind = w == "HUMAN"     ? TObjectKind::Human
                                     : w == "VEHICLE" ? TObjectKind::Vehicle
                                     : w == "BUILDING" ? TObjectKind::Building
                                                       : TObjectKind::Crate;
            if (static_cast<int32_t>(m.objects.size()) == kMaxObjects)
                l.Fail("more than " + std::to_string(kMaxObjects) + " objects");
            m.objects.push_back(ReadObject(l, kind, m));
        } else if (w == "AREA") {
            ReadArea(l, m);
        } else if (w == "END_OF_MAP_SOURCE") {
            state = After;
            continue;
        } else {
            l.Fail("unknown record '" + w + "'");
        }
        // Common test for records with a fixed number of words, such as SIZE or PLAYER; the
        // readers with options have already used up their line.
        if (!l.AtEnd()) l.Fail("more words than the record takes");
    }
    const int32_t last = static_cast<int32_t>(lines.size());
    const auto fail = [&](int32_t line, const std::string& why) {
        throw Error(name + ":" + std::to_string(line) + ": " + why);
    };
    // Comes before the general end test, which would also be true in this state but would give a
    // less exact message.
    if (state == InRows) fail(row_line, "ROWS has no END_OF_ROWS");
    if (state != After) fail(last, "END_OF_MAP_SOURCE expected at the end of the file");
    if (m.rows.empty()) fail(last, "the map has no ROWS");
    // References between the records.
    for (size_t i = 0; i < m.objects.size(); ++i)
        for (size_t j = 0; j < i; ++j)
            if (!m.objects[i].ident.empty() && m.objects[i].ident == m.objects[j].ident)
                fail(m.objects[i].line, "ident '" + m.objects[i].ident + "' is used twice");
    // Runs after the last line, so a BASE may name a depot building that is defined further down.
    // An ident that belongs to another kind of object does not count.
    for (const TMapBase& b : m.bases) {
        if (b.depot.empty()) continue;
        bool found = false;
        for (const TMapObject& o : m.objects)
            if (o.kind == TObjectKind::Building && o.ident == b.depot) found = true;
        if (!found) fail(b.line, "base " + std::to_string(b.number) + ": no building '" + b.depot + "'");
    }
    // Likewise delayed, so that a building may come before the BASE line it refers to. With two
    // bases, a building with BASE 3 is refused.
    for (const TMapObject& o : m.objects)
        if (o.kind == TObjectKind::Building && o.base > static_cast<int32_t>(m.bases.size()))
            fail(o.line, "base " + std::to_string(o.base) + " has no BASE line");
    return m;
}

} // namespace korv::mapsrc
