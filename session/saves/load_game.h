#pragma once
// Reading saved games back: the save's files come from its pak in the
// profile's GameSaves folder (name + ".kvp") or, without one, from the
// folder of that name. Every file is read and checked before the game is
// touched; a save that fails raises korv::Error with a text that begins
// with kSaveCorrupted and names the file and the fault.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/file_system.h"
#include "session/saves/save_description.h"
#include "session/saves/save_game.h"

namespace korv {
class TPak;
}

namespace korv::session {

inline constexpr char kSaveCorrupted[] = "Save corrupted!";

// The real game-state stream (binary form) and the script's unit
// identifier list behind a save.
class TSessionSaveParts : public TSaveGameParts {
public:
    void WriteGameState(const std::string& folder) override;
    bool WriteUnitIdents(const std::string& path) override;
    void ReadGameState(const std::vector<uint8_t>& stream, bool binary, const std::vector<uint8_t>& nodes) override;
};

// unit_idents.txt: "UNIT_IDENTIFIERS", identifier and number pairs,
// "END_OF_UNIT_IDENTIFIERS". Reading raises for a file that ends before
// its end word or holds a number that is not one.
using TUnitIdents = std::vector<std::pair<std::string, int32_t>>;
void WriteUnitIdentsFile(const std::string& path, const TUnitIdents& ids);
TUnitIdents ParseUnitIdents(const std::vector<uint8_t>& bytes);

// The files of one save. Raises (kSaveCorrupted) for a name that is not a
// plain save name, a save that is a symbolic link, a missing save or a pak
// that does not open. The save lies in the profile's GameSaves folder, or in
// the disk folder given, of the host's file system or the one given.
class TSaveFiles {
public:
    explicit TSaveFiles(const std::string& name, const std::string& savesDisk = std::string(),
                        platform::TFileSystem& files = platform::HostFileSystem());
    ~TSaveFiles();
    TSaveFiles(const TSaveFiles&) = delete;
    TSaveFiles& operator=(const TSaveFiles&) = delete;

    bool Packed() const { return pak_ != nullptr; }
    // A file of the save ("QuickSave\map.bin" for one below a folder).
    std::optional<std::vector<uint8_t>> Read(const std::string& file);
    const std::string& Name() const { return name_; }

private:
    std::string name_;
    platform::TFileSystem& files_;
    std::unique_ptr<TPak> pak_;
    std::string folder_; // the disk folder of a folder save
};

// The whole of a save read and checked: its description and the bytes of
// its files. Nothing of the game changes.
struct TLoadedSave {
    TSaveDescription description;
    std::vector<uint8_t> stream, nodes, unit_idents, dialogs, input;
    bool binary_stream = true;
    std::string script;
    bool has_unit_idents = false, has_dialogs = false, has_input = false;
    bool has_quick_save = false;
};
TLoadedSave ReadSavedGame(TSaveFiles& files);
// The description alone, as ReadSavedGame reads it (raises as it does for a
// save without one or with one that does not read).
TSaveDescription ReadSavedGameDescription(TSaveFiles& files);

// The persistence hooks' share: the save's pak opened while the load runs,
// the files read into the game, the campaign save the description named
// (-1 none).
bool LinkSavePak(const std::string& name);
void UnlinkSavePak();
void LoadSavedGameFiles(const std::string& name, bool linked);
int32_t RestoredCampaignSave();

// The save can be loaded as far as can be told without loading it (its
// pak or folder, its description, the names in it and its files). False
// with the reason in why; nothing changes.
bool CheckSavedGame(const std::string& name, std::string* why = nullptr,
                    platform::TFileSystem& files = platform::HostFileSystem());

// Installs the session's save parts (the interface installs its own,
// derived from TSessionSaveParts, over them) and the script's quick-restart
// save.
void InstallSavedGames();

} // namespace korv::session
