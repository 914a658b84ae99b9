/*
 * Fills the explosion, exclamation, voice and music tables from their definition sections.
 * Explosions, voices and music tracks are numbered from 1 in the order they appear, while
 * exclamation sets carry their own number in the text. Each parser loops over keywords until its
 * end mark and passes unknown words to Unexpected. The music parser also keeps a tally of tracks
 * per group and mood.
 */
#include "world/rules/def_sounds.h"

#include "world/rules/definition_readers.h"

namespace korv {

tdefexplosion explosion_table[MaxExplosions + 1];
int32_t explosion_count = 0;
texclamationset exclamation_sets[MaxExclamationSets + 1];
int32_t exclamation_count = 0;
tdefvoice voice_table[MaxVoices + 1];
int32_t voice_count = 0;
tdefmusic music_table[MaxMusicTracks + 1];
int16_t music_count = 0;
int16_t music_counts[MusicGroups][MusicGroups] = {};

using namespace defparse;

void ParseExplosionsSection() {
    Section section("EXPLOSIONS");
    explosion_count = 0;
    // Gives the explosion opened by the latest NAME. Before the first NAME the count is 0, which
    // fails the range check, so slot 0 isn't filled by stray fields.
    auto cur = []() -> tdefexplosion& {
        CheckRange(explosion_count, 1, MaxExplosions);
        return explosion_table[explosion_count];
    };
    for (;;) {
        const std::string t = Token();
        if (t == "NAME") {
            const std::string name = Token();
            // The next number is checked before the count moves, since the count is used as the
            // table index just below.
            CheckRange(explosion_count + 1, 1, MaxExplosions);
            ++explosion_count;
            explosion_table[explosion_count].name = name;
        } else if (t == "SPEED") {
            cur().speed = Int();
        } else if (t == "SOUND") {
            cur().sound = Token();
        } else if (t == "TYPE") {
            tdefexplosion& e = cur();
            const int32_t count = Int();
            if (count < 0) RangeError(count, 0, MaxExplosionTypes);
            // Old flags are cleared first, so a TYPE list replaces the previous one instead of
            // adding to it. TYPE 2 4 7 leaves just types[4] and types[7] set, and a count of 0
            // leaves none.
            for (bool& b : e.types) b = false;
            for (int32_t i = 0; i < count; ++i) e.types[IntIn(1, MaxExplosionTypes)] = true;
        } else if (t == "END_OF_EXPLOSIONS") {
            return;
        } else {
            Unexpected(t, "EXPLOSIONS");
        }
    }
}

void ParseExclamationsSection() {
    Section section("EXCLAMATIONS");
    int32_t current = 1;
    int32_t variant = 1;
    int32_t item = 1;
    for (;;) {
        const std::string t = Token();
        texclamationset& set = exclamation_sets[current];
        if (t == "EXCL") {
            current = IntIn(1, MaxExclamationSets);
        } else if (t == "NAME") {
            // Taking the substring from position 0 also works for an empty or one-character token,
            // which is kept whole.
            set.code = Token().substr(0, 2);
        } else if (t == "LOG") {
            set.log = Int() != 0;
        } else if (t == "DISPLAY") {
            set.display = Int() != 0;
        } else if (t == "ENEMY") {
            set.enemy = Int() != 0;
        } else if (t == "FADE") {
            set.fade = Int() != 0;
        } else if (t == "HINT") {
            set.hint = Int() != 0;
        } else if (t == "PROB") {
            variant = IntIn(1, MaxExclamationVariants);
            // Items are numbered afresh in each variant: after PROB 2, the first ITEM goes to
            // items[2][1] and the next to items[2][2].
            item = 1;
            set.variant_count = static_cast<uint8_t>(CheckRange(set.variant_count + 1, 0, 255));
        } else if (t == "ITEM") {
            const int32_t event = IntIn(0, 255);
            const int32_t redirect = IntIn(-128, 127);
            // The check comes before the write because item grows with each ITEM; a 36th in one
            // variant is out of range.
            CheckRange(item, 1, MaxExclamationItems);
            set.items[variant][item] = {static_cast<uint8_t>(event), static_cast<int8_t>(redirect)};
            ++item;
        } else if (t == "END_OF_EXCLAMATIONS") {
            exclamation_count = current - 1;
            return;
        } else {
            Unexpected(t, "EXCLAMATIONS");
        }
    }
}

void ParseVoicesSection() {
    Section section("VOICES");
    // Always the next free slot, so after three items it is 4 and the final count is 3.
    // voice_count is updated at the end mark, not while reading.
    int32_t index = 1;
    for (;;) {
        const std::string t = Token();
        if (t == "ITEM") {
            const int32_t value = IntIn(0, 255);
            std::string name = Token();
            CheckRange(index, 1, MaxVoices);
            if (name.size() > 255) name.resize(255);
            voice_table[index] = {static_cast<uint8_t>(value), name};
            ++index;
        } else if (t == "END_OF_VOICES") {
            voice_count = index - 1;
            return;
        } else {
            Unexpected(t, "VOICES");
        }
    }
}

void ParseMusicSection() {
    Section section("MUSIC");
    music_count = 0;
    // The tally has to start from zero, or a second parse would add to the first one's numbers.
    for (auto& row : music_counts)
        for (int16_t& c : row) c = 0;
    for (;;) {
        const std::string t = Token();
        if (t == "WAV") {
            // The values are read into locals in text order, group, mood, then name, before a
            // table slot is taken.
            const int32_t group = Int();
            const int32_t mood = Int();
            const std::string name = Token();
            CheckRange(music_count + 1, 1, MaxMusicTracks);
            ++music_count;
            tdefmusic& m = music_table[music_count];
            // Two sets of checks serve different ends: these limits keep the casts to int8_t from
            // changing the value, and the 0-5 limits below keep the tally's indices inside its
            // array.
            m.group = static_cast<int8_t>(CheckRange(group, -128, 127));
            m.mood = static_cast<int8_t>(CheckRange(mood, -128, 127));
            m.name = name;
            CheckRange(group, 0, MusicGroups - 1);
            CheckRange(mood, 0, MusicGroups - 1);
            // A track with group 2 and mood 5 raises music_counts[2][5], so after a full parse the
            // cells add up to music_count.
            ++music_counts[group][mood];
        } else if (t == "END_OF_MUSIC") {
            return;
        } else {
            Unexpected(t, "MUSIC");
        }
    }
}

} // namespace korv
