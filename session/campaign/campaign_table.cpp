// Reading missions.dat.
#include "session/campaign/campaign_table.h"

#include "core/datafile.h"
#include "platform/codepage.h"
#include "platform/error.h"
#include "session/campaign/campaign_tree.h"
#include "world/sides/sides.h"

namespace korv::session {

// Turns the token text of a missions.dat into the table of missions and their successors. The
// reader keeps one current entry: MISSION selects it, and the keywords after it fill that entry
// until the next MISSION. Loading sets the side first and fills the table before it scans the
// saves, because the scan picks files by the side and builds their names from the mission folder
// names in the table.
tcampaign Campaign;

namespace {

const std::string kWhere = "Campaign definition: ";

std::string Ansi(const std::u16string& t) { return platform::Utf16ToCp1252(t); }

// The length test at the end refuses a longer token, so "NEXTQ" does not pass for NEXT.
bool Is(const std::u16string& t, const char* word) {
    size_t i = 0;
    for (; word[i] != 0; ++i)
        if (i >= t.size() || t[i] != static_cast<char16_t>(static_cast<unsigned char>(word[i]))) return false;
    return i == t.size();
}

// A number; 0 once the text has ended (the reader then stops at the next token).
int32_t Int(TUniSoubor& u) {
    const std::u16string t = ReadUniToken(u);
    return IsEndMark(t) ? 0 : TokenToInt(Ansi(t));
}

// A count of answers or missions: 0..3.
int32_t Count(TUniSoubor& u, const char* what) {
    const int32_t n = Int(u);
    // Three is the most the entry can hold: answers ends at index 3, and NEXTM shifts its missions
    // to follow[2] to follow[4].
    if (n < 0 || n > 3) throw Error(kWhere + std::to_string(n) + " " + what + ", at most 3");
    return n;
}

} // namespace

void ReadCampaignTable(TUniSoubor& u, tcampaign& c) {
    c = tcampaign{};
    for (;;) {
        const std::u16string t = ReadUniToken(u);
        if (IsEndMark(t)) return;
        if (Is(t, "CAMPAIGN")) break;
    }
    c.name = ReadUniToken(u);
    if (IsEndMark(c.name)) {
        c.name.clear();
        return;
    }
    // Keywords that come before the first MISSION fill entry 1.
    TCampaignTableEntry* m = &c.missions[1];
    for (;;) {
        const std::u16string t = ReadUniToken(u);
        if (IsEndMark(t) || Is(t, "END_OF_CAMPAIGN")) return;
        if (Is(t, "MISSION")) {
            const int32_t n = Int(u);
            if (n < 0 || n > kCampaignMissions)
                throw Error(kWhere + "mission number " + std::to_string(n) + " is outside 0..30");
            m = &c.missions[n];
            m->video = m->email = m->has_question = 0;
            m->video_name.clear();
            const std::string title = "Mission " + std::to_string(n);
            m->name.assign(title.begin(), title.end());
        } else if (Is(t, "NAME")) {
            m->name = ReadUniToken(u);
        } else if (Is(t, "MAP")) {
            m->map = Ansi(ReadUniToken(u));
        } else if (Is(t, "PREV")) {
            m->previous = Int(u);
        } else if (Is(t, "SUBCAMP")) {
            m->sub_campaign = Int(u);
        } else if (Is(t, "NEXT")) {
            m->follow_count = 1;
            m->follow[1] = Int(u);
        } else if (Is(t, "FINISH")) {
            m->follow_count = 0;
        } else if (Is(t, "NEXTQ")) {
            m->has_question = 1;
            m->question = Ansi(ReadUniToken(u));
            const int32_t n = Count(u, "answers to a question");
            m->follow_count = n;
            for (int32_t i = 1; i <= n; ++i) {
                m->answers[i] = Ansi(ReadUniToken(u));
                m->follow[i] = Int(u);
            }
        } else if (Is(t, "NEXTM")) {
            const int32_t n = Count(u, "missions after NEXTM");
            for (int32_t i = 1; i <= n; ++i) m->follow[i + 1] = Int(u);
            // The first listed mission doubles as the plain successor: "NEXTM 2 5 7" gives
            // follow[2] = 5, follow[3] = 7, follow[1] = 5 and a count of 1.
            m->follow[1] = m->follow[2];
            m->follow_count = 1;
        } else if (Is(t, "VIDEO")) {
            m->video = Int(u) == 1 ? 1 : 0;
        } else if (Is(t, "EMAIL")) {
            m->email = Int(u) == 1 ? 1 : 0;
        } else if (Is(t, "VIDEONAME")) {
            m->video_name = Ansi(ReadUniToken(u));
        }
    }
}

void LoadCampaignDefinition(const std::string& side) {
    CampaignSide = side;
    TUniSoubor u;
    UniFileOpen(u, LocalizeDataName("Campaigns\\" + side + "\\missions.dat"));
    // The file is closed on both ways out, and an error goes on to the caller with Campaign filled
    // only up to the damaged place.
    try {
        ReadCampaignTable(u, Campaign);
    } catch (...) {
        UniFileClose(u);
        throw;
    }
    UniFileClose(u);
    if (!GetProfileName().empty()) ScanCampaignSaves();
}

} // namespace korv::session
