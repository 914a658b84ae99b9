/*
 * Turns a start kind into one run of steps on two partners, the screen behind screen_ and the
 * session behind Session(). StartGame picks the method for the kind, and that method shows the
 * loading texts, calls BeginSession, runs the session's start and last has the screen select its
 * interface. For saved games the description is read before BeginSession, so a damaged one stops
 * the start before the screen is reset. Such failures travel as an Error whose text begins with
 * kSaveCorrupted, which StartGame turns into a notice and a false result.
 */
#include "gameui/game_start.h"

#include <optional>
#include <string_view>

#include "core/datafile.h"
#include "core/lang.h"
#include "core/textfile.h"
#include "gameui/interface_kind.h"
#include "gameui/session_link.h"
#include "platform/codepage.h"
#include "platform/error.h"
#include "session/saves/load_game.h"
#include "session/saves/save_description.h"
#include "script/session_info.h"
#include "world/sides/sides.h"

namespace korv::gameui {

namespace {
using session::kSaveCorrupted;
// The start kind of a saved game.
constexpr int32_t kStartSaved = 3;
constexpr const char* kHeadersFile = "Campaigns\\Headers.wri";
constexpr const char* kQuickSave = "___tmp";
constexpr int32_t kPhaseStart = 0, kPhaseFirstGame = 420;

// A missing headers file gives an empty list, not an error, so the mission still starts, with its
// name, place and briefing blank.
std::vector<std::u16string> DataHeaderLines() {
    std::vector<std::u16string> lines;
    const std::string name = LocalizeDataName(kHeadersFile);
    if (!DataFileExists(name)) return lines;
    TUnicodeStringList list;
    list.LoadFromFile(name);
    for (int32_t i = 0; i < list.Count(); ++i) lines.push_back(list.Get(i));
    return lines;
}
} // namespace

TSaveHeader ParseSaveHeader(const std::vector<uint8_t>& description) {
    tsoubor f;
    TextFileOpenBytes(f, description, "description.txt");
    const session::TSaveDescription d = session::ReadSaveDescription(f);
    TextFileClose(f);
    // ReadSaveHeader compares this bare text for equality to tell a cut description from other
    // read errors, so nothing may be added to it here.
    if (!d.complete) throw Error(kSaveCorrupted);
    TSaveHeader h;
    // Without a campaign both strings stay empty, and ReadSaveHeader takes the empty side as the
    // sign to skip the campaign lookup.
    if (d.campaign) {
        h.campaign_side = d.campaign_side;
        h.campaign_save = d.campaign_save;
    }
    h.answer = d.answer;
    h.continuation = d.mission.find("_cont") != std::string::npos;
    return h;
}

// The key must equal a whole line, and the first match wins. The old texts are cleared first, so a
// missing key cannot leave another mission's briefing; texts.picture is not touched.
void FindHeaderTexts(const std::vector<std::u16string>& lines, const std::u16string& key, TLoadingTexts& texts) {
    texts.name.clear(), texts.place.clear(), texts.briefing.clear();
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i] != key) continue;
        // Lines past the end read as empty. With 14 lines and the key at index 10, the name comes
        // from 11 and the briefing from 13, while the place at 15 is empty.
        const auto at = [&](size_t k) { return i + k < lines.size() ? lines[i + k] : std::u16string(); };
        texts.name = at(1), texts.briefing = at(3), texts.place = at(5);
        return;
    }
}

bool TGameStarter::StartGame(int32_t kind, const std::string& name) {
    // Every game but the one the lobby starts is a single-player game: what
    // a multiplayer game before it left is cleared.
    if (kind != 1) {
        MultiplayerGame = 0;
        GamePlayers.clear();
        ScriptMultiGame = TScriptMultiGame{};
    }
    // The catch compares only the start of the message, because ReadSaveHeader appends the save's
    // name and the cause. An unknown kind falls through the switch and still returns true.
    try {
        switch (kind) {
        case 0: StartCampaignMission(name); break;
        case 1: StartMultiplayerGame(); break;
        case 2: ContinueCampaign(name, 0); break;
        case 3: LoadSavedGame(name); break;
        case 4: RestartMission(); break;
        case 5: ReloadTempSave(); break;
        default: break;
        }
    } catch (const Error& e) {
        // A damaged save is told and the game goes back; other faults go on up.
        if (std::string_view(e.what()).substr(0, std::string_view(kSaveCorrupted).size()) != kSaveCorrupted) throw;
        screen_.Notice(platform::Cp1252ToUtf16(e.what()));
        return false;
    }
    return true;
}

void TGameStarter::RestartGame(int32_t kind, const std::string& name) {
    // A save that cannot be loaded is told before the running game ends, so
    // that the game goes on untouched.
    if (kind == kStartSaved) {
        std::string why;
        if (!Session().CheckSavedGame(name, why)) {
            screen_.Notice(platform::Cp1252ToUtf16(why));
            return;
        }
    }
    // From here the old game is gone, so a refused start cannot resume it and has to go back
    // through GameReturn.
    Session().EndGame();
    if (!StartGame(kind, name)) Session().GameReturn();
}

void TGameStarter::StartCampaignMission(const std::string& mission) {
    TSessionLink& s = Session();
    if (s.CampaignInputActive())
        PrepareMission(s.FindCampaignSave(s.CampaignInputFile() + ".txt"), s.CurrentAnswer(), true);
    else
        ShowLoadingPlain();
    BeginSession();
    s.StartMission(mission);
    screen_.SelectInterface();
}

void TGameStarter::StartMultiplayerGame() {
    TSessionLink& s = Session();
    ShowMultiplayerLoading(s.MultiplayerMapName());
    BeginSession();
    // This must follow BeginSession, which sets the flag to false on each start.
    MultiplayerStarted = true;
    s.StartMultiplayerMission();
    screen_.SelectInterface();
}

void TGameStarter::ContinueCampaign(const std::string& save, uint8_t flag) {
    TSessionLink& s = Session();
    // An answer of 0 is replaced by 1 only inside PrepareMission, for the loading texts; the
    // session below gets CampaignAnswer unchanged.
    PrepareMission(s.FindCampaignSave(save), CampaignAnswer, false);
    BeginSession();
    s.StartCampaignMission(save, CampaignAnswer, flag);
    screen_.SelectInterface();
}

void TGameStarter::LoadSavedGame(const std::string& name) {
    ReadSaveHeader(name);
    BeginSession();
    Session().LoadSavedGame(name);
    screen_.SelectInterface();
}

void TGameStarter::RestartMission() {
    TSessionLink& s = Session();
    // A negative save means there is no campaign mission to look up, so the loading screen gets
    // empty texts.
    if (const int32_t save = s.CurrentCampaignSave(); save >= 0)
        PrepareMission(save, s.CurrentAnswer(), false);
    else
        ShowLoadingPlain();
    BeginSession();
    s.RestartMission();
    screen_.SelectInterface();
}

void TGameStarter::ReloadTempSave() {
    ReadSaveHeader(kQuickSave);
    BeginSession();
    Session().RestartFromQuickSave();
    screen_.SelectInterface();
}

void TGameStarter::PrepareMission(int32_t save, int32_t answer, bool continuation) {
    TSessionLink& s = Session();
    if (answer == 0) answer = 1;
    // A negative save falls back to mission "01". With side "Am" that gives picture "Am01" and key
    // "__Am\01"; a continuation adds "_cont" to both.
    const std::string id = save >= 0 ? s.CampaignSaveMissionId(save, answer) : "01";
    const std::string side = s.CampaignSideName();
    TLoadingTexts texts;
    texts.picture = side + id;
    std::string key = "__" + side + "\\" + id;
    if (continuation) texts.picture += "_cont", key += "_cont";
    FindHeaderTexts(LoadHeaderLines ? LoadHeaderLines() : DataHeaderLines(), platform::Cp1252ToUtf16(key), texts);
    if (const int32_t kind = KindOfPictureName(texts.picture); kind > 0) screen_.PreselectInterfaceKind(kind);
    screen_.ShowLoading(texts);
}

void TGameStarter::ReadSaveHeader(const std::string& name) {
    TSessionLink& s = Session();
    // A save without its description, or with one that does not read, is
    // told with the save's name and what is wrong with it.
    const std::optional<std::vector<uint8_t>> description = s.ReadSaveDescription(name);
    if (!description) throw Error(std::string(kSaveCorrupted) + " " + name + " has no description.txt");
    TSaveHeader h;
    try {
        h = ParseSaveHeader(*description);
    } catch (const Error& e) {
        const bool cut = std::string_view(e.what()) == kSaveCorrupted;
        throw Error(std::string(kSaveCorrupted) + " " + name + ": description.txt" +
                    (cut ? std::string(" ends before END_OF_SAVE") : std::string(": ") + e.what()));
    }
    // Clears the campaign save of the game before. The one found below goes only to PrepareMission
    // and is not stored here.
    s.SetCurrentCampaignSave(-1);
    int32_t save = -1;
    if (!h.campaign_side.empty()) {
        // The definition has to be the save's own before the lookup below, and PrepareMission also
        // builds its names from the session's current side.
        if (h.campaign_side != s.CampaignSideName()) s.LoadCampaignDefinition(h.campaign_side);
        save = s.FindCampaignSave(h.campaign_save + ".txt");
    }
    PrepareMission(save, h.answer, h.continuation);
}

void TGameStarter::ShowLoadingPlain() { screen_.ShowLoading(TLoadingTexts{}); }

void TGameStarter::ShowMultiplayerLoading(const std::string& map) {
    TLoadingTexts texts;
    std::string folder = map;
    // Cuts the file name off at the last backslash: "north\map1" becomes "north" and the picture
    // "multiplayer\north". A name without a backslash is kept whole.
    if (const size_t slash = folder.rfind('\\'); slash != std::string::npos) folder.resize(slash);
    texts.picture = "multiplayer\\" + folder;
    screen_.ShowLoading(texts);
}

void TGameStarter::BeginSession() {
    screen_.ReportLoadingPhase(kPhaseStart);
    if (!FirstGameDone) {
        screen_.ReportLoadingPhase(kPhaseFirstGame);
        screen_.FirstGameSetUp();
        Session().InitGameModule();
        // Set only after both set-ups return, so if one throws, the next start runs them again.
        FirstGameDone = true;
    }
    screen_.ResetForStart();
    MultiplayerStarted = false;
}

} // namespace korv::gameui
