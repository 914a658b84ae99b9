#pragma once
// A campaign's definition: the missions of one side, numbered 1..30, with
// the missions that may follow each (one, one of several by a question, or
// one chosen later by a script), read from Campaigns\<side>\missions.dat.
#include <cstdint>
#include <string>

#include "core/textfile.h"
#include "session/game_start.h" // CampaignSide, the side of the loaded campaign

namespace korv::session {

constexpr int32_t kCampaignMissions = 30;

struct TCampaignTableEntry {
    std::u16string name;
    std::string map;          // the mission folder name ("02a")
    int32_t sub_campaign = 0;
    int32_t previous = 0;
    int32_t follow_count = 0; // 0: the campaign ends here
    std::string question;
    int32_t follow[5] = {};   // 1..4
    std::string answers[4];   // 1..3
    uint8_t video = 0;
    uint8_t email = 0;
    std::string video_name;
    uint8_t has_question = 0;
};

struct tcampaign {
    std::u16string name;
    TCampaignTableEntry missions[kCampaignMissions + 1]; // entry 0 is never filled
};

extern tcampaign Campaign;

// Reads a definition into c (emptied first). Tokens before CAMPAIGN are
// skipped; reading stops at END_OF_CAMPAIGN or the end of the text. A
// mission number outside 0..30, more than 3 answers or more than 3 NEXTM
// missions raise a clear error.
void ReadCampaignTable(TUniSoubor& u, tcampaign& c);
// The side's definition (in the chosen language when a pak holds one) into
// Campaign; then, with a profile selected, the scan of its saves.
void LoadCampaignDefinition(const std::string& side);

} // namespace korv::session
