#pragma once
// Readers shared by the section parsers of the definition files.
#include <cstdint>
#include <string>

#include "core/textfile.h"
#include "world/geometry/hexlist.h"
#include "world/rules/def_attack.h"

namespace korv {

// The one definition file open at a time, shared by the loader and every
// section parser.
extern tsoubor GameInitFile;

// Reads one token and turns it into a nation number: a number made of the
// digits 1-7, or a nation's name (singular or plural) once the nation table
// holds a nation above 0, else one of the four built-in nation words.
uint8_t ReadNationToken();

// True when the text holds only the digits 1 to 7 (the empty text counts).
bool IsNumberText(const std::string& text);

// The text of a nation label from its third character up to the first ")";
// empty when there is no ")".
std::string StripNationLabel(const std::string& label);

// Reads a count and that many column and row offsets.
void ReadHexList(thexlist& list);

// Reads an attack block up to "END_OF_ATTACK"; context names the section
// ("PEOPLE CLASSES", "BUILDINGS", "VEHICLES WEAPONS").
void ParseAttackBlock(tdefattack& attack, const std::string& context);

// The part of a definition label inside brackets, preferring "E(": the label
// "Tank E(tank1) G(panzer)" gives "tank1", "Tank (t2)" gives "t2", "Tank" itself.
std::string ExtractBracketText(const std::string& label);

// The token-level helpers every section parser uses. They read the definition
// file that LoadGameInitFile has open.
namespace defparse {

std::string Token();
// The next token as a decimal integer; an end of file or a token that is not
// a number stops loading with a definition error.
int32_t Int();
// The same, refused with a range error outside lo..hi.
int32_t IntIn(int32_t lo, int32_t hi);
// A resource cost (CANS, OIL, SIBERIUM) and a power figure (POWER, and the
// plant outputs of upgrades 23 and 50). Their bounds keep every sum a base
// makes of them (a vehicle's twelve cost terms, the demand and supply of up
// to 2000 buildings) inside 32 bits, so that a rule set that could overflow
// is refused here instead of stopping a running game.
constexpr int32_t kMaxRuleCost = 100000000;
constexpr int32_t kMaxRulePower = 100000;
inline int32_t CostValue() { return IntIn(-kMaxRuleCost, kMaxRuleCost); }
inline int32_t PowerValue() { return IntIn(-kMaxRulePower, kMaxRulePower); }
int32_t Hex();
// The line of the file that the last token read starts on.
int32_t Line();

// "Unexpected identifier " + token + " in " + context, with the line. The end
// of the file is named as such.
[[noreturn]] void Unexpected(const std::string& token, const std::string& context);

// A value outside its table or field.
[[noreturn]] void RangeError(int64_t value, int64_t lo, int64_t hi);
// value when it lies in lo..hi, else RangeError.
int32_t CheckRange(int64_t value, int64_t lo, int64_t hi);

// The section whose name range errors carry; restores the outer one on exit.
class Section {
public:
    explicit Section(const char* name);
    ~Section();
    Section(const Section&) = delete;
    Section& operator=(const Section&) = delete;

private:
    const char* outer_;
};
const char* CurrentSection();

} // namespace defparse
} // namespace korv
