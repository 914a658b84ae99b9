// Opening a saved game as the load dialog checks it and the load reads it:
// the save's archive or folder, its description, the names in it and the
// files it names, all in a file system in memory. The profile's saves
// folder is made once, empty, on the disk, so that its path is found there
// by its names alone, without a search of a folder for another spelling.
//
// The first byte packs the save into its archive when bit 0 is set, else the
// save is a folder. The rest is the save's files as records: a byte naming
// the file (kFiles, modulo their count), a little-endian 16-bit length and
// that many bytes; a later record of a file replaces the earlier.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "core/pak.h"
#include "platform/error.h"
#include "platform/memory_file_system.h"
#include "session/campaign/campaign_file.h"
#include "session/saves/load_game.h"
#include "session/saves/save_game.h"

namespace {

using namespace korv;

const char* const kFiles[] = {
    "description.txt", "map.bin",          "map.txt",           "nodes.bin", "sail.txt", "unit_idents.txt",
    "dialogs.bin",     "input_file.txt",   "QuickSave/map.bin", "other.txt",
};
constexpr size_t kFileCount = sizeof kFiles / sizeof kFiles[0];

// Makes the folder and every folder above it.
void MakeFolders(platform::TMemoryFileSystem& files, const std::string& folder) {
    for (size_t at = folder.find('/', 1); at != std::string::npos; at = folder.find('/', at + 1))
        files.MakeFolder(folder.substr(0, at));
}

// Every mission a description names is installed.
class TEveryMission final : public session::TSaveGameParts {
public:
    bool MissionExists(const std::string&) override { return true; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    static TEveryMission parts;
    static const std::string saves = [] {
        SetGameFolder((std::filesystem::temp_directory_path() / "korv_fuzz_saved_game").string() + "/");
        const std::string folder = session::CampaignDiskPath(session::GameSavesFolder());
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        return folder + "/";
    }();
    session::SetSaveGameParts(&parts);
    static platform::TMemoryFileSystem files;
    const std::string name = "fuzzed";
    const bool packed = (data[0] & 1) != 0;
    const std::string folder = packed ? std::string("/fuzz_source/") : saves + name + "/";
    MakeFolders(files, folder);
    size_t at = 1;
    while (at + 3 <= size) {
        const char* file = kFiles[data[at] % kFileCount];
        size_t length = size_t(data[at + 1] | data[at + 2] << 8);
        at += 3;
        if (length > size - at) length = size - at;
        files.SetFile(folder + file, data + at, length);
        if (file[0] == 'Q') MakeFolders(files, folder + "QuickSave/");
        at += length;
    }
    if (packed) {
        try {
            // Built unpacked from the source folder in memory, as "<name>.KVP";
            // the load looks for "<name>.kvp" first (the disk matches either).
            TPak build("fuzz", folder, "|" + saves + name, true, true, false, files);
        } catch (const Error&) {
        }
        if (const auto* archive = files.File(saves + name + ".KVP"))
            files.SetFile(saves + name + ".kvp", archive->data(), archive->size());
    }
    std::string why;
    session::CheckSavedGame(name, &why, files);
    files.Clear();
    session::SetSaveGameParts(nullptr);
    return 0;
}
