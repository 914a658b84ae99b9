#pragma once
// Saving the running game: one pak per save in the profile's GameSaves
// folder (TempSaves for a name that begins with "@") holding the
// description, the game-state stream, the script state, the unit
// identifiers, the campaign input store, the message log, an optional
// preview and, while a quick-restart save exists, a copy of it.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace korv::session {

// One entry of the message log.
struct TDialogLogEntry {
    std::u16string text;
    uint8_t kind = 0;
    uint8_t flags = 0;
    int32_t value1 = 0; // -1 when the entry belongs to a unit
    int32_t value2 = 0; // the unit's number, or a second value
};

// The parts of a save that others own, written by a save and read back by
// a load. The game-state stream has no default: without it installed a save
// fails and a load raises (TSessionSaveParts in load_game.h is the real
// stream; the interface derives from it for the message log and the pause).
class TSaveGameParts {
public:
    virtual ~TSaveGameParts() = default;
    // map.bin and nodes.bin into the folder.
    virtual void WriteGameState(const std::string& folder);
    // The script machine's state (sail.txt).
    virtual void WriteScriptState(const std::string& path);
    // unit_idents.txt; false when the script has no unit identifier list.
    virtual bool WriteUnitIdents(const std::string& /*path*/) { return false; }
    virtual std::vector<TDialogLogEntry> MessageLog() { return {}; }
    virtual bool GamePaused() { return false; }
    // Loading: the mission's description and script, then the stream with
    // its nodes (nodes empty: none), then the script machine.
    virtual bool MissionExists(const std::string& name);
    virtual void LoadMission(const std::string& name);
    virtual void ReadGameState(const std::vector<uint8_t>& stream, bool binary, const std::vector<uint8_t>& nodes);
    virtual void ReadScriptState(const std::string& text);
    virtual void RestoreMessageLog(const std::vector<TDialogLogEntry>& /*log*/) {}
    virtual void SetGamePaused(bool /*paused*/) {}
};
void SetSaveGameParts(TSaveGameParts* parts);
TSaveGameParts& SaveGameParts();

// The profile's folders, as game-folder names ending in "\".
std::string GameSavesFolder();
std::string TempSavesFolder();

// Saves under the name (a leading "@" sends it to TempSaves and marks the
// quick-restart save as existing). The name must be a plain name, else
// nothing is touched. Never raises: false when anything failed, and then
// the old save of that name stays as it was; why then holds the save's file
// and the reason ("...: No space left on device").
bool SaveGame(const std::string& name, const std::string& preview_file = "", std::string* why = nullptr);
bool SaveQuickRestart(std::string* why = nullptr);

// dialogs.bin: "Dialogs Log 1.0", the count, then each entry.
void WriteDialogsLog(const std::string& path, const std::vector<TDialogLogEntry>& log);
// Nothing for a missing file or one with another header; raises for a
// file that ends inside an entry.
std::optional<std::vector<TDialogLogEntry>> ReadDialogsLog(const std::string& path);
std::optional<std::vector<TDialogLogEntry>> ParseDialogsLog(const std::string& bytes);

// The seven files a save carries of the quick-restart save below "QuickSave\".
inline constexpr const char* kQuickSaveFiles[] = {"description.txt", "input.txt", "sail.txt", "map.bin",
                                                  "nodes.bin", "unit_idents.txt", "dialogs.bin"};

// Packs the folder into the pak at the disk path kvp (".kvp"): built beside
// it and renamed into place, so a failure leaves the old pak. Raises.
void PackSaveFolder(const std::string& folder, const std::string& kvp);

// Removes GameSaves\<name> with everything in it; only a plain name.
bool DeleteGameSaveFolder(const std::string& name);

// Tests: the step of a save made to fail, 0 none: the message log, the copy
// of the quick-restart save, the pak built, the pak put in place.
inline constexpr int32_t kSaveFailDialogs = 1;
inline constexpr int32_t kSaveFailQuickSaveCopy = 2;
inline constexpr int32_t kSaveFailPack = 3;
inline constexpr int32_t kSaveFailCommit = 4;
extern int32_t SaveWriteFailStep;

} // namespace korv::session
