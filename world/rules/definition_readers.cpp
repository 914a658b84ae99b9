/*
 * Supplies the token, number and range readers that the section parsers are built on, and a few
 * readers for values that several sections share. Each read goes through Token, which notes the
 * line where the token starts; Int, IntIn and CheckRange add conversion and limits. Failures found
 * here mostly go to RaiseDefinitionError with that line and the current section name, which
 * Section objects set and restore as blocks nest. Since the file, line and section name are
 * globals, only one parse can run at a time.
 */
#include "world/rules/definition_readers.h"

#include "core/cp1252.h"
#include "world/rules/def_sides.h"
#include "world/rules/definition_loader.h"

namespace korv {

namespace defparse {

namespace {

const char* current_section = "GAMEINIT";
int32_t token_line = 1;

} // namespace

// Saves the enclosing name and restores it on destruction, also when an exception unwinds, so
// messages name the innermost open section. Only the pointer is kept, so the name must outlive the
// object, as a string literal does.
Section::Section(const char* name) : outer_(current_section) { current_section = name; }
Section::~Section() { current_section = outer_; }
const char* CurrentSection() { return current_section; }

std::string Token() {
    // Error messages name the line the token starts on, not the line the
    // reader has reached after the token's terminating line end.
    while (GameInitFile.ch == ' ') TextFileNextChar(GameInitFile, true);
    token_line = GameInitFile.line;
    return ReadToken(GameInitFile);
}

int32_t Int() {
    const std::string t = Token();
    // Stays outside the try: the exception raised here is itself an Error, and the catch below
    // would add the section and line a second time.
    if (IsEndMark(t)) Unexpected(t, current_section);
    try {
        return TokenToInt(t);
    } catch (const Error& e) {
        // Adds the section and line, which the conversion is not given, and turns the error into
        // an EReadException.
        RaiseDefinitionError(e.text() + " in " + current_section, Line());
    }
}

int32_t IntIn(int32_t lo, int32_t hi) { return CheckRange(Int(), lo, hi); }

int32_t Hex() {
    const std::string t = Token();
    if (IsEndMark(t)) Unexpected(t, current_section);
    return TokenToHex(t);
}

int32_t Line() { return token_line; }

void Unexpected(const std::string& token, const std::string& context) {
    // The end mark is not a readable word, so it gets a message of its own.
    if (IsEndMark(token)) RaiseDefinitionError("Unexpected end of file in " + context, Line());
    RaiseDefinitionError("Unexpected identifier " + token + " in " + context, Line());
}

void RangeError(int64_t value, int64_t lo, int64_t hi) {
    RaiseDefinitionError("Range check error: " + std::to_string(value) + " is outside " + std::to_string(lo) +
                             ".." + std::to_string(hi) + " in " + current_section,
                         Line());
}

// Takes 64-bit values so that callers can pass sizes and positions unchanged. The result is cast
// to 32 bits, so the limits themselves have to fit in 32 bits.
int32_t CheckRange(int64_t value, int64_t lo, int64_t hi) {
    if (value < lo || value > hi) RangeError(value, lo, hi);
    return static_cast<int32_t>(value);
}

} // namespace defparse

using namespace defparse;

bool IsNumberText(const std::string& text) {
    for (char c : text)
        if (c < '1' || c > '7') return false;
    return true;
}

// Drops the first two characters and all from the first ')' on: "N(Americans)" gives "Americans".
// A label with no ')' or one before the third character gives an empty string.
std::string StripNationLabel(const std::string& label) {
    const size_t close = label.find(')');
    if (close == std::string::npos || close < 2) return std::string();
    return label.substr(2, close - 2);
}

uint8_t ReadNationToken() {
    const std::string token = Token();
    if (IsEndMark(token)) Unexpected(token, CurrentSection());
    // Until nations are loaded there are no names to compare with, so the four fixed words at the
    // end are used, and those are case-sensitive.
    if (max_nation >= 1) {
        const std::string t = AsciiLower(token);
        if (IsNumberText(t)) return static_cast<uint8_t>(CheckRange(TokenToInt(t), 0, 255));
        for (int32_t n = 0; n <= max_nation; ++n) {
            const std::string name = AsciiLower(StripNationLabel(tdefnations.nations[n].name));
            // The added "s" lets a singular word match a plural name: "American" finds
            // "N(Americans)". The lowest matching number wins.
            if (t == name || t + "s" == name) return static_cast<uint8_t>(n);
        }
        // A plain Error without a line number; the file is still open at this point and is closed
        // by the catch in LoadGameInitFile.
        throw Error("unknown nation " + token);
    }
    if (token == "American") return 1;
    if (token == "Arabian") return 2;
    if (token == "Russian") return 3;
    if (token == "Nature") return 0;
    throw Error("unknown nation " + token);
}

void ReadHexList(thexlist& list) {
    const int32_t count = Int();
    // Checked before the vector is sized, since a negative count would turn into a huge size.
    if (count < 0 || count > MaxHexListCount)
        RaiseDefinitionError("Hex list count " + std::to_string(count) + " is outside 0.." +
                                 std::to_string(MaxHexListCount) + " in " + CurrentSection(),
                             Line());
    std::vector<thexoffset> hexes(static_cast<size_t>(count));
    for (thexoffset& h : hexes) {
        // The limits are those of int16_t, so the cast can't change the value. Each hex is written
        // as x, then y.
        h.x = static_cast<int16_t>(IntIn(-32768, 32767));
        h.y = static_cast<int16_t>(IntIn(-32768, 32767));
    }
    // The list is replaced only after all hexes have been read, so an error part way leaves the
    // old one intact.
    list.count = count;
    list.hexes = std::move(hexes);
}

// Reads up to END_OF_ATTACK. It opens no Section of its own, so number errors name the caller's
// section, while context serves for unexpected words, as in "VEHICLES WEAPONS ATTACK".
void ParseAttackBlock(tdefattack& attack, const std::string& context) {
    // Needed because RANGE sets only the upper value: "RANGE 8" alone has to give 0 to 8, not a
    // minimum left from an earlier load.
    attack.min_range = 0;
    attack.range = 0;
    attack.anim[0] = 0;
    attack.anim[1] = 0;
    for (;;) {
        const std::string t = Token();
        if (t == "DAMAGE") {
            for (int32_t& d : attack.damage) d = Int();
        } else if (t == "EFF") {
            for (int32_t& e : attack.eff) e = Int();
        } else if (t == "FREQUENCY") {
            for (int32_t& f : attack.frequency) f = Int();
        } else if (t == "ANIM") {
            for (uint8_t& a : attack.anim) a = static_cast<uint8_t>(IntIn(0, 255));
        } else if (t == "RANGE") {
            attack.range = Int();
        } else if (t == "MINMAX_RANGE") {
            attack.min_range = Int();
            attack.range = Int();
        } else if (t == "END_OF_ATTACK") {
            return;
        } else {
            Unexpected(t, context + " ATTACK");
        }
    }
}

// Prefers the text after "E(" and otherwise takes the first bracket: "P(foo)E(bar)" gives "bar"
// and "P(foo)" gives "foo". Without an opening bracket the text starts at the beginning, and
// without a closing one it runs to the end.
std::string ExtractBracketText(const std::string& label) {
    size_t start = 0;
    const size_t e = label.find("E(");
    if (e != std::string::npos) {
        start = e + 2;
    } else {
        const size_t open = label.find('(');
        if (open != std::string::npos) start = open + 1;
    }
    // The search begins at start, so a ')' belonging to an earlier bracket can't cut the text
    // short.
    const size_t close = label.find(')', start);
    return label.substr(start, close == std::string::npos ? std::string::npos : close - start);
}

} // namespace korv
