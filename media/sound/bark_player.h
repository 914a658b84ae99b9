#pragma once
// Whether and which exclamation set a unit barks for an event, and the
// playing of the bark: heard from the local side's people, and from
// others' only when the set allows it, placed at the speaker; shown as a
// subtitle and written to the message log when the set asks for it.
#include <cstdint>
#include <string>

namespace korv {

struct tjednotka;
struct tclovek;

// The set a category and event code ask for (0: none), for the events
// that need nothing but the unit itself (categories 2 but for its code 3,
// 4 to 7 and 9);
// forced comes back set when the set speaks whatever the voice.
// classNumber is the human's class; tick and number gate the chance ones.
int32_t ExclamationSetFor(int32_t category, int32_t code, int32_t classNumber, bool isHuman, bool force,
                          int32_t tick, int32_t number, bool& forced);
// The set of the categories that look at the unit's orders and place
// (0 selected, 1 order given, 2 with code 3 the end of an activity, 3 group
// move, 8 chatter), and who speaks it:
// the unit, a vehicle's driver or remote controller, or a random occupant
// of a building. 0 when nobody barks.
int32_t UnitExclamationSet(int32_t category, tjednotka* o, int32_t code, char letter, int32_t tick,
                           tjednotka*& speaker, bool& forced);
// The set an order letter acknowledges (category 1).
int32_t OrderLetterSet(char letter, bool& forced);

// The entry point of the simulation and the interface.
void PlayExclamation(int32_t category, tjednotka* o, int32_t code, char letter, bool force);
inline void PlayExclamation(int32_t category, tjednotka* o, int32_t code, bool force) {
    PlayExclamation(category, o, code, 0, force);
}
void PlayExclamationKind(int32_t set, tjednotka* o, bool forced);
// One wave for a human, or a silent id of the text's reading time when the
// wave is missing; the id goes into its state slot. With showSubtitle the
// bark becomes the line the speaker line shows.
void PlayVoiceWave(tclovek* h, const std::string& name, const std::string& text, bool showSubtitle = false);

// Where a logged bark goes: the speaker's character name, ": " and the
// text (the game's message log installs it; none: nowhere).
using TBarkLogHook = void (*)(const tclovek* speaker, const std::u16string& line);
extern TBarkLogHook BarkLogHook;

} // namespace korv
