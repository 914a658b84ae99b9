/*
 * Parses a mission's description word by word into one shared mission context and hands the map to
 * the load hooks as soon as its keyword is met. Outside multiplayer the mission's archive is
 * linked first, since the description itself may lie in it. Texts and hints follow after the last
 * keyword, because their file names depend on the campaign numbers. An error on the way leaves the
 * context partly filled.
 */
#include "session/mission_description.h"

#include <cstdio>

#include "core/cp1252.h"
#include "core/datafile.h"
#include "core/textfile.h"
#include "core/widestr.h"
#include "platform/error.h"
#include "world/objects/worldlinks.h"
#include "world/sides/sides.h"

namespace korv::session {

namespace {

TMissionContext mission;
TMissionLoadHooks default_hooks;
TMissionLoadHooks* hooks = &default_hooks;

constexpr const char* kCampaignNames[5] = {"Mp", "Am", "Ar", "Ru", "Ap"};

// The end of the file is shown as an empty name between the quotes of the message.
std::string Shown(const std::string& token) { return IsEndMark(token) ? std::string() : token; }

[[noreturn]] void Expected(const char* what, const std::string& token, int32_t line) {
    throw Error(std::string("DESCRIPTION: ") + what + " expected but '" + Shown(token) + "' found at " +
                std::to_string(line));
}

// A token of the description, with the line it stands on.
struct TReader {
    tsoubor f;
    std::string token;
    int32_t line = 1;
    // The returned reference is to the reader's own token, which the next call overwrites; a
    // caller that reads on must copy it first.
    const std::string& Next() {
        // The blanks before the token first, so that the line is its own.
        while (f.ch == ' ') TextFileNextChar(f, true);
        line = f.line;
        token = ReadToken(f);
        return token;
    }
};

// A file name of the description: a plain name of the mission folder.
const std::string& PlainName(TReader& r) {
    // Refuses the end of the file, "." and "..", and names with a path separator, a colon or a
    // control character: "map.txt" passes, "..\map.txt" does not.
    const std::string& name = r.Next();
    bool plain = !IsEndMark(name) && !name.empty() && name != "." && name != "..";
    // Read as unsigned bytes, so that accented letters from 128 up do not turn negative and count
    // as control characters.
    for (unsigned char c : name)
        if (c < 32 || c == '\\' || c == '/' || c == ':') plain = false;
    if (!plain) Expected("plain file name", name, r.line);
    return name;
}

int32_t NextInt(TReader& r) {
    if (IsEndMark(r.Next())) Expected("END_OF_MISSION", r.token, r.line);
    return TokenToInt(r.token);
}

// Pairs of ENABLED or DISABLED and a name up to END_OF_SOURCE_CODES;
// with_sign puts "+" or "-" before each name.
void ReadSourceCodes(TReader& r, std::vector<std::string>& list, bool with_sign) {
    for (;;) {
        // Copied, because reading the name replaces the token. "ENABLED main" gives "+main" and
        // "DISABLED main" gives "-main"; without signs both give "main", so a disabled entry is
        // listed like an enabled one.
        const std::string word = r.Next();
        if (word == "END_OF_SOURCE_CODES") return;
        if (word != "ENABLED" && word != "DISABLED") Expected("END_OF_SOURCE_CODES", word, r.line);
        const std::string name = r.Next();
        if (IsEndMark(name)) Expected("END_OF_SOURCE_CODES", name, r.line);
        list.push_back(with_sign ? (word == "ENABLED" ? "+" : "-") + name : name);
    }
}

void ReadSourcesFile(const std::string& name, std::vector<std::string>& list, bool with_sign) {
    // A second reader keeps the position and line of the description intact, and name may refer to
    // the outer reader's token. A file that does not begin with SOURCE_CODES adds nothing to the
    // list.
    TReader r;
    TextFileOpen(r.f, mission.folder + name);
    if (r.Next() == "SOURCE_CODES") ReadSourceCodes(r, list, with_sign);
    TextFileClose(r.f);
}

void LoadLines(TUnicodeStringList& list, const std::string& name) {
    list.LoadFromFile(name);
    // Trailing blanks go, so that a key line such as "| id" can be looked up by its text.
    for (int32_t i = 0; i < list.Count(); ++i) list.Put(i, TrimRightW(list.Get(i)));
}

void LoadMissionTexts() {
    mission.texts.Clear();
    std::string name;
    // Campaign 1, mission 5 looks for "Campaigns\Am\Txt05.wri" in its localized form. When the
    // first choice is missing the mission folder's "texts.txt" is tried, and without that the list
    // stays empty.
    if (mission.campaign != 0) {
        char number[16];
        std::snprintf(number, sizeof number, "%02d", mission.mission);
        name = LocalizeDataName(std::string("Campaigns\\") + CampaignName(mission.campaign) + "\\Txt" + number + ".wri");
    } else {
        name = mission.folder + "Texts.txt";
    }
    if (DataFileExists(name))
        LoadLines(mission.texts, name);
    else if (DataFileExists(mission.folder + "texts.txt"))
        LoadLines(mission.texts, mission.folder + "texts.txt");
}

std::string BinaryMapName(const std::string& name) {
    const size_t dot = name.rfind('.');
    // Just a three-character extension is replaced: "map.txt" becomes "map.bin", while "map.data"
    // becomes "map.data.bin".
    if (dot != std::string::npos && name.size() - dot == 4) return name.substr(0, dot) + ".bin";
    return name + ".bin";
}

} // namespace

TMissionContext& CurrentMission() { return mission; }

const char* CampaignName(int32_t number) { return number >= 0 && number <= 4 ? kCampaignNames[number] : ""; }

void SetMissionLoadHooks(TMissionLoadHooks* h) { hooks = h != nullptr ? h : &default_hooks; }
TMissionLoadHooks& MissionLoadHooks() { return *hooks; }

std::string MissionPakName(const std::string& name) {
    // For example "_Am\Am05_cont" becomes "am\am05_cont", then "amam05_cont" and at last "amam05".
    std::string pak = AsciiLower(name);
    size_t lead = 0;
    while (lead < pak.size() && pak[lead] == '_') ++lead;
    pak.erase(0, lead);
    if (const size_t slash = pak.find('\\'); slash != std::string::npos) pak.erase(slash, 1);
    if (const size_t cont = pak.find("_cont"); cont != std::string::npos) pak.erase(cont, 5);
    return pak;
}

void ReadMissionDescription(const std::string& name, bool withMap) {
    mission.name = name;
    mission.folder = "Missions\\" + name + "\\";
    // The old name is dropped without unlinking, so EndGame must have released the previous
    // mission's pak before a new description is read.
    mission.pak_name.clear();
    const std::string pak = MissionPakName(name);
    // A mission that is nowhere is named as a mission, not by the archive it might have come in.
    const auto missing = [&] {
        return Error("The mission " + name + " does not exist: the game data hold no " + mission.folder +
                     "description.txt and there is no archive " + pak + ".KVP");
    };
    if (MultiplayerGame == 0) {
        // Asked before linking, since the pak may bring the description with it. The answer also
        // decides below whether a failed link is reported as a missing mission or passed on
        // unchanged.
        const bool described = DataFileExists(mission.folder + "description.txt");
        try {
            // The name is kept only after a successful link, because EndGame unlinks whatever
            // stands in pak_name.
            if (hooks->LinkMissionPak(pak, described)) mission.pak_name = pak;
        } catch (const Error&) {
            if (!described) throw missing();
            throw;
        }
    }
    mission.sources.clear();
    mission.libraries.clear();
    mission.non_campaign = true;
    mission.campaign = mission.mission = 0;
    // The world's experience rules take the mission's number and campaign
    // as the keyword gives them: the map's people made before it count none.
    MissionNumber = 0;
    MissionOfCampaign = false;
    mission.author.clear();
    mission.input_name.clear();
    mission.output_name.clear();
    mission.input_output = false;

    TReader r;
    TextFileOpen(r.f, mission.folder + "description.txt");
    // A missing file and an empty one both show the end mark at once, so the existence test below
    // tells them apart.
    if (IsEndMark(r.Next())) {
        TextFileClose(r.f);
        if (!DataFileExists(mission.folder + "description.txt")) throw missing();
        throw Error(mission.folder + "description.txt is empty or doesn`t exist");
    }
    try {
        // The first token was read by the test above; from then on the loop header fetches the
        // next keyword, also after a continue. A file that stops without END_OF_MISSION falls
        // through to the last branch and fails there.
        for (;; r.Next()) {
            const std::string word = r.token;
            if (word == "END_OF_MISSION") break;
            if (word == "MISSION" || word == "UNCOMPILED") continue;
            if (word == "MAP") {
                // The name is read even when the map is not wanted, or it would be taken for the
                // next keyword.
                const std::string file = PlainName(r);
                if (!withMap) continue;
                const std::string binary = BinaryMapName(file);
                if (DataFileExists(mission.folder + binary))
                    hooks->ReadMap(mission.folder, binary, true);
                else
                    hooks->ReadMap(mission.folder, file, false);
            } else if (word == "TEXTS") {
                mission.texts_name = PlainName(r);
                mission.texts.Clear();
            } else if (word == "SOURCES") {
                ReadSourcesFile(PlainName(r), mission.sources, true);
            } else if (word == "LIBARYSOURCES") {
                ReadSourcesFile(PlainName(r), mission.libraries, false);
            } else if (word == "COMPILED") {
                // The one argument is read past and not kept.
                if (IsEndMark(r.Next())) Expected("END_OF_MISSION", r.token, r.line);
            } else if (word == "SOURCE_CODES") {
                ReadSourceCodes(r, mission.sources, true);
            } else if (word == "CAMPAIGN") {
                mission.campaign = NextInt(r);
                mission.mission = NextInt(r);
                // "CAMPAIGN 1 5" makes a campaign mission. "CAMPAIGN 0 7" stays outside the
                // campaigns although its mission number is 7.
                mission.non_campaign = mission.campaign == 0;
                MissionNumber = mission.mission;
                MissionOfCampaign = !mission.non_campaign;
            } else if (word == "AUTOR") {
                if (IsEndMark(r.Next())) Expected("END_OF_MISSION", r.token, r.line);
                mission.author = r.token;
            } else if (word == "ENABLED_INPUT_OUTPUT" || word == "DISABLED_INPUT_OUTPUT") {
                // Both names must be present for either keyword, input first; the keyword alone
                // decides whether input_output is set.
                mission.input_name = PlainName(r);
                mission.output_name = PlainName(r);
                mission.input_output = word == "ENABLED_INPUT_OUTPUT";
            } else {
                Expected("END_OF_MISSION", word, r.line);
            }
        }
    } catch (...) {
        TextFileClose(r.f);
        throw;
    }
    TextFileClose(r.f);
    // The mission's nation: its interface, its debriefing chapters, its texts.
    CampaignNation = static_cast<uint8_t>(mission.campaign >= 0 && mission.campaign <= 255 ? mission.campaign : 0);
    // Must wait for the end of the loop, as CAMPAIGN may stand after TEXTS or be absent.
    LoadMissionTexts();
    // The hints are shared by the missions and not tied to a campaign; without the file the list
    // is empty.
    mission.hints.Clear();
    const std::string hints = LocalizeDataName("Campaigns\\hints.wri");
    if (DataFileExists(hints)) LoadLines(mission.hints, hints);
    hooks->LoadEnvSounds("Am05cont");
}

} // namespace korv::session
