// Writing the campaign store to its file and reading it back.
#include "session/campaign/campaign_file.h"

#include <filesystem>
#include <system_error>

#include "core/datafile.h"
#include "core/pak.h"
#include "core/pakbuilder.h"
#include "core/pakpath.h"
#include "core/textfile.h"
#include "platform/atomic_file.h"
#include "platform/error.h"
#include "session/campaign/campaign_store.h"

namespace korv::session {

int32_t CampaignWriteFailStep = 0;

namespace {

namespace fs = std::filesystem;

constexpr size_t kMaxStoreText = 64u << 20;

void FailAt(int32_t step) {
    if (CampaignWriteFailStep == step) throw Error("Campaign store write failed at step " + std::to_string(step));
}

// The folder, the file name without extension.
struct TNameParts {
    std::string folder, base;
};
TNameParts Parts(const std::string& disk) {
    const fs::path p(disk);
    return {p.parent_path().string(), p.stem().string()};
}

void WriteText(const std::string& disk, int32_t slot) {
    tsoubor f;
    TextFileCreate(f, disk);
    FailAt(1);
    WriteCampaignText(f, CampaignSlot(slot));
    TextFileClose(f);
}

void Commit(const std::string& temp, const std::string& target) {
    FailAt(3);
    std::string why;
    if (!platform::CommitFileAtomic(temp, target, &why)) throw Error(why);
}

void WritePlain(const std::string& disk, int32_t slot) {
    const std::string temp = disk + ".tmp";
    try {
        WriteText(temp, slot);
        Commit(temp, disk);
    } catch (...) {
        std::error_code ec;
        fs::remove(temp, ec);
        throw;
    }
}

void WritePacked(const std::string& disk, int32_t slot) {
    const TNameParts n = Parts(disk);
    const std::string work = n.folder + "/temp";
    const std::string fresh = n.folder + "/" + n.base + ".new";
    std::error_code ec;
    // The working folder starts empty: files left by an earlier failure must
    // not slip into the pak.
    fs::remove_all(work, ec);
    try {
        fs::create_directories(work);
        WriteText(work + "/" + n.base + ".txt", slot);
        FailAt(2);
        // Built afresh: an update keeps members whose size and date look the
        // same, and a store rewritten within two seconds often has both.
        TPakBuildOptions options;
        options.quiet = true;
        BuildPakArchive(work, fresh, options);
        Commit(fresh + ".KVP", DiskPath(n.folder + "/" + n.base + ".kvp"));
    } catch (...) {
        fs::remove_all(work, ec);
        fs::remove(fresh + ".KVP", ec);
        throw;
    }
    fs::remove_all(work, ec);
    // Only the pak holds the store now.
    const std::string plain = DiskPath(n.folder + "/" + n.base + ".txt");
    if (DiskFileExists(plain)) fs::remove(plain, ec);
}

} // namespace

std::string CampaignDiskPath(const std::string& path) {
    return DiskPath(IsAbsolutePath(path) ? path : GameFolder() + path);
}

bool IsInProfilesFolder(const std::string& path) {
    const std::string p = fs::path(CampaignDiskPath(path)).lexically_normal().string();
    const std::string root = fs::path(DiskPath(GameFolder() + "UserProfiles")).lexically_normal().string() + "/";
    return p.size() > root.size() && HasPrefixText(root, p);
}

bool WriteCampaignFile(const std::string& path, int32_t slot, bool pack, std::string* error) {
    const std::string disk = CampaignDiskPath(path);
    const bool packed = pack && IsInProfilesFolder(path);
    try {
        fs::create_directories(fs::path(disk).parent_path());
        if (packed) WritePacked(disk, slot);
        else WritePlain(disk, slot);
        return true;
    } catch (const std::exception& e) {
        // The file the player knows: the pak where the store is packed.
        const TNameParts n = Parts(disk);
        if (error) *error = (packed ? DiskPath(n.folder + "/" + n.base + ".kvp") : disk) + ": " + e.what();
        return false;
    }
}

void ReadCampaignFile(const std::string& path, int32_t slot) {
    ClearCampaignStore(slot);
    const std::string disk = CampaignDiskPath(path);
    const TNameParts n = Parts(disk);
    const std::string kvp = DiskPath(n.folder + "/" + n.base + ".kvp");
    std::vector<uint8_t> bytes;
    if (DiskFileExists(kvp)) {
        TPak pak("campaignsavepak", "", "|" + kvp.substr(0, kvp.size() - 4));
        auto data = pak.LoadFileData(n.base + ".txt");
        if (!data) return;
        bytes = std::move(*data);
    } else if (!DiskFileExists(disk)) {
        // Files of the game data (a campaign's Start.txt, a mission's input)
        // may lie in the data paks.
        if (IsAbsolutePath(path)) return;
        auto data = LoadDataFile(path);
        if (!data) return;
        bytes = std::move(*data);
    } else {
        std::string text;
        if (!platform::ReadWholeFile(disk, kMaxStoreText, text)) throw Error("Cannot read campaign file " + path);
        bytes.assign(text.begin(), text.end());
    }
    if (bytes.empty()) return;
    TCampaignSlot fresh;
    tsoubor f;
    TextFileOpenBytes(f, std::move(bytes), path);
    ReadCampaignText(f, fresh);
    TextFileClose(f);
    CampaignSlot(slot) = std::move(fresh);
}

} // namespace korv::session
