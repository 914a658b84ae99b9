// Campaign character and variable built-ins: characters and values handed
// from one mission to the next, the team selection and the experience
// reward.
#include "script/builtins/campaign_builtins.h"

#include "core/random.h"
#include "script/builtin_call.h"
#include "script/builtin_table.h"
#include "script/builtins/campaign_store.h"
#include "script/builtins/creation_builtins.h"
#include "script/builtins/presentation_hooks.h"
#include "script/game_state.h"
#include "script/session_info.h"
#include "world/economy/experience.h"
#include "world/faces/face_portrait.h"
#include "world/objects/objects.h"
#include "world/units/creation.h"

namespace korv {

namespace {

// The two slots of the campaign store used here. The "new" character functions read the start
// slot; loading, saving, testing and deleting all work on the running slot.
constexpr int32_t kRunning = 0, kStart = 1;

// The creation record of stored character k of a set (dead entries
// counted): a fresh record on the side of uc_side, unplaced, facing a
// direction drawn from the script stream, with the character's name, skills,
// face, letter and voice. A dead entry gives none.
bool CharacterRecord(int32_t slot, const std::string& set, int32_t k, thumancreate& p,
                     std::unique_ptr<TXichtPortret>& portrait) {
    TStoredCharacter c;
    // A dead entry returns before the random draw below, so it does not advance the script stream.
    if (!CampaignStore().GetCharacter(slot, set, k, c) || !c.defined) return false;
    p = thumancreate{};
    p.number = 0;
    p.placed = 0;
    // Every record built takes one draw from the script stream, even for PrepareOne, which does
    // not keep the direction. Moving or skipping this call would shift all later draws from the
    // stream.
    p.dir = StreamRandom15(6);
    p.side = ScriptGameState.uc_side;
    p.nation = c.nation;
    p.life = 1000;
    p.name = c.name;
    p.sex = c.sex;
    p.class_ = c.class_;
    p.importance = c.importance;
    p.gallery = c.gallery;
    p.gallery_name = c.gallery_name;
    p.face = c.face;
    p.face_seed = c.face_seed;
    // The record gets its own clone, made for gallery 2 alone, so the store keeps its portrait.
    // The record holds a bare pointer while the caller's unique_ptr owns the clone, so the caller
    // must keep that pointer alive as long as it uses the record.
    portrait = c.gallery == 2 && c.portrait != nullptr ? ClonePortrait(*c.portrait) : nullptr;
    p.portrait = portrait.get();
    for (int32_t i = 0; i < 2; ++i) p.attr[i] = c.attr[i];
    for (int32_t i = 0; i < 4; ++i) {
        p.base_skill[i] = c.base_skill[i];
        p.skill_values[i] = c.skill_values[i];
    }
    p.experience_given = c.experience_given;
    p.last_mission = c.last_mission;
    p.aggressivity = c.aggressivity;
    p.speaker = c.letter;
    p.voice = c.voice;
    return true;
}

// The record into the global human record (the hc_* variables).
void PrepareFrom(const thumancreate& p) {
    TScriptGameState& s = ScriptGameState;
    s.hc_name = p.name;
    s.hc_sex = p.sex;
    s.hc_class = p.class_;
    s.hc_importance = p.importance;
    s.hc_gallery = p.gallery_name;
    s.hc_face_number = p.face;
    for (int32_t i = 0; i < 2; ++i) s.hc_attr[i] = p.attr[i];
    for (int32_t i = 0; i < 4; ++i) {
        s.hc_basic_skills[i] = p.base_skill[i];
        s.hc_skill_extra[i] = p.skill_values[i];
    }
    s.hc_extra_is_experience = p.experience_given != 0;
    s.hc_last_mission = p.last_mission;
    s.hc_agressivity = p.aggressivity;
}

// Returns the new human's number, or 0 when k is out of range, the entry is dead or the human
// cannot be created. A negative cls keeps the stored class.
int32_t CreateOne(int32_t slot, const std::string& set, int32_t k, int32_t cls) {
    if (k < 1 || k > CampaignStore().CountCharacters(slot, set)) return 0;
    thumancreate p;
    std::unique_ptr<TXichtPortret> portrait;
    if (!CharacterRecord(slot, set, k, p, portrait)) return 0;
    if (cls >= 0) p.class_ = static_cast<uint8_t>(cls);
    // Checked before creation. On failure the portrait clone is freed by its unique_ptr on return.
    if (!CanPlaceHuman(p)) return 0;
    // CreateHuman empties p.portrait when it takes the portrait over. The unique_ptr must then let
    // go, or it would delete a portrait the human is using; if the pointer is still set, the clone
    // is freed here. Without a portrait both pointers are null and the release does nothing.
    tclovek* h = CreateHuman(p);
    // The new human owns the portrait it took.
    if (p.portrait == nullptr) (void)portrait.release();
    return h != nullptr ? h->number : 0;
}

// The portrait clone is freed on return, as the prepared record has no place for it.
bool PrepareOne(int32_t slot, const std::string& set, int32_t k) {
    if (k < 1 || k > CampaignStore().CountCharacters(slot, set)) return false;
    thumancreate p;
    std::unique_ptr<TXichtPortret> portrait;
    if (!CharacterRecord(slot, set, k, p, portrait)) return false;
    PrepareFrom(p);
    return true;
}

// Does nothing, but being bound keeps a script's call from ending in the "not available" error.
void open_campaign_file(tvar&, TBuiltinArgs&) {}

void save_campaign_file(tvar&, TBuiltinArgs& a) {
    const std::string name = a.Str(1);
    // Only a plain name: a path or ".." would write outside the campaign's folder.
    if (!IsPlainCampaignName(name)) {
        runtime_error_text(builtin_caller, "campaign file name '" + name + "' is not a plain name");
        return;
    }
    // The path steps back out of the mission's folder, so the file lies beside it: mission "03"
    // and name "vars" give Missions\03\..\vars.txt, which is Missions\vars.txt.
    CampaignStore().WriteCampaignFile("Missions\\" + ScriptSession.mission_name + "\\..\\" + name + ".txt");
}

// A single character is a set of which the first entry is taken, hence the fixed 1; -1 keeps its
// stored class.
void new_character(tvar& r, TBuiltinArgs& a) { set_var_int(r, CreateOne(kStart, a.Str(1), 1, -1)); }
void prepare_new_character(tvar& r, TBuiltinArgs& a) { set_var_bool(r, PrepareOne(kStart, a.Str(1), 1)); }
void test_variable(tvar& r, TBuiltinArgs& a) { set_var_bool(r, CampaignStore().HasVariable(kRunning, a.Str(1))); }
void test_characters(tvar& r, TBuiltinArgs& a) { set_var_bool(r, CampaignStore().HasCharacters(kRunning, a.Str(1))); }
// Dead entries are included, so the count can be higher than the number of characters that can be
// created.
void check_character_set(tvar& r, TBuiltinArgs& a) { set_var_int(r, CampaignStore().CountCharacters(kRunning, a.Str(1))); }

// The second argument is the default, copied when the store has no variable of that name.
void load_variable(tvar& r, TBuiltinArgs& a) {
    tlocalvar value;
    if (!CampaignStore().GetVariable(kRunning, a.Str(1), value)) copy_var(value, a.Value(2));
    move_var(r, value);
}

// Entries that give no human are left out of the result: a set of four with a dead second entry
// gives three numbers, in stored order. The script therefore cannot use a list position as the
// index in the set.
void create_character_set(tvar& r, TBuiltinArgs& a) {
    const std::string set = a.Str(1);
    const int32_t count = CampaignStore().CountCharacters(kRunning, set);
    tlocalvar out;
    set_var_empty_list(out);
    for (int32_t k = 1; k <= count; ++k)
        if (const int32_t n = CreateOne(kRunning, set, k, -1); n != 0) list_append_int(out, n);
    move_var(r, out);
}

void create_one_from_set(tvar& r, TBuiltinArgs& a) { set_var_int(r, CreateOne(kRunning, a.Str(1), a.Int(2), -1)); }
void create_one_from_set_with_class(tvar& r, TBuiltinArgs& a) {
    // The mask keeps the class within 0 to 255, so no script value can be mistaken for the -1 that
    // means "keep the stored class".
    set_var_int(r, CreateOne(kRunning, a.Str(1), a.Int(2), a.Int(3) & 0xff));
}
void create_character(tvar& r, TBuiltinArgs& a) { set_var_int(r, CreateOne(kRunning, a.Str(1), 1, -1)); }
void create_character_with_class(tvar& r, TBuiltinArgs& a) {
    set_var_int(r, CreateOne(kRunning, a.Str(1), 1, a.Int(2) & 0xff));
}
void prepare_one_from_set(tvar& r, TBuiltinArgs& a) { set_var_bool(r, PrepareOne(kRunning, a.Str(1), a.Int(2))); }
void prepare_character(tvar& r, TBuiltinArgs& a) { set_var_bool(r, PrepareOne(kRunning, a.Str(1), 1)); }

// Entries that are not humans are skipped without an error. The order of the rest becomes the
// index by which CreateOneCharacterFromSet later finds them.
void save_characters(tvar& r, TBuiltinArgs& a) {
    const tvar& list = a.List(1);
    std::vector<TStoredCharacter> set;
    const tvar* items = list_items(list);
    for (int32_t i = 0; i < list.small; ++i)
        if (const tclovek* h = AsHuman(GetObjectByNumber(var_to_int(items[i])))) set.push_back(StoredCharacterOf(*h));
    set_var_bool(r, CampaignStore().StoreCharacters(kRunning, a.Str(2), set));
}

// The value comes first and the name second, the reverse of LoadVariable.
void save_variable(tvar& r, TBuiltinArgs& a) {
    set_var_bool(r, CampaignStore().StoreVariable(kRunning, a.Str(2), a.Value(1)));
}
void delete_characters(tvar& r, TBuiltinArgs& a) { set_var_bool(r, CampaignStore().DeleteCharacters(kRunning, a.Str(1))); }
void delete_variable(tvar& r, TBuiltinArgs& a) { set_var_bool(r, CampaignStore().DeleteVariable(kRunning, a.Str(1))); }

// --- The team selection ---

void character_selection(tvar& r, TBuiltinArgs& a) {
    TTeamSelection screen;
    screen.title = a.Str(1);
    screen.minimum = a.Int(2);
    screen.maximum = a.Int(3);
    // Classes are numbered 1 to 21, so index 0 goes unused. Until a script sets limits, a class
    // allows from 0 to 1000 people.
    for (int32_t c = 0; c < 22; ++c) screen.class_min[c] = 0, screen.class_max[c] = 1000;
    // Negative entries are switches that hold for the people after them. Starting from these
    // values, [-3, 12, -2, 15, -4, -5, 18] puts unit 12 in list 3 (A and B), unit 15 in list 4 (B
    // only) and unit 18 in list 5 (neither), the last with the third flag set. That flag travels
    // with the person and does not affect the choice of list.
    bool fa = true, fb = false, fc = false;
    const tvar& people = a.List(4);
    const tvar* items = list_items(people);
    for (int32_t i = 0; i < people.small; ++i) {
        const int32_t v = var_to_int(items[i]);
        switch (v) {
        case -1: fa = true; continue;
        case -2: fa = false; continue;
        case -3: fb = true; continue;
        case -4: fb = false; continue;
        case -5: fc = true; continue;
        case -6: fc = false; continue;
        default: break;
        }
        // Numbers that name no human are dropped, so every person on the screen was a human when
        // it was built.
        if (v < 1 || v > kMaxObjects || AsHuman(GetObjectByNumber(v)) == nullptr) continue;
        // Lists 3 (A and B), 2 (A only), 4 (B only), 5 (neither).
        const int32_t list = fa ? (fb ? 3 : 2) : (fb ? 4 : 5);
        // List numbers run from 2 to 5 and the array from 0 to 3, hence the offset.
        screen.lists[list - 2].push_back({v, static_cast<uint8_t>(fb), static_cast<uint8_t>(fc)});
    }
    const tvar& classes = a.List(5);
    const tvar* cs = list_items(classes);
    for (int32_t i = 0; i < classes.small; ++i) {
        // A class entry is a plain number or a list of class, minimum and maximum whose tail may
        // be missing. [3, 1, 4] enables class 3 with 1 to 4 people, [7, 2] sets a minimum of 2 and
        // keeps the maximum of 1000, and 5 enables class 5 with the default limits. An empty list
        // reads as class 0 and is skipped.
        if (cs[i].kind == vk_list) {
            const tvar* e = list_items(cs[i]);
            const int32_t n = cs[i].small;
            const int32_t c = n > 0 ? var_to_int(e[0]) : 0;
            if (c < 1 || c > 21) continue;
            screen.class_on[c] = true;
            if (n > 1) screen.class_min[c] = var_to_int(e[1]);
            if (n > 2) screen.class_max[c] = var_to_int(e[2]);
        } else if (const int32_t c = var_to_int(cs[i]); c >= 1 && c <= 21) {
            screen.class_on[c] = true;
        }
    }
    // A screen that closes at once keeps the people it was given as chosen.
    for (const auto& p : screen.lists[1]) screen.chosen.push_back(p.unit);
    // The chosen list must be filled before this call, because whatever it holds afterwards is the
    // script's result.
    ScriptPresentation().ShowTeamSelection(screen);
    tlocalvar out;
    set_var_empty_list(out);
    for (int32_t n : screen.chosen) list_append_int(out, n);
    // The people left out of the team lose a mission of their record.
    for (const auto* list : {&screen.lists[0], &screen.lists[3]})
        for (const auto& p : *list) {
            // Just the lists without flag B are examined here; people in lists 3 and 4 keep their
            // record whether chosen or not.
            bool chosen = false;
            for (int32_t n : screen.chosen) chosen = chosen || n == p.unit;
            tclovek* h = AsHuman(GetObjectByNumber(p.unit));
            if (!chosen && h != nullptr) h->last_mission = static_cast<uint8_t>(h->last_mission - 1);
        }
    move_var(r, out);
}

// --- The experience reward ---

constexpr int32_t kRewardLow[20] = {400,  500,  600,  800,  1000, 1200, 1500, 1900, 2400, 3000,
                                    3700, 4700, 5800, 7300, 9100, 4700, 5800, 7300, 9100, 4700};
constexpr int32_t kRewardHigh[20] = {700,  900,  1100, 1400,  1700,  2100,  2700, 3300,  4200,  5200,
                                     6500, 8100, 10200, 12700, 15900, 8100, 10200, 12700, 15900, 8100};

void reward_people(tvar&, TBuiltinArgs& a) {
    const int32_t mission = ScriptSession.mission_number;
    // The tables end at mission 20: a later mission rewards nothing.
    if (mission < 1 || mission > 20) return;
    TScriptGameState& s = ScriptGameState;
    // Stays on while the skill screen is open and experience is handed out. It is set after the
    // mission check, so the early return cannot leave it on.
    s.exclamations_off = true;
    // The number of medals is the length of the list, held to 0 to 3 so that the reward cannot
    // pass the high table. A variable that is not a list counts as none.
    int32_t g = s.gained_medals.kind == vk_list ? s.gained_medals.small : 0;
    g = g < 0 ? 0 : (g > 3 ? 3 : g);
    const int32_t lo = kRewardLow[mission - 1], hi = kRewardHigh[mission - 1];
    // Multiplying before dividing keeps the thirds: mission 3 with one medal gives 600 + 500 * 1 /
    // 3 = 766 points, whereas 1 / 3 on its own would be 0. The factor 30 turns points into the
    // internal unit, here 22980, and the text divides by it again to show 766.
    const int32_t e = (lo + (hi - lo) * g / 3) * 30;
    const std::string text = "You gained " + std::to_string(e / 30) +
                             " experience points for each of your characters. \n\nSelect a character and then select "
                             "skill you want to add experience to. Even if the skill does not increase (no yellow bar "
                             "appears), experience isn't lost; it makes next level-up closer. \nWhen you go through "
                             "all your characters, click OK.";
    const tvar& people = a.List(1);
    std::vector<int32_t> humans;
    const tvar* items = list_items(people);
    for (int32_t i = 0; i < people.small; ++i) {
        const int32_t n = var_to_int(items[i]);
        // Filtered before the screen opens, so that each person shown can receive the experience
        // afterwards.
        if (AsHuman(GetObjectByNumber(n)) != nullptr) humans.push_back(n);
    }
    const std::vector<int32_t> skills = ScriptPresentation().ShowSkillScreen(text, humans, e);
    for (size_t i = 0; i < humans.size(); ++i) {
        // The screen's answers are matched to people by position. If it returns fewer skills than
        // there are people, the rest get skill 0.
        const int32_t skill = i < skills.size() ? skills[i] : 0;
        GiveExperience(AsHuman(GetObjectByNumber(humans[i])), skill, e);
    }
    s.exclamations_off = false;
}

} // namespace

// Accepts 1 to 64 letters, digits, underscores and hyphens. Dots, slashes, colons and spaces fail,
// so "save_1" passes while "a.b" and "..\x" do not. The explicit ranges do not depend on the
// locale and also reject negative char values.
bool IsPlainCampaignName(const std::string& name) {
    if (name.empty() || name.size() > 64) return false;
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

// The quoted script names decide the binding, not the C++ names, which are often shorter:
// CreateOneCharacterFromSet runs create_one_from_set.
void RegisterCampaignBuiltins() {
    RegisterBuiltin(FindBuiltin("OpenCampaignFile"), open_campaign_file);
    RegisterBuiltin(FindBuiltin("SaveCampaignFile"), save_campaign_file);
    RegisterBuiltin(FindBuiltin("NewCharacter"), new_character);
    RegisterBuiltin(FindBuiltin("PrepareNewCharacter"), prepare_new_character);
    RegisterBuiltin(FindBuiltin("TestVariable"), test_variable);
    RegisterBuiltin(FindBuiltin("TestCharacters"), test_characters);
    RegisterBuiltin(FindBuiltin("CheckCharacterSet"), check_character_set);
    RegisterBuiltin(FindBuiltin("LoadVariable"), load_variable);
    RegisterBuiltin(FindBuiltin("CreateCharacterSet"), create_character_set);
    RegisterBuiltin(FindBuiltin("CreateOneCharacterFromSet"), create_one_from_set);
    RegisterBuiltin(FindBuiltin("CreateOneCharacterFromSetWithClass"), create_one_from_set_with_class);
    RegisterBuiltin(FindBuiltin("CreateCharacter"), create_character);
    RegisterBuiltin(FindBuiltin("CreateCharacterWithClass"), create_character_with_class);
    RegisterBuiltin(FindBuiltin("PrepareOneCharacterFromSet"), prepare_one_from_set);
    RegisterBuiltin(FindBuiltin("PrepareCharacter"), prepare_character);
    RegisterBuiltin(FindBuiltin("SaveCharacters"), save_characters);
    RegisterBuiltin(FindBuiltin("SaveVariable"), save_variable);
    RegisterBuiltin(FindBuiltin("DeleteCharacters"), delete_characters);
    RegisterBuiltin(FindBuiltin("DeleteVariable"), delete_variable);
    RegisterBuiltin(FindBuiltin("CharacterSelection"), character_selection);
    RegisterBuiltin(FindBuiltin("RewardPeople"), reward_people);
}

} // namespace korv
