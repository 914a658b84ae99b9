#pragma once
// The campaign store as the mission built-ins see it: named character sets
// and named variables in two slots (0 the running campaign, 1 its start
// definitions). The game session keeps the real store and installs it; an
// in-memory store serves tests and tools, and with nothing installed the
// store is empty and refuses every change.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "script/value.h"

namespace korv {

struct tclovek;
struct TXichtPortret;

// One stored human: what a later mission's creation record takes from it.
struct TStoredCharacter {
    bool defined = true; // false: a dead entry: counted by position, never created
    int32_t unit = 0;    // the object it was taken from, 0 when none
    std::string name;
    uint8_t nation = 1, sex = 1, class_ = 1, importance = 0;
    uint8_t gallery = 0;
    std::string gallery_name;
    int32_t face = 0, face_seed = 0;
    int32_t attr[2] = {};
    int32_t base_skill[4] = {};
    int32_t skill_values[4] = {};
    uint8_t experience_given = 0;
    uint8_t last_mission = 0;
    int32_t aggressivity = 0;
    char letter = 0;
    uint8_t voice = 0;
    // The stored face (gallery 2): every creation gets a copy of it.
    std::shared_ptr<const TXichtPortret> portrait;
};

// The human as a later mission takes it: a random face frozen into a copy of
// its portrait.
TStoredCharacter StoredCharacterOf(const tclovek& h);

class TCampaignStore {
public:
    virtual ~TCampaignStore() = default;
    virtual bool HasVariable(int32_t /*slot*/, const std::string& /*name*/) { return false; }
    virtual bool HasCharacters(int32_t /*slot*/, const std::string& /*name*/) { return false; }
    // The living characters of a set.
    virtual int32_t CountCharacters(int32_t /*slot*/, const std::string& /*name*/) { return 0; }
    // Character k (1-based, dead entries counted).
    virtual bool GetCharacter(int32_t /*slot*/, const std::string& /*name*/, int32_t /*k*/, TStoredCharacter& /*out*/) {
        return false;
    }
    virtual bool GetVariable(int32_t /*slot*/, const std::string& /*name*/, tvar& /*out*/) { return false; }
    virtual bool StoreCharacters(int32_t /*slot*/, const std::string& /*name*/,
                                 const std::vector<TStoredCharacter>& /*set*/) {
        return false;
    }
    virtual bool StoreVariable(int32_t /*slot*/, const std::string& /*name*/, const tvar& /*value*/) { return false; }
    virtual bool DeleteCharacters(int32_t /*slot*/, const std::string& /*name*/) { return false; }
    virtual bool DeleteVariable(int32_t /*slot*/, const std::string& /*name*/) { return false; }
    // Writes slot 0 as a campaign file at the game-folder path; false with
    // the file and the reason in why when it could not be written.
    virtual bool WriteCampaignFile(const std::string& /*path*/, std::string* /*why*/ = nullptr) { return false; }
};
void SetCampaignStore(TCampaignStore* store); // null: the empty store
TCampaignStore& CampaignStore();

// A store held in memory; names compare without regard to case.
class TMemoryCampaignStore : public TCampaignStore {
public:
    ~TMemoryCampaignStore() override;
    bool HasVariable(int32_t slot, const std::string& name) override;
    bool HasCharacters(int32_t slot, const std::string& name) override;
    int32_t CountCharacters(int32_t slot, const std::string& name) override;
    bool GetCharacter(int32_t slot, const std::string& name, int32_t k, TStoredCharacter& out) override;
    bool GetVariable(int32_t slot, const std::string& name, tvar& out) override;
    bool StoreCharacters(int32_t slot, const std::string& name, const std::vector<TStoredCharacter>& set) override;
    bool StoreVariable(int32_t slot, const std::string& name, const tvar& value) override;
    bool DeleteCharacters(int32_t slot, const std::string& name) override;
    bool DeleteVariable(int32_t slot, const std::string& name) override;
    bool WriteCampaignFile(const std::string& path, std::string* why = nullptr) override;

    std::vector<std::string> written; // the paths of the campaign files written

private:
    static std::string Key(int32_t slot, const std::string& name);
    std::map<std::string, std::vector<TStoredCharacter>> sets_;
    std::map<std::string, tvar> variables_;
};

} // namespace korv
