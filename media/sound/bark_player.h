#pragma once
// Whether and which exclamation set a unit barks for an event, and the
// playing of the bark: heard from the local side's people, and from
// others' only when the set allows it, placed at the speaker.
#include <cstdint>
#include <string>

namespace korv {

struct tjednotka;
struct tclovek;

// The set a category and event code ask for (0: none), for the events
// that need nothing but the unit itself (categories 2 and 4 to 7 and 9);
// forced comes back set when the set speaks whatever the voice.
// classNumber is the human's class; tick and number gate the chance ones.
int32_t ExclamationSetFor(int32_t category, int32_t code, int32_t classNumber, bool isHuman, bool force,
                          int32_t tick, int32_t number, bool& forced);

// The entry point of the simulation and the interface.
void PlayExclamation(int32_t category, tjednotka* o, int32_t code, bool force);
void PlayExclamationKind(int32_t set, tjednotka* o, bool forced);
// One wave for a human, or a silent id of the text's reading time when the
// wave is missing; the id goes into its state slot.
void PlayVoiceWave(tclovek* h, const std::string& name, const std::string& text);

} // namespace korv
