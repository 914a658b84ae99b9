#pragma once
// The info texts of a human: the grid of speed, defence and attack cells,
// the skill cells, and the single lines of the info panel and hints.
#include <cstdint>
#include <string>

#include "world/info/info_format.h"
#include "world/objects/objects.h"

namespace korv {

// Rows 1..5, columns 1..4; outside the table nothing is written.
void GetHumanInfoCell(const tclovek* h, int32_t row, int32_t column, tinfocell& cell);
// Skill 1..4, columns 1..4.
void GetSkillInfoText(const tclovek* h, int32_t skill, int32_t column, tinfocell& cell);

// Lines 1..5; any other line gives "???".
std::u16string GetHumanInfoText(const tclovek* h, int32_t line);
std::u16string GetHumanSpeedText(const tclovek* h);
std::u16string GetHumanDefenceText(const tclovek* h);
std::u16string GetHumanAttackText(const tclovek* h, int32_t n);
std::u16string GetHumanDisplayName(const tclovek* h);
// The class name and, for class types 1..4 of a non-animal, the level word
// and the level of the class's main skill.
std::u16string GetHumanClassText(const tclovek* h);

// A skill level, with "2x" before it when the skill counts twice.
std::u16string DoubledLevel(int32_t level, bool doubled);

} // namespace korv
