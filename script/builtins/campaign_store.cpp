// The campaign store seam and its in-memory form.
#include "script/builtins/campaign_store.h"

#include "world/faces/face_portrait.h"
#include "world/objects/objects.h"

namespace korv {

namespace {
// Keeps one replaceable pointer to the current campaign store and implements the store that lives
// in memory. A live human is first flattened by StoredCharacterOf into a plain record; such
// records are then saved as whole sets, while variables are saved singly. Sets and variables sit
// in separate maps under keys built the same way, so a set and a variable may share a name within
// one slot.
TCampaignStore empty_store;
TCampaignStore* store = &empty_store;
} // namespace

// The pointer is borrowed, so an installed store must outlive its use. Null selects empty_store,
// which lets CampaignStore() dereference without a test.
void SetCampaignStore(TCampaignStore* s) { store = s ? s : &empty_store; }
TCampaignStore& CampaignStore() { return *store; }

TStoredCharacter StoredCharacterOf(const tclovek& h) {
    TStoredCharacter c;
    c.unit = h.number;
    c.name = h.name;
    c.nation = h.nation;
    c.sex = h.sex;
    c.class_ = h.class_;
    c.importance = static_cast<uint8_t>(h.importance);
    c.gallery = h.gallery;
    c.gallery_name = h.gallery_name;
    c.face = h.face;
    c.face_seed = h.face_seed;
    for (int32_t i = 0; i < 2; ++i) c.attr[i] = h.attr[i];
    for (int32_t i = 0; i < 4; ++i) {
        c.base_skill[i] = h.base_skill[i];
        c.skill_values[i] = h.experience[i];
    }
    // skill_values was filled from the experience array above, and this flag tells the later
    // creation to read it that way.
    c.experience_given = 1;
    c.last_mission = h.last_mission;
    c.aggressivity = h.aggressivity;
    c.letter = h.speaker;
    c.voice = h.voice;
    // Gallery 1 keeps the gallery name and face number already copied. The clone keeps the record
    // independent of the human, who may be gone when it is used.
    if (h.gallery != 1 && h.portrait != nullptr) {
        c.gallery = 2;
        c.portrait = ClonePortrait(*h.portrait);
    }
    return c;
}

TMemoryCampaignStore::~TMemoryCampaignStore() {
    for (auto& [key, value] : variables_) finalize_var(value);
}

// The colon keeps the slot number apart from a name that starts with a digit. Slot 1 with "Team_a"
// gives "1:TEAM_A"; only a to z are folded.
std::string TMemoryCampaignStore::Key(int32_t slot, const std::string& name) {
    std::string key = std::to_string(slot) + ":";
    for (char c : name) key += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    return key;
}

bool TMemoryCampaignStore::HasVariable(int32_t slot, const std::string& name) {
    return variables_.count(Key(slot, name)) != 0;
}

bool TMemoryCampaignStore::HasCharacters(int32_t slot, const std::string& name) {
    return sets_.count(Key(slot, name)) != 0;
}

int32_t TMemoryCampaignStore::CountCharacters(int32_t slot, const std::string& name) {
    const auto it = sets_.find(Key(slot, name));
    if (it == sets_.end()) return 0;
    int32_t n = 0;
    for (const TStoredCharacter& c : it->second) n += c.defined ? 1 : 0;
    return n;
}

bool TMemoryCampaignStore::GetCharacter(int32_t slot, const std::string& name, int32_t k, TStoredCharacter& out) {
    const auto it = sets_.find(Key(slot, name));
    // With three entries k may be 1 to 3, and k = 3 reads index 2. On failure out is left
    // untouched.
    if (it == sets_.end() || k < 1 || static_cast<size_t>(k) > it->second.size()) return false;
    out = it->second[static_cast<size_t>(k - 1)];
    return true;
}

bool TMemoryCampaignStore::GetVariable(int32_t slot, const std::string& name, tvar& out) {
    const auto it = variables_.find(Key(slot, name));
    if (it == variables_.end()) return false;
    copy_var(out, it->second);
    return true;
}

bool TMemoryCampaignStore::StoreCharacters(int32_t slot, const std::string& name,
                                           const std::vector<TStoredCharacter>& set) {
    // A human of the object table that has died is not stored.
    std::vector<TStoredCharacter>& stored = sets_[Key(slot, name)];
    // Storing replaces the old set. If the filter below drops everyone, the key remains, so
    // HasCharacters is true while the count is 0.
    stored.clear();
    for (const TStoredCharacter& c : set) {
        const tjednotka* o = c.unit != 0 ? GetObjectByNumber(c.unit) : nullptr;
        if (c.unit == 0 || (o != nullptr && o->life > 0)) stored.push_back(c);
    }
    return true;
}

bool TMemoryCampaignStore::StoreVariable(int32_t slot, const std::string& name, const tvar& value) {
    copy_var(variables_[Key(slot, name)], value);
    return true;
}

bool TMemoryCampaignStore::DeleteCharacters(int32_t slot, const std::string& name) {
    return sets_.erase(Key(slot, name)) != 0;
}

bool TMemoryCampaignStore::DeleteVariable(int32_t slot, const std::string& name) {
    const auto it = variables_.find(Key(slot, name));
    if (it == variables_.end()) return false;
    // The value must be finalised before the erase, after which it can no longer be reached.
    finalize_var(it->second);
    variables_.erase(it);
    return true;
}

bool TMemoryCampaignStore::WriteCampaignFile(const std::string& path, std::string*) {
    written.push_back(path);
    return true;
}

} // namespace korv
