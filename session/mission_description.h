#pragma once
// A mission's description (description.txt in its folder below
// "Missions\"): its map, texts, script sources, campaign numbers, author and
// campaign input and output, read until END_OF_MISSION.
#include <cstdint>
#include <string>
#include <vector>

#include "core/lang.h"

namespace korv::session {

struct TMissionContext {
    std::string name;        // the folder below "Missions\" as given
    std::string folder;      // "Missions\" + name + "\"
    std::string pak_name;    // the mission's own pak, empty when none was linked
    std::string map_data_pak; // the map's data pak (its ground files), empty when none was linked
    int32_t campaign = 0;    // 0 none, 1 .. 4 by the campaign name table
    int32_t mission = 0;
    bool non_campaign = true;
    std::string author;
    std::string texts_name;  // kept, not used for loading
    std::string input_name, output_name;
    bool input_output = false;
    std::vector<std::string> sources;   // "+name" enabled, "-name" disabled
    std::vector<std::string> libraries; // plain names
    TUnicodeStringList texts;           // key lines "| id" and their texts
    TUnicodeStringList hints;
};
TMissionContext& CurrentMission();

// Outside a multiplayer game, the pak of a map's ground files (the terrain
// tile file's name without its extension, followed by "_data") is linked
// into the game pak when it is there, and unlinked again as the game ends.
// The sample game keeps its ground files in its common archive, so a map
// without such a pak loads as before.
void LinkMapDataPak(const std::string& tile_file);

// Campaign names by number: 0 "Mp", 1 "Am", 2 "Ar", 3 "Ru", 4 "Ap".
const char* CampaignName(int32_t number);

// The pak a mission shares: lower case, every leading "_" removed, then the
// first "\" and then the first "_cont".
std::string MissionPakName(const std::string& name);

// What reading a description asks of the loaders it cannot hold itself.
class TMissionLoadHooks {
public:
    virtual ~TMissionLoadHooks() = default;
    // Links the mission's pak into the game's archive (outside
    // multiplayer); true when linked. A mission whose description the data
    // holds already (described) needs no pak: a missing one is not asked
    // for. Otherwise a missing pak is asked for once at most (never
    // headless, with a mod active never), then the load fails with "File not
    // found: " and the pak's file name.
    virtual bool LinkMissionPak(const std::string& pak_name, bool described);
    // Reads the map stream, binary or text, from the mission folder.
    virtual void ReadMap(const std::string& folder, const std::string& file, bool binary);
    virtual void LoadEnvSounds(const std::string& /*entry*/) {}
    // The mission's colour profile and the palettes made from it.
    virtual void LoadColorProfiles(const std::string& /*path*/) {}
    virtual void ReapplyAllPalettes() {}
    virtual void RefreshTerrainPalettes() {}
    virtual void LoadingPhase(int32_t /*phase*/) {}
    // The script: the cached compiled code when it is current, else the
    // sources compiled.
    virtual bool LoadCompiledScript();
    virtual void CompileScript();
};
void SetMissionLoadHooks(TMissionLoadHooks* hooks);
TMissionLoadHooks& MissionLoadHooks();

// Reads folder "Missions\" + name + "\" + "description.txt" through the data
// files. A file name in it must be a plain name inside the mission folder.
// Raises with the texts:
//   <folder> + "description.txt is empty or doesn`t exist"
//   "DESCRIPTION: END_OF_MISSION expected but '<token>' found at <line>"
//   "DESCRIPTION: END_OF_SOURCE_CODES expected but '<token>' found at <line>"
//   "DESCRIPTION: plain file name expected but '<token>' found at <line>"
// (the end of the file reads as the token '').
void ReadMissionDescription(const std::string& name, bool withMap);

// Loads a mission: its description (and map when withMap), its colour
// profile and its script. The quick-restart save of the mission before no
// longer counts.
void LoadMission(const std::string& name, bool withMap);

} // namespace korv::session
