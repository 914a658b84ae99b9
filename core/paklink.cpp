/*
 * Adds further archives to a root pak by merging copies of their directory entries into it, and
 * counts the users of each archive name. AddPakFile searches a fixed list of folders, opens the
 * hit as a TPak of its own and gives root entry copies whose Link points at it; RemovePakFile
 * undoes this when the last user leaves. root.linkNames_ and root.linkedPaks_ run in parallel, so
 * an index must mean the same archive in both. The cache helpers keep local copies of archives
 * found in the mount folders and drop those used longest ago.
 */
#include "core/paklink.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "core/log.h"
#include "core/pak.h"
#include "core/pakpath.h"
#include "core/paksettings.h"
#include "platform/error.h"

namespace korv {

std::function<void(const std::string& name)> PakNotFoundHook;

namespace {

constexpr size_t kCacheLines = 6;

std::string CacheFolder() { return DiskPath(GameFolder() + "CDCache/"); }

// Copies a file through a temporary file beside the target; false on any failure.
bool CopyFileSafely(const std::string& from, const std::string& to) {
    std::error_code ec;
    // The bytes go to a name no search asks for, and the rename then puts the complete file in
    // place, so a copy cut short is never found as an archive. Being in the target's folder, the
    // temporary file can be renamed without moving data.
    const std::string temp = to + ".tmp~";
    std::filesystem::copy_file(from, temp, std::filesystem::copy_options::overwrite_existing, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        return false;
    }
    std::filesystem::rename(temp, to, ec);
    if (ec) std::filesystem::remove(temp, ec);
    return !ec;
}

// Keeps "content.txt" listing the six archives used last, newest first, and
// the cache holding nothing else. Errors are ignored.
void UpdateCacheContents(const std::string& fileName) {
    const std::string folder = CacheFolder();
    std::vector<std::string> lines;
    {
        std::ifstream in(folder + "content.txt");
        std::string line;
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            lines.push_back(line);
        }
    }
    // Each line is about to be joined to the cache folder, so it must pass the name check before
    // the disk is asked. The line for fileName itself goes too, or it would be listed twice after
    // the insert below.
    std::erase_if(lines, [&](const std::string& l) {
        return l.empty() || !IsSafeRelativeName(l) || !DiskFileExists(folder + l) || PakSameText(l, fileName);
    });
    // With A B C D E F listed, using D gives D A B C E F, while a new G gives G A B C D E and the
    // loop below deletes F.
    lines.insert(lines.begin(), fileName);
    if (lines.size() > kCacheLines) lines.resize(kCacheLines);
    std::error_code ec;
    // content.txt is not among the lines either, so it is deleted here with the rest; it is
    // written anew only after the loop.
    for (const auto& e : std::filesystem::directory_iterator(folder, ec)) {
        if (!e.is_regular_file(ec)) continue;
        const std::string n = e.path().filename().string();
        if (std::none_of(lines.begin(), lines.end(), [&](const std::string& l) { return PakSameText(l, n); }))
            std::filesystem::remove(e.path(), ec);
    }
    std::ofstream out(folder + "content.txt", std::ios::trunc);
    for (const auto& l : lines) out << l << "\r\n";
}

void LogLink(const TPak& root, const std::string& text) {
    if (LogSwitch) DebugLog(1, "\r\n" + root.DebugName() + text + "\r\n");
}

} // namespace

std::string FindCDDrive() {
    // SetPakMountFolders ends each folder with a slash, so the file name can be appended directly.
    for (const auto& folder : PakMountFolders())
        if (DiskFileExists(folder + "am01.KVP")) return folder;
    return {};
}

bool AddPakFile(TPak& root, const std::string& name, bool mayFail) {
    // This must come before the search, which joins the name to several folders as it stands.
    if (!IsSafeRelativeName(name)) throw Error("Invalid pak name: " + name);
    auto known = std::find_if(root.linkNames_.begin(), root.linkNames_.end(),
                              [&](const TPak::TLinkName& l) { return PakSameText(l.Name, name); });
    bool opened = false;
    if (known == root.linkNames_.end()) {
        LogLink(root, "Link: Opening " + name);
        const std::string fileName = name + ".KVP";
        std::string found;
        bool copied = false;
        // Another round follows a copy into the cache or a return of PakNotFoundHook. The flag
        // copied outlives the rounds, so one copy at most is tried; if it fails or is not found
        // afterwards, the archive is opened straight from the disc.
        for (;;) {
            const std::string game = GameFolder();
            const std::string folders[3] = {game + "Disk2/", game, game + "CDCache/"};
            bool again = false;
            for (int i = 0; i < 4 && found.empty(); ++i) {
                // FindCDDrive runs only in the fourth step, after the three folders on the hard
                // disk have missed.
                const std::string folder = i < 3 ? folders[i] : FindCDDrive();
                if (folder.empty() || !DiskFileExists(folder + fileName)) continue;
                if (i == 3 && !copied && PakUpperCase(name) != "DATA5" && !mayFail) {
                    // Take a copy into the cache and search again: the copy is
                    // then found in the cache folder.
                    copied = true;
                    const std::string target = DiskPath(game + "CDCache/" + fileName);
                    const size_t slash = target.rfind('/');
                    ForceDirectories(target.substr(0, slash + 1));
                    if (CopyFileSafely(DiskPath(folder + fileName), target)) {
                        again = true;
                        break;
                    }
                }
                found = DiskPath(folder + fileName);
                // Only a hit in the cache counts as a use there. The archive becomes the first
                // line, so the clean-up cannot delete the file about to be opened.
                if (i == 2) UpdateCacheContents(fileName);
            }
            if (again) continue;
            if (!found.empty()) break;
            // This leaves before the hook is called and before root has been changed.
            if (mayFail) return false;
            if (!PakNotFoundHook) throw Error("File not found: " + fileName);
            PakNotFoundHook(name);
        }
        // Open it by its full path (without the extension, which the pak adds).
        const std::string base = found.substr(0, found.size() - 4);
        auto linked = std::make_unique<TPak>("newpak in AddPakFile", "", "|" + base, false, false, false, root.files_);
        linked->BindToThread(root.OwnerThread());
        std::vector<std::unique_ptr<TPakDirEntry>> batch;
        batch.reserve(linked->EntryCount());
        // Root gets copies and the linked pak keeps its own entries. Offset is copied unchanged
        // and still counts from the start of the linked archive, so reads must go through Link.
        for (const auto& e : linked->entries_) {
            auto copy = std::make_unique<TPakDirEntry>(*e);
            copy->Link = linked.get();
            batch.push_back(std::move(copy));
        }
        root.MergeEntries(std::move(batch), true);
        // The count starts at 0 because the shared increment at the end makes it 1. Both lists
        // grow together, and known is set again since push_back may have moved the elements.
        root.linkNames_.push_back({name, 0});
        root.linkedPaks_.push_back(std::move(linked));
        known = root.linkNames_.end() - 1;
        opened = true;
    }
    if (known->Count > 0) LogLink(root, "Link: Increasing reference counter for " + name);
    ++known->Count;
    return opened;
}

void RemovePakFile(TPak& root, const std::string& name) {
    auto it = std::find_if(root.linkNames_.begin(), root.linkNames_.end(),
                           [&](const TPak::TLinkName& l) { return PakSameText(l.Name, name); });
    if (it == root.linkNames_.end()) return;
    if (it->Count - 1 < 0) throw Error("Assertion failed: Invalid reference counter for " + name);
    // A count of 3 becomes 2 and the archive stays open; a count of 1 would become 0, so the code
    // goes on to close it.
    if (it->Count - 1 >= 1) {
        --it->Count;
        LogLink(root, "Unlink: Decreasing reference counter for " + name);
        return;
    }
    const size_t index = static_cast<size_t>(it - root.linkNames_.begin());
    TPak* linked = root.linkedPaks_[index].get();
    // Refuse before anything changes while one of its members is open.
    for (const auto& [entry, count] : root.pins_)
        if (entry->Link == linked)
            throw Error("Cannot unlink pak file \"" + linked->PakPath() + "\" because one of its files (" +
                        entry->Name + ") is currently in use");
    LogLink(root, "Unlink: Closing " + name);
    // The merged entries must go first, because their Link points at the pak destroyed by the last
    // erase. Both lists lose the same index, which keeps them parallel.
    root.RemoveLinkedEntries(linked);
    root.linkNames_.erase(it);
    root.linkedPaks_.erase(root.linkedPaks_.begin() + static_cast<std::ptrdiff_t>(index));
}

} // namespace korv
