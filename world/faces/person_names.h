#pragma once
// Random person names from the biography name tables, and the short display
// form of a full name. New humans get their names inside the game tick, so
// the draws come from stream 16 by default; screens outside the tick pass a
// presentation copy.
#include <cstdint>
#include <string>

#include "world/faces/face_random.h"

namespace korv {

// A name of a category 1..4 (column of nationality weights) and sex (1 male
// first name, 2 female first name, else the surname alone). nationality is
// set to the one drawn, except that 28 passed in forces nationality 28
// (whose first word is then dropped).
std::string ComposeRandomPhrase(int32_t category, int32_t sex, int32_t& nationality,
                                TFaceRandom& rnd = SimulationFaceRandom());

// The made-up name of a new human of a nation 1..3 and sex, and of an animal.
std::string MakeUpName(int32_t nation, int32_t sex, TFaceRandom& rnd = SimulationFaceRandom());
std::string MakeUpAnimalName(TFaceRandom& rnd = SimulationFaceRandom());

// "John Paul Smith" -> "J. P. Smith"; a word ending in a full stop or a
// double quote before a later word is dropped ("A. B. Smith" -> "A. Smith").
// With Japanese texts the part after the last middle dot is kept instead.
std::u16string SplitDisplayName(const std::u16string& name, bool japanese);
// The same for the language in use.
std::u16string SplitDisplayName(const std::u16string& name);

} // namespace korv
