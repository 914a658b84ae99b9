#pragma once
// The campaign store: what the missions of a campaign hand on to the later
// ones. Two slots (0 the running campaign, read before a mission and written
// after a victory; 1 the campaign's start definitions from Start.txt, never
// written), each with named script values and named sets of stored humans.
// Names compare without regard to case; a name given twice in one file keeps
// its first entry.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/textfile.h"
#include "script/value.h"

namespace korv {
struct tclovek;
struct TXichtPortret;
}

namespace korv::session {

// A stored portrait as the campaign text holds it (the block that begins
// with PORTRET). The face generator gives the real form; without it a block
// read from a file is kept as its tokens and written back unchanged.
class TPortraitBlock {
public:
    virtual ~TPortraitBlock() = default;
    // Writes the whole block, PORTRET line included.
    virtual void Save(tsoubor& f) const = 0;
    virtual std::unique_ptr<TPortraitBlock> Clone() const = 0;
    // The portrait record a new human takes; none when the block names a
    // face type the game does not have or does not read as a portrait.
    virtual std::shared_ptr<const TXichtPortret> MakePortrait() const = 0;
};
// A block holding a copy of the portrait record.
std::unique_ptr<TPortraitBlock> PortraitBlockOf(const TXichtPortret& p);

// How the store reads and freezes portraits; tests put fixed faces in.
class TCampaignPortraitHooks {
public:
    virtual ~TCampaignPortraitHooks() = default;
    // Reads a block whose PORTRET keyword was just read: its tokens, written
    // back unchanged, the portrait record made from them at a creation.
    virtual std::unique_ptr<TPortraitBlock> ReadPortrait(tsoubor& f);
    // A copy of the human's current portrait record, a random face frozen
    // into a fixed one; none when the human has no portrait.
    virtual std::unique_ptr<TPortraitBlock> FreezePortrait(const tclovek& h);
};
void SetCampaignPortraitHooks(TCampaignPortraitHooks* hooks); // null: the store's own
TCampaignPortraitHooks& CampaignPortraitHooks();

// A portrait block kept as the tokens of its lines.
class TPortraitTokens : public TPortraitBlock {
public:
    std::vector<std::vector<std::string>> lines; // the lines between PORTRET and END_OF_PORTRET
    void Save(tsoubor& f) const override;
    std::unique_ptr<TPortraitBlock> Clone() const override;
    std::shared_ptr<const TXichtPortret> MakePortrait() const override;
};
// Reads the token form up to END_OF_PORTRET (or the end of the file).
std::unique_ptr<TPortraitTokens> ReadPortraitTokens(tsoubor& f);

// One stored human.
struct tcharacterlist {
    uint8_t defined = 1; // 0: a DEAD entry
    int16_t reserved_number = 0;
    uint8_t reserved_flag = 0;
    uint8_t direction = 0;
    int32_t side = 1;
    uint8_t nation = 0;
    int32_t life = 1000;
    std::string name;
    uint8_t sex = 0;
    uint8_t class_ = 0;
    uint8_t value1 = 0;  // character value 1
    uint8_t face_kind = 0; // 0 random face, 1 gallery face, 2 stored portrait
    std::string gallery_name;
    int32_t gallery_number = 0;
    std::unique_ptr<TPortraitBlock> portrait;
    int32_t random_seed = 0;
    int32_t attr[2] = {};
    int32_t skill[4] = {};
    int32_t experience[4] = {};
    uint8_t creation_flag = 1;
    int32_t last_mission = 0;
    int32_t value2 = 0;  // character value 2
    char letter = ' ';
    uint8_t voice = 0;

    tcharacterlist() = default;
    tcharacterlist(const tcharacterlist& o);
    tcharacterlist& operator=(const tcharacterlist& o);
    tcharacterlist(tcharacterlist&&) = default;
    tcharacterlist& operator=(tcharacterlist&&) = default;
};

// Names without regard to the case of ASCII letters.
struct TCaseLess {
    bool operator()(const std::string& a, const std::string& b) const;
};

struct TCampaignSlot {
    std::map<std::string, tvar, TCaseLess> variables;
    std::map<std::string, std::vector<tcharacterlist>, TCaseLess> characters;

    TCampaignSlot() = default;
    TCampaignSlot(const TCampaignSlot&) = delete;
    TCampaignSlot& operator=(const TCampaignSlot&) = delete;
    TCampaignSlot(TCampaignSlot&&) = default;
    TCampaignSlot& operator=(TCampaignSlot&&);
    ~TCampaignSlot();
    void Clear();
};

constexpr int32_t kCampaignSlots = 2;
// Lists read from a store text may nest this deep, no deeper.
constexpr int32_t kMaxStoredListDepth = 1000;

// The program's store; both slots start empty.
TCampaignSlot& CampaignSlot(int32_t slot); // raises for a slot other than 0 or 1

void ClearCampaignStore(int32_t slot);
bool StoreCampaignVariable(const std::string& name, const tvar& value, int32_t slot);
bool LoadCampaignVariable(const std::string& name, tvar& out, int32_t slot);
bool HasCampaignVariable(const std::string& name, int32_t slot);
bool DeleteCampaignVariable(const std::string& name, int32_t slot);
// The living humans among the unit numbers, in list order; an empty result
// still makes the set.
bool StoreCampaignCharacters(const std::string& name, const std::vector<int32_t>& units, int32_t slot);
// Puts a set of records under the name; true when the name existed.
bool PutCampaignCharacters(const std::string& name, std::vector<tcharacterlist> set, int32_t slot);
bool HasCampaignCharacters(const std::string& name, int32_t slot);
bool DeleteCampaignCharacters(const std::string& name, int32_t slot);
// The records of the set that are not DEAD (0 for an unknown set).
int32_t CountCampaignCharacters(const std::string& name, int32_t slot);
// Record k (1-based, DEAD records counted; k below 1 gives the first).
const tcharacterlist* GetCampaignCharacter(const std::string& name, int32_t k, int32_t slot);
// The stored record of a living human (a random face frozen into a portrait).
tcharacterlist CharacterRecordOf(const tclovek& h);

// The text form. Reading stops at "END" or the end of the text; a damaged
// number raises the reader's error.
void WriteCampaignText(tsoubor& f, const TCampaignSlot& slot);
void ReadCampaignText(tsoubor& f, TCampaignSlot& slot);
// The real's text in the store: the shortest digits that read back to the
// same double, always with a point.
std::string StoredRealText(double d);

} // namespace korv::session
