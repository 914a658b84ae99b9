#pragma once
// The localized name tables of the rules, read from the UTF-16 ".wri" files
// of data\gameinit\.
#include <cstdint>
#include <string>
#include <vector>

namespace korv {

constexpr int32_t MaxTechNames = 72;
constexpr int32_t MaxBuildNames = 50;
constexpr int32_t MaxPeopleNames = 30;
constexpr int32_t MaxBonusNames = 10;
constexpr int32_t VehicleNameGroups = 5; // chassis, engines, controls, weapons, unused
constexpr int32_t MaxVehicleNames = 100;

extern std::u16string TechNames[MaxTechNames + 1];
extern std::u16string BuildNames[MaxBuildNames + 1];   // by building class
extern std::u16string PeopleNames[MaxPeopleNames + 1]; // by human class
extern std::u16string BonusNames[MaxBonusNames + 1];   // by class bonus kind
extern std::u16string VehicleNames[VehicleNameGroups][MaxVehicleNames + 1];

struct tExclamationsText {
    std::string key;
    std::u16string text;
};
// Sorted by key.
extern std::vector<tExclamationsText> ExclamationTexts;

// The text of a key, or nullptr when the list has none.
const std::u16string* FindExclamationText(const std::string& key);

// Reads "data\gameinit\" + name + ".wri" (its language variant when there is
// one) into the table of that name. A missing file changes nothing.
void LoadNameTable(const std::string& name);

} // namespace korv
