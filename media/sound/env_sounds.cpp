/*
 * Loads one map's weighted wave lists from a text of words, then works out per tick how many
 * sounds are due, throws each at a random hex in view and plays a wave from the list which the
 * ground there asks for. Picking and playing only read the table and take their random source as a
 * function from the caller. The generator kept here runs from seed 0 until SeedSoundRandom
 * replaces it.
 */
#include "media/sound/env_sounds.h"

#include "core/random.h"
#include "core/textfile.h"
#include "platform/error.h"

namespace korv {

tesounds EnvSounds;

namespace {
TThreadRandom g_sound_random(0);
} // namespace

void SeedSoundRandom(uint32_t seed) { g_sound_random = TThreadRandom(seed); }
int32_t SoundRandom(int32_t n) { return g_sound_random.Next(n); }

namespace {

bool SameText(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
        if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
        if (x != y) return false;
    }
    return true;
}

int32_t CategoryOf(const std::string& t) {
    if (SameText(t, "WATER")) return kEnvWater;
    if (SameText(t, "SWAMP")) return kEnvSwamp;
    if (SameText(t, "GRASS")) return kEnvGrass;
    if (SameText(t, "TREE")) return kEnvTree;
    return kEnvNone;
}

// Reads up to the next MAP word or the end mark. An unknown word is skipped by itself, and a
// category named twice in a block adds to the same list.
void ReadBlock(tesounds& table, tsoubor& f) {
    std::string t = ReadToken(f);
    while (!IsEndMark(t) && !SameText(t, "MAP")) {
        if (SameText(t, "PER_10_SEC")) {
            table.per10sec = TokenToInt(ReadToken(f));
        } else if (const int32_t c = CategoryOf(t)) {
            tesoundcategory& cat = table.categories[c];
            cat.number = TokenToInt(ReadToken(f));
            // Pairs of weight and name follow until a negative weight closes the list: "3 a 5 b
            // -1" gives two waves and a total of 8.
            for (;;) {
                const std::string w = ReadToken(f);
                if (IsEndMark(w)) return;
                const int32_t weight = TokenToInt(w);
                if (weight < 0) break;
                const std::string name = ReadToken(f);
                if (IsEndMark(name)) return;
                // Pairs past the twentieth are still read, to keep the words in step, but add
                // nothing to the list or the total.
                if (cat.count < 20) {
                    cat.names[cat.count] = name;
                    cat.weights[cat.count] = weight;
                    ++cat.count;
                    // A total past the range of its word stops growing.
                    if (cat.total <= INT32_MAX - weight) cat.total += weight;
                }
            }
        }
        t = ReadToken(f);
    }
}

} // namespace

void LoadEnvSoundsFrom(tesounds& table, const std::vector<uint8_t>& bytes, const std::string& mapName) {
    table = tesounds{};
    if (mapName.empty()) return;
    tsoubor f;
    try {
        TextFileOpenBytes(f, bytes, "data\\env_sounds.txt");
        for (std::string t = ReadToken(f); !IsEndMark(t); t = ReadToken(f)) {
            if (!SameText(t, "MAP")) continue;
            const std::string name = ReadToken(f);
            if (IsEndMark(name)) break;
            if (SameText(name, mapName)) {
                ReadBlock(table, f);
                break;
            }
        }
    } catch (const Error&) {
        // A damaged block keeps what it read before the damage.
    }
    TextFileClose(f);
}

void LoadEnvSounds(const std::string& mapName) {
    EnvSounds = tesounds{};
    if (mapName.empty()) return;
    tsoubor f;
    TextFileOpen(f, "data\\env_sounds.txt");
    const std::vector<uint8_t> bytes = f.record.bytes;
    TextFileClose(f);
    LoadEnvSoundsFrom(EnvSounds, bytes, mapName);
}

std::string PickEnvSound(const tesounds& table, int32_t category, const std::function<int32_t(int32_t)>& random) {
    if (category < 1 || category > 4) return {};
    const tesoundcategory& c = table.categories[category];
    if (c.total < 1) return {};
    // With weights 3 and 5 a draw of 4 fails against 3, becomes 1 and passes against 5, so the
    // second wave is taken.
    int32_t r = random(c.total);
    for (int32_t i = 0; i < c.count; ++i) {
        if (r < c.weights[i]) return c.names[i];
        r -= c.weights[i];
    }
    return {};
}

int32_t EnvSoundsDue(int32_t tick, int32_t per10sec) {
    // The difference of two rounded-down running totals loses nothing over time: at 70 per 10
    // seconds ticks 0 to 3 give 0 and tick 4 gives 1.
    const int64_t a = int64_t(tick) * per10sec / 350, b = (int64_t(tick) + 1) * per10sec / 350;
    return static_cast<int32_t>(b - a);
}

void PlayEnvironmentSounds(const tesounds& table, int32_t tick, const TEnvSoundWorld& w) {
    if (table.per10sec <= 0) return;
    const int32_t due = EnvSoundsDue(tick, table.per10sec);
    for (int32_t i = 0; i < due; ++i) {
        const int32_t left = w.viewLeft / 28, top = w.viewTop / 18;
        const int32_t width = w.viewWidth / 28 + 1, height = w.viewHeight / 18 + 1;
        const int32_t y = top + w.random(height + 1);
        // The row is drawn first because the column's shift depends on it: row 10 adds 5, row 11
        // adds 6.
        const int32_t x = left + (y + 1) / 2 + w.random(width + 1);
        if (!w.inMap(x, y)) continue;
        int32_t category = w.groundCategory(x, y);
        if (category == kEnvNone) {
            const int32_t wear = w.wear(x, y);
            // At wear 81 the draws 0 to 80 out of 405 make it grass; below 28 no number is drawn.
            if (wear >= 28 && w.random(405) < wear) category = kEnvGrass;
        }
        if (category == kEnvNone) continue;
        const std::string name = PickEnvSound(table, category, w.random);
        if (!name.empty()) w.play(x, y, "Environment\\" + name + ".wav");
    }
}

} // namespace korv
