/*
 * Draws random names for people and animals from cumulative weight tables, and shortens full names
 * for display. A composed name first draws a nationality, then for each name part a frequency band
 * and one entry of that band's run in the name index. Each step draws from the caller's generator,
 * so the number and order of draws decide what later callers on the same stream receive. The
 * display form is separate and uses no randomness.
 */
#include "world/faces/person_names.h"

#include "core/datasetup.h"
#include "world/rules/def_bio.h"

namespace korv {

namespace {

// A band is drawn again while it is empty, but never more often than this;
// then the first band that has names is taken.
constexpr int32_t kBandTries = 64;

struct TRun {
    int32_t start = 0, end = 0;
    int32_t Size() const { return end - start; }
};

// A bucket's run starts where the previous bucket ends, and its end is exclusive: ends of 10 and
// 14 give entries 10 to 13.
TRun Run(int32_t nationality, int32_t slot, int32_t band) {
    const int32_t b = BioBucket(nationality, slot, band);
    TRun r;
    r.start = b == 0 ? 0 : bio_run_ends[b - 1];
    r.end = bio_run_ends[b];
    // Runs from a damaged table count as empty.
    if (r.start < 0 || r.end > MaxBioIndex + 1 || r.end < r.start) r.start = r.end = 0;
    return r;
}

bool HasNames(int32_t nationality, int32_t slot) {
    for (int32_t band = 1; band <= 4; ++band)
        if (Run(nationality, slot, band).Size() > 0) return true;
    return false;
}

// One name of a slot, or nothing when neither the nationality nor
// nationality 1 has names for it.
std::string DrawName(int32_t nationality, int32_t slot, TFaceRandom& rnd) {
    if (!HasNames(nationality, slot)) nationality = 1;
    if (!HasNames(nationality, slot)) return {};
    const int32_t total = bio_band_weights[4];
    int32_t band = 0;
    // The band weights are cumulative. With 50, 80, 95, 100 a draw of 81 passes the first two and
    // picks band 3.
    for (int32_t tries = 0; total > 0 && tries < kBandTries && band == 0; ++tries) {
        const int32_t r = 1 + rnd.Draw(16, total);
        int32_t b = 1;
        while (b < 4 && bio_band_weights[b] < r) ++b;
        if (Run(nationality, slot, b).Size() > 0) band = b;
    }
    // Since HasNames succeeded above, this finds a band with names, so the draw below has a size
    // above zero.
    for (int32_t b = 1; b <= 4 && band == 0; ++b)
        if (Run(nationality, slot, b).Size() > 0) band = b;
    const TRun run = Run(nationality, slot, band);
    const int32_t number = bio_name_index[run.start + rnd.Draw(16, run.Size())];
    if (number < 1 || number > MaxBioNames) return {};
    return bio_names[number] + " ";
}

std::string Trim(const std::string& s) {
    const size_t a = s.find_first_not_of(' ');
    if (a == std::string::npos) return {};
    return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

} // namespace

std::string ComposeRandomPhrase(int32_t category, int32_t sex, int32_t& nationality, TFaceRandom& rnd) {
    if (category < 1 || category > 4) category = 1;
    const int32_t total = bio_nationalities[MaxNationalities].weights[category - 1];
    int32_t drawn = 1;
    if (total > 0) {
        const int32_t r = 1 + rnd.Draw(16, total);
        drawn = MaxNationalities;
        for (int32_t i = 1; i <= MaxNationalities; ++i)
            if (bio_nationalities[i].weights[category - 1] >= r) {
                drawn = i;
                break;
            }
    }
    // Forcing comes after the draw, so a forced call uses up the same nationality draw as a free
    // one.
    if (nationality == MaxNationalities) drawn = MaxNationalities;
    nationality = drawn;
    std::string out;
    // Going down from 3 puts the first name (slot 2 or 3) before the surname in slot 1.
    for (int32_t slot = 3; slot >= 1; --slot)
        if (slot == 1 || slot == sex + 1) out += DrawName(drawn, slot, rnd);
    if (drawn == MaxNationalities) {
        const size_t blank = out.find(' ');
        out = blank == std::string::npos ? std::string() : out.substr(blank + 1);
    }
    return Trim(out);
}

std::string MakeUpName(int32_t nation, int32_t sex, TFaceRandom& rnd) {
    // Nations 1..3 read the columns of their peoples in the name tables.
    static const int32_t kCategory[4] = {1, 1, 3, 4};
    int32_t nationality = 0;
    return ComposeRandomPhrase(kCategory[nation >= 1 && nation <= 3 ? nation : 0], sex, nationality, rnd);
}

std::string MakeUpAnimalName(TFaceRandom& rnd) {
    // Animals are named from the surnames of the last nationality.
    int32_t nationality = MaxNationalities;
    return ComposeRandomPhrase(1, 1, nationality, rnd);
}

std::u16string SplitDisplayName(const std::u16string& name, bool japanese) {
    if (japanese) {
        // The search starts at the last character but one, so a dot at the very end never leaves
        // an empty name.
        for (size_t i = name.size() >= 2 ? name.size() - 1 : 0; i-- > 0;)
            if (name[i] == u'\u30FB' || name[i] == u'\uFF65') return name.substr(i + 1);
        return name;
    }
    const size_t a = name.find_first_not_of(u' ');
    if (a == std::u16string::npos) return {};
    const std::u16string text = name.substr(a, name.find_last_not_of(u' ') - a + 1);
    // The text is read backwards. The last word is collected whole, then the character before its
    // blank decides whether earlier words become initials or are kept as written.
    enum { Collecting, Initials, Keep } state = Collecting;
    std::u16string result;
    for (size_t i = text.size(); i-- > 0;) {
        const char16_t c = text[i];
        if (c != u' ') {
            if (state == Collecting) result.insert(result.begin(), c);
            continue;
        }
        if (state == Initials) {
            // The word starts right after this blank; in a double blank there is none, so nothing
            // is added.
            if (text[i + 1] != u' ') result = std::u16string(1, text[i + 1]) + u". " + result;
        } else if (state == Keep) {
            return text.substr(0, i + 1) + result;
        } else {
            const char16_t before = i > 0 ? text[i - 1] : u' ';
            state = (before == u'.' || before == u'"') ? Keep : Initials;
        }
    }
    // No blank precedes the first word, so its initial is added here: "P. Smith" becomes "J. P.
    // Smith".
    if (state == Initials) result = std::u16string(1, text[0]) + u". " + result;
    return result;
}

std::u16string SplitDisplayName(const std::u16string& name) { return SplitDisplayName(name, IsJapanese); }

} // namespace korv
