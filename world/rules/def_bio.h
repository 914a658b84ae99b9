#pragma once
// The BIOGRAPHIES section: the tables of the random name generator for new
// humans (nationalities with weights, names, and the name index by
// nationality, list and frequency band).
#include <cstdint>
#include <string>

namespace korv {

constexpr int32_t MaxNationalities = 28;
constexpr int32_t MaxBioNames = 4000;
constexpr int32_t MaxBioIndex = 6500; // positions 0-6500
constexpr int32_t BioLists = 3;       // 1 male surnames, 2 male first names, 3 female first names
constexpr int32_t BioBands = 5;       // bands 0-4
constexpr int32_t BioBuckets = MaxNationalities * BioLists * BioBands;

struct tbionationality {
    std::string code;         // at most two characters
    uint16_t weights[4] = {}; // columns 1-4, cumulative
};

extern tbionationality bio_nationalities[MaxNationalities + 1]; // 0-28
extern std::string bio_names[MaxBioNames + 1];                  // 1-4000
extern uint16_t bio_name_index[MaxBioIndex + 1];
// One past the last position of each bucket's run in bio_name_index.
extern int32_t bio_run_ends[BioBuckets];
extern uint8_t bio_band_weights[5]; // bands 1-4, cumulative
extern int32_t bio_placement_count;

// The bucket of a nationality (1-28), list (1-3) and band (0-4) in run order.
int32_t BioBucket(int32_t nationality, int32_t list, int32_t band);

void ParseBiographiesSection();
void ParseNationality();
void ParseBioNames();
void ParseNamesProb();

// The first nationality 1-28 whose code equals the text; 0 when none.
int32_t FindNationality(const std::string& code);
// Places a name number at the end of its bucket's run.
void InsertBioName(int32_t nationality, int32_t list, int32_t band, int32_t name_number);

} // namespace korv
