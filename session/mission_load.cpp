// Loading a mission: the description, then what the script machine and the
// colour profile take of it, then the script itself.
#include <algorithm>
#include <optional>

#include "core/cp1252.h"
#include "core/datafile.h"
#include "core/datasetup.h"
#include "core/pak.h"
#include "core/paklink.h"
#include "core/pakformat.h"
#include "core/savestream.h"
#include "platform/error.h"
#include "platform/msgbox.h"
#include "platform/codepage.h"
#include "script/program.h"
#include "script/session_info.h"
#include "session/mission_description.h"
#include "session/mission_end.h"
#include "session/stream/game_state_file.h"
#include "world/sides/sides.h"

namespace korv::session {

namespace {
constexpr int32_t kPhaseColors = 421, kPhasePalettes = 422;

std::vector<std::string> Narrow(const TUnicodeStringList& list) {
    std::vector<std::string> lines;
    for (int32_t i = 0; i < list.Count(); ++i) lines.push_back(platform::Utf16ToCp1252(list.Get(i)));
    return lines;
}
} // namespace

void LinkMapDataPak(const std::string& tile_file) {
    TMissionContext& mission = CurrentMission();
    if (!GamePak || MultiplayerGame != 0 || tile_file.size() <= 4 || !mission.map_data_pak.empty()) return;
    const std::string name = tile_file.substr(0, tile_file.size() - 4) + "_data";
    AddPakFile(*GamePak, name, true);
    for (const TPak::TLinkName& l : GamePak->LinkNames())
        if (PakSameText(l.Name, name)) mission.map_data_pak = name;
}

bool TMissionLoadHooks::LinkMissionPak(const std::string& pak_name, bool described) {
    if (!GamePak) return false;
    const auto linked = [&] {
        for (const TPak::TLinkName& l : GamePak->LinkNames())
            if (PakSameText(l.Name, pak_name)) return true;
        return false;
    };
    if (described || ModActive || platform::Headless()) {
        // Taken when it is there, never asked for.
        AddPakFile(*GamePak, pak_name, true);
        return linked();
    }
    // The disc is asked for once; the second miss fails the load.
    const auto ask = PakNotFoundHook;
    bool asked = false;
    PakNotFoundHook = [&](const std::string& name) {
        if (asked || !ask) throw Error("File not found: " + name + ".KVP");
        asked = true;
        ask(name);
    };
    try {
        AddPakFile(*GamePak, pak_name, false);
    } catch (...) {
        PakNotFoundHook = ask;
        throw;
    }
    PakNotFoundHook = ask;
    return linked();
}

bool TMissionLoadHooks::LoadCompiledScript() { return SAIL_load_compiled_mission(); }
void TMissionLoadHooks::CompileScript() { SAIL_compile_mission(); }

// A mission map: the text stream, or its binary twin when the description
// reader found one.
void TMissionLoadHooks::ReadMap(const std::string& folder, const std::string& file, bool binary) {
    // A mission without its map would run on no map with no objects: it is refused, naming the file.
    const std::string path = folder + file;
    int32_t size = 0;
    const std::optional<TDataBlock> bytes = LoadDataFileSized(path, size);
    if (!bytes && !DataFileExists(path)) throw Error("The mission's map " + path + " does not exist");
    const bool blank = !bytes || bytes->empty() ||
                       (!binary && std::all_of(bytes->begin(), bytes->end(), [](uint8_t c) { return c <= ' '; }));
    if (blank) throw Error("The mission's map " + path + " is empty");
    const bool old = SaveBinaryMode;
    SaveBinaryMode = binary;
    try {
        ReadGameStateFile(folder, file);
    } catch (const Error& e) {
        SaveBinaryMode = old;
        // The stream's message names the line or byte; this names the file.
        if (AsciiUpper(e.text()).find(AsciiUpper(path)) != std::string::npos) throw;
        throw Error("The mission's map " + path + ": " + e.text());
    } catch (...) {
        SaveBinaryMode = old;
        throw;
    }
    SaveBinaryMode = old;
}

void LoadMission(const std::string& name, bool withMap) {
    QuickRestartSaveExists = false;
    QuickRestartSaveRequested = false;
    ReadMissionDescription(name, withMap);
    const TMissionContext& m = CurrentMission();
    // What the script machine reads of the mission.
    MissionSourceList1 = m.sources;
    MissionSourceList2 = m.libraries;
    ScriptSession.mission_name = m.name;
    ScriptSession.mission_number = m.mission;
    ScriptSession.campaign_index = m.campaign >= 0 && m.campaign <= 4 ? m.campaign : 0;
    ScriptSession.campaign_id = CampaignName(ScriptSession.campaign_index);
    ScriptSession.quick_restart_saved = false;
    ScriptSession.next_mission = 0; // no follow-up chosen yet
    ScriptSession.next_mission_chosen = false;
    ScriptSession.texts = Narrow(m.texts);
    ScriptSession.hints = Narrow(m.hints);
    TMissionLoadHooks& hooks = MissionLoadHooks();
    hooks.LoadColorProfiles("Missions\\" + name + "\\colors.txt");
    hooks.ReapplyAllPalettes();
    hooks.LoadingPhase(kPhaseColors);
    hooks.RefreshTerrainPalettes();
    hooks.LoadingPhase(kPhasePalettes);
    if (!hooks.LoadCompiledScript()) hooks.CompileScript();
}

} // namespace korv::session
