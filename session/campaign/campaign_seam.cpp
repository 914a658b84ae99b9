// The built-ins' view of the session's campaign store.
#include "session/campaign/campaign_seam.h"

#include "session/campaign/campaign_file.h"
#include "session/campaign/campaign_store.h"
#include "world/faces/face_portrait.h"
#include "world/objects/objects.h"

namespace korv::session {

namespace {

// Gives the mission built-ins access to the campaign store. Calls that take a slot check it first
// and answer false or 0 for one out of range, where CampaignSlot would raise an error into the
// script. Characters pass through Outward when read and through Inward or CharacterRecordOf when
// stored, so the built-ins handle only TStoredCharacter. Variables go straight to the store's
// functions.
bool ValidSlot(int32_t slot) { return slot >= 0 && slot < kCampaignSlots; }

// Side, direction and life have no place in the outward form and are dropped here. The differently
// named pairs, such as value1 with importance and value2 with aggressivity, must match those in
// Inward, or a character read and stored again would change.
korv::TStoredCharacter Outward(const tcharacterlist& c) {
    korv::TStoredCharacter s;
    s.defined = c.defined != 0;
    s.name = c.name;
    s.nation = c.nation;
    s.sex = c.sex;
    s.class_ = c.class_;
    s.importance = c.value1;
    s.gallery = c.face_kind;
    s.gallery_name = c.gallery_name;
    s.face = c.gallery_number;
    s.face_seed = c.random_seed;
    for (int32_t i = 0; i < 2; ++i) s.attr[i] = c.attr[i];
    for (int32_t i = 0; i < 4; ++i) s.base_skill[i] = c.skill[i], s.skill_values[i] = c.experience[i];
    s.experience_given = c.creation_flag;
    s.last_mission = static_cast<uint8_t>(c.last_mission);
    s.aggressivity = c.value2;
    s.letter = c.letter;
    s.voice = c.voice;
    // Only face kind 2 carries a portrait; a kind 1 face is given by gallery name and number
    // alone.
    if (c.face_kind == 2 && c.portrait != nullptr) s.portrait = c.portrait->MakePortrait();
    return s;
}

// A character that did not come from the object table, stored as given.
tcharacterlist Inward(const korv::TStoredCharacter& s) {
    // Fields that TStoredCharacter lacks, such as side and direction, keep the defaults of a new
    // record.
    tcharacterlist c;
    c.defined = s.defined ? 1 : 0;
    c.name = s.name;
    c.nation = s.nation;
    c.sex = s.sex;
    c.class_ = s.class_;
    c.value1 = s.importance;
    c.face_kind = s.gallery;
    c.gallery_name = s.gallery_name;
    c.gallery_number = s.face;
    if (s.portrait != nullptr) c.portrait = PortraitBlockOf(*s.portrait);
    c.random_seed = s.face_seed;
    for (int32_t i = 0; i < 2; ++i) c.attr[i] = s.attr[i];
    for (int32_t i = 0; i < 4; ++i) c.skill[i] = s.base_skill[i], c.experience[i] = s.skill_values[i];
    c.creation_flag = s.experience_given;
    c.last_mission = s.last_mission;
    c.value2 = s.aggressivity;
    c.letter = s.letter;
    c.voice = s.voice;
    return c;
}

TSessionCampaignStore session_store;

} // namespace

bool TSessionCampaignStore::HasVariable(int32_t slot, const std::string& name) {
    return ValidSlot(slot) && HasCampaignVariable(name, slot);
}

bool TSessionCampaignStore::HasCharacters(int32_t slot, const std::string& name) {
    return ValidSlot(slot) && HasCampaignCharacters(name, slot);
}

int32_t TSessionCampaignStore::CountCharacters(int32_t slot, const std::string& name) {
    return ValidSlot(slot) ? CountCampaignCharacters(name, slot) : 0;
}

bool TSessionCampaignStore::GetCharacter(int32_t slot, const std::string& name, int32_t k, korv::TStoredCharacter& out) {
    // Stricter than GetCampaignCharacter, which takes any k below 1 as the first record; here 0 is
    // refused and out stays untouched.
    if (!ValidSlot(slot) || k < 1) return false;
    const tcharacterlist* c = GetCampaignCharacter(name, k, slot);
    if (c == nullptr) return false;
    out = Outward(*c);
    return true;
}

bool TSessionCampaignStore::GetVariable(int32_t slot, const std::string& name, tvar& out) {
    return ValidSlot(slot) && LoadCampaignVariable(name, out, slot);
}

// True means that a set of this name was replaced; false means either a new set or a slot out of
// range.
bool TSessionCampaignStore::StoreCharacters(int32_t slot, const std::string& name,
                                            const std::vector<korv::TStoredCharacter>& set) {
    if (!ValidSlot(slot)) return false;
    // A human of the object table is stored from itself while it lives, and
    // not at all once it has died.
    std::vector<tcharacterlist> records;
    for (const korv::TStoredCharacter& s : set) {
        // Unit 0 marks a character given by value. With units 0, 5 and 8, where 8 is dead or no
        // human, two records are stored.
        if (s.unit == 0) {
            records.push_back(Inward(s));
        } else if (const tclovek* h = AsHuman(GetObjectByNumber(s.unit)); h != nullptr && h->life > 0) {
            records.push_back(CharacterRecordOf(*h));
        }
    }
    // An empty list is stored too, so the name then exists with a count of 0.
    return PutCampaignCharacters(name, std::move(records), slot);
}

bool TSessionCampaignStore::StoreVariable(int32_t slot, const std::string& name, const tvar& value) {
    return ValidSlot(slot) && StoreCampaignVariable(name, value, slot);
}

bool TSessionCampaignStore::DeleteCharacters(int32_t slot, const std::string& name) {
    return ValidSlot(slot) && DeleteCampaignCharacters(name, slot);
}

bool TSessionCampaignStore::DeleteVariable(int32_t slot, const std::string& name) {
    return ValidSlot(slot) && DeleteCampaignVariable(name, slot);
}

bool TSessionCampaignStore::WriteCampaignFile(const std::string& path, std::string* why) {
    // Slot 0 is the one written. Packing is asked for, but takes effect only inside the profiles
    // folder.
    return session::WriteCampaignFile(path, 0, true, why);
}

void InstallSessionCampaignStore() { korv::SetCampaignStore(&session_store); }

} // namespace korv::session
