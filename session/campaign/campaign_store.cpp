// The campaign store's two slots and their operations.
#include "session/campaign/campaign_store.h"

#include "platform/error.h"
#include "world/objects/objects.h"

namespace korv::session {

namespace {

// Keeps the named variables and character sets that pass between campaign missions. Every
// operation reaches its slot through CampaignSlot, which raises on a bad number. Variables are
// copied in and out with copy_var and must be finalized before their entry goes, which Clear and
// DeleteCampaignVariable do. Character sets are replaced as a whole, and GetCampaignCharacter
// hands out a pointer into the stored set instead of a copy.
TCampaignSlot slots[kCampaignSlots];

// Folds a to z only, independent of the locale; other bytes stay as they are.
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

} // namespace

// Names that differ only in the case of a to z are equal, as neither sorts before the other. When
// one name begins the other, the shorter comes first: "ab" before "ABC".
bool TCaseLess::operator()(const std::string& a, const std::string& b) const {
    const size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i) {
        // Compared as unsigned, so bytes above 127 sort after the ASCII letters on every platform.
        const unsigned char x = static_cast<unsigned char>(Upper(a[i])), y = static_cast<unsigned char>(Upper(b[i]));
        if (x != y) return x < y;
    }
    return a.size() < b.size();
}

tcharacterlist::tcharacterlist(const tcharacterlist& o) { *this = o; }

// Written out field by field because the portrait has to be cloned, so that each record owns its
// own. A field added to the record must be added here too, or copies will silently lose it; the
// copy constructor relies on this as well.
tcharacterlist& tcharacterlist::operator=(const tcharacterlist& o) {
    if (this == &o) return *this;
    defined = o.defined;
    reserved_number = o.reserved_number;
    reserved_flag = o.reserved_flag;
    direction = o.direction;
    side = o.side;
    nation = o.nation;
    life = o.life;
    name = o.name;
    sex = o.sex;
    class_ = o.class_;
    value1 = o.value1;
    face_kind = o.face_kind;
    gallery_name = o.gallery_name;
    gallery_number = o.gallery_number;
    portrait = o.portrait ? o.portrait->Clone() : nullptr;
    random_seed = o.random_seed;
    for (int32_t i = 0; i < 2; ++i) attr[i] = o.attr[i];
    for (int32_t i = 0; i < 4; ++i) skill[i] = o.skill[i], experience[i] = o.experience[i];
    creation_flag = o.creation_flag;
    last_mission = o.last_mission;
    value2 = o.value2;
    letter = o.letter;
    voice = o.voice;
    return *this;
}

// Finalizes the slot's old values before the maps are overwritten, since afterwards they could no
// longer be reached.
TCampaignSlot& TCampaignSlot::operator=(TCampaignSlot&& o) {
    if (this == &o) return *this;
    Clear();
    variables = std::move(o.variables);
    characters = std::move(o.characters);
    // A moved-from map may still hold entries by the standard. Emptying it keeps the destructor of
    // o from finalizing values that now belong to this slot.
    o.variables.clear();
    o.characters.clear();
    return *this;
}

TCampaignSlot::~TCampaignSlot() { Clear(); }

void TCampaignSlot::Clear() {
    for (auto& [name, value] : variables) finalize_var(value);
    variables.clear();
    characters.clear();
}

TCampaignSlot& CampaignSlot(int32_t slot) {
    if (slot < 0 || slot >= kCampaignSlots) throw Error("Campaign store slot " + std::to_string(slot) + " does not exist");
    return slots[slot];
}

void ClearCampaignStore(int32_t slot) { CampaignSlot(slot).Clear(); }

// The result tells whether the name existed already: true for an overwritten value, false for a
// new one. Both are successes.
bool StoreCampaignVariable(const std::string& name, const tvar& value, int32_t slot) {
    auto& vars = CampaignSlot(slot).variables;
    const auto it = vars.find(name);
    if (it != vars.end()) {
        copy_var(it->second, value);
        return true;
    }
    tvar copy;
    copy_var(copy, value);
    vars.emplace(name, copy);
    return false;
}

// The caller gets its own copy; out is untouched when the name is missing.
bool LoadCampaignVariable(const std::string& name, tvar& out, int32_t slot) {
    auto& vars = CampaignSlot(slot).variables;
    const auto it = vars.find(name);
    if (it == vars.end()) return false;
    copy_var(out, it->second);
    return true;
}

bool HasCampaignVariable(const std::string& name, int32_t slot) {
    return CampaignSlot(slot).variables.count(name) != 0;
}

bool DeleteCampaignVariable(const std::string& name, int32_t slot) {
    auto& vars = CampaignSlot(slot).variables;
    const auto it = vars.find(name);
    if (it == vars.end()) return false;
    // Must come before the erase, which ends the iterator's access to the value.
    finalize_var(it->second);
    vars.erase(it);
    return true;
}

// Builds the record of a human for the next mission. It does not test whether the human lives; the
// callers do that first.
tcharacterlist CharacterRecordOf(const tclovek& h) {
    tcharacterlist c;
    c.defined = 1;
    c.nation = h.nation;
    c.side = h.side;
    c.direction = h.dir;
    // A fixed value, not the human's own life, so wounds are not carried over.
    c.life = 1000;
    c.name = h.name;
    c.sex = h.sex;
    c.class_ = h.class_;
    c.value1 = static_cast<uint8_t>(h.importance);
    c.random_seed = h.face_seed;
    for (int32_t i = 0; i < 2; ++i) c.attr[i] = h.attr[i];
    for (int32_t i = 0; i < 4; ++i) c.skill[i] = h.base_skill[i], c.experience[i] = h.experience[i];
    c.last_mission = h.last_mission;
    c.value2 = h.aggressivity;
    c.letter = h.speaker;
    c.voice = h.voice;
    c.creation_flag = 1;
    // A gallery face can be found again by name and number, so it needs no portrait.
    if (h.gallery == 1) {
        c.face_kind = 1;
        c.gallery_name = h.gallery_name;
        c.gallery_number = h.face;
    } else {
        // A random face is frozen, so that the next mission shows the same one.
        c.face_kind = 2;
        c.portrait = CampaignPortraitHooks().FreezePortrait(h);
    }
    return c;
}

// Dead units and numbers that give no human are skipped and leave no gap: of units 4, 9 and 12
// with 9 dead, 12 becomes record 2.
bool StoreCampaignCharacters(const std::string& name, const std::vector<int32_t>& units, int32_t slot) {
    std::vector<tcharacterlist> set;
    for (const int32_t n : units) {
        const tclovek* h = AsHuman(GetObjectByNumber(n));
        if (h != nullptr && h->life > 0) set.push_back(CharacterRecordOf(*h));
    }
    return PutCampaignCharacters(name, std::move(set), slot);
}

// An existing set is replaced, not extended, and an empty set is stored as well. True means that
// the name existed before.
bool PutCampaignCharacters(const std::string& name, std::vector<tcharacterlist> set, int32_t slot) {
    auto& sets = CampaignSlot(slot).characters;
    const auto it = sets.find(name);
    if (it != sets.end()) {
        it->second = std::move(set);
        return true;
    }
    sets.emplace(name, std::move(set));
    return false;
}

bool HasCampaignCharacters(const std::string& name, int32_t slot) {
    return CampaignSlot(slot).characters.count(name) != 0;
}

bool DeleteCampaignCharacters(const std::string& name, int32_t slot) {
    return CampaignSlot(slot).characters.erase(name) != 0;
}

// Counts defined records only, so the count can be below the highest usable k: of three records
// with the second undefined it gives 2, yet k = 3 still finds the third.
int32_t CountCampaignCharacters(const std::string& name, int32_t slot) {
    const auto& sets = CampaignSlot(slot).characters;
    const auto it = sets.find(name);
    if (it == sets.end()) return 0;
    int32_t n = 0;
    for (const tcharacterlist& c : it->second) n += c.defined != 0 ? 1 : 0;
    return n;
}

// The pointer refers into the slot and must not be kept once the set is replaced or deleted or the
// slot is cleared.
const tcharacterlist* GetCampaignCharacter(const std::string& name, int32_t k, int32_t slot) {
    const auto& sets = CampaignSlot(slot).characters;
    const auto it = sets.find(name);
    if (it == sets.end() || it->second.empty()) return nullptr;
    // k counts from 1, so 3 gives index 2; 0 and negative numbers give the first record, and a k
    // past the end gives null.
    const size_t index = k <= 1 ? 0 : static_cast<size_t>(k - 1);
    return index < it->second.size() ? &it->second[index] : nullptr;
}

} // namespace korv::session
