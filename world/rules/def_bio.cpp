/*
 * Parses biography definitions into the flat tables used to make up random names.
 * ParseBiographiesSection hands each block to its own parser; ParseBioNames stores a name once and
 * calls InsertBioName for every group it belongs to. bio_name_index holds the runs of the buckets
 * back to back and bio_run_ends marks where they end, so the two must change together. NATIONALITY
 * has to come before NAMES, because names refer to nationalities by code.
 */
#include "world/rules/def_bio.h"

#include "world/rules/definition_loader.h"
#include "world/rules/definition_readers.h"

namespace korv {

tbionationality bio_nationalities[MaxNationalities + 1];
std::string bio_names[MaxBioNames + 1];
uint16_t bio_name_index[MaxBioIndex + 1] = {};
int32_t bio_run_ends[BioBuckets] = {};
uint8_t bio_band_weights[5] = {};
int32_t bio_placement_count = 0;

using namespace defparse;

int32_t BioBucket(int32_t nationality, int32_t list, int32_t band) {
    // The band varies fastest: nationality 2, list 1, band 3 gives (1 * 3 + 0) * 5 + 3 = 18, and
    // the highest bucket is 419 for 28, 3, 4.
    return ((nationality - 1) * BioLists + (list - 1)) * BioBands + band;
}

int32_t FindNationality(const std::string& code) {
    for (int32_t i = 1; i <= MaxNationalities; ++i)
        if (bio_nationalities[i].code == code) return i;
    return 0;
}

void InsertBioName(int32_t nationality, int32_t list, int32_t band, int32_t name_number) {
    CheckRange(nationality, 1, MaxNationalities);
    CheckRange(list, 1, BioLists);
    CheckRange(band, 0, BioBands - 1);
    const int32_t c = bio_placement_count;
    if (c + 1 > MaxBioIndex) RangeError(c + 1, 0, MaxBioIndex);
    const int32_t bucket = BioBucket(nationality, list, band);
    // A longer run pushes back each later one, so their ends move too. If buckets 0 and 1 end at 2
    // and 3, an insert into bucket 0 makes the ends 3 and 4; the entries from position 2 move up
    // one and position 2 takes the number.
    for (int32_t k = bucket; k < BioBuckets; ++k) ++bio_run_ends[k];
    const int32_t e = bio_run_ends[bucket];
    if (e - 1 > c) RangeError(e - 1, 0, c);
    for (int32_t p = c; p >= e - 1; --p) bio_name_index[p + 1] = bio_name_index[p];
    bio_name_index[e - 1] = static_cast<uint16_t>(name_number);
    ++bio_placement_count;
}

void ParseNationality() {
    Section section("BIO NATIONALITY");
    int32_t index = 1;
    for (;;) {
        const std::string t = Token();
        if (t == "END_OF_NATIONALITY") break;
        if (IsEndMark(t)) Unexpected(t, "BIO NATIONALITY");
        CheckRange(index, 1, MaxNationalities);
        tbionationality& n = bio_nationalities[index];
        n.code = t.substr(0, 2);
        for (int c = 0; c < 4; ++c) {
            const int32_t w = Int();
            // Weights are stored as running totals: file values 10 and 5 become 10 and 15. Row 0
            // is the zero base for row 1, and the 64-bit sum lets the range check see the true
            // value.
            const int64_t sum = static_cast<int64_t>(bio_nationalities[index - 1].weights[c]) + w;
            n.weights[c] = static_cast<uint16_t>(CheckRange(sum, 0, 65535));
        }
        ++index;
    }
    // Unused rows repeat the last totals, which gives them a width of zero, and their empty codes
    // cannot match a two-character lookup.
    for (int32_t i = index; i <= MaxNationalities; ++i) {
        bio_nationalities[i].code.clear();
        for (int c = 0; c < 4; ++c) bio_nationalities[i].weights[c] = bio_nationalities[index - 1].weights[c];
    }
}

void ParseBioNames() {
    Section section("BIO NAMES");
    int32_t list = 0;
    int32_t number = 1;
    // A names block builds the whole index: the runs start empty together
    // with the placement count, so that a second block (or a second load)
    // cannot leave runs that point past the names placed.
    bio_placement_count = 1;
    for (int32_t& end : bio_run_ends) end = 0;
    for (;;) {
        const std::string t = Token();
        if (t == "MALE_SURNAME") {
            list = 1;
        } else if (t == "MALE_FIRST") {
            list = 2;
        } else if (t == "FEMALE_FIRST") {
            list = 3;
        } else if (t == "END_OF_NAMES") {
            return;
        } else {
            if (IsEndMark(t)) Unexpected(t, "BIO NAMES");
            CheckRange(number, 1, MaxBioNames);
            bio_names[number] = t;
            const std::string groups = Token();
            if (IsEndMark(groups)) Unexpected(groups, "BIO NAMES");
            // Groups are three characters, two for the code and one band digit: AB1CD2 places the
            // name under AB band 1 and CD band 2. One or two leftover characters are ignored.
            for (size_t g = 0; g + 3 <= groups.size(); g += 3) {
                const int32_t nationality = FindNationality(groups.substr(g, 2));
                const char digit = groups[g + 2];
                if (digit < '0' || digit > '9')
                    RaiseDefinitionError("'" + std::string(1, digit) + "' is not a valid integer value in BIO NAMES",
                                         Line());
                const int32_t band = CheckRange(digit - '0', 0, BioBands - 1);
                // An unknown code comes back as 0, and a name before the first list keyword still
                // has list 0; these two checks refuse both.
                CheckRange(nationality, 1, MaxNationalities);
                CheckRange(list, 1, BioLists);
                InsertBioName(nationality, list, band, number);
            }
            ++number;
        }
    }
}

void ParseNamesProb() {
    Section section("BIO NAMES_PROB");
    const int32_t start = Line();
    for (;;) {
        const std::string t = Token();
        if (t == "END_OF_NAMES_PROB") break;
        if (IsEndMark(t)) RaiseDefinitionError("NAMES_PROB without END_OF_NAMES_PROB in BIO", start);
        if (t == "Freq_band") {
            const int32_t band = IntIn(1, 4);
            bio_band_weights[band] = static_cast<uint8_t>(IntIn(0, 255));
        }
    }
    // Turns the weights into running totals, with band 1 as it stands: 10, 20, 30, 40 become 10,
    // 30, 60, 100. Totals wrap at 256 to fit a byte.
    for (int b = 2; b <= 4; ++b)
        bio_band_weights[b] = static_cast<uint8_t>((bio_band_weights[b] + bio_band_weights[b - 1]) % 256);
}

void ParseBiographiesSection() {
    Section section("BIO");
    for (;;) {
        const std::string t = Token();
        if (t == "NATIONALITY") ParseNationality();
        else if (t == "NAMES") ParseBioNames();
        else if (t == "NAMES_PROB") ParseNamesProb();
        else if (t == "END_OF_BIOGRAPHIES") return;
        else Unexpected(t, "BIO");
    }
}

} // namespace korv
