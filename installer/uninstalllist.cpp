/*
 * Keeps three lists of texts in memory and turns them into one flat block and back. Saving writes
 * three counts and then the scrambled texts; loading parses into temporary lists and replaces the
 * members only once the block has been used up exactly. ForceDirectoriesLogged records the folders
 * it creates in the list that UninstallList returns, so saving that list is what passes them on.
 */
#include "installer/uninstalllist.h"

#include <algorithm>

#include "core/pakformat.h"
#include "installer/binhelpers.h"
#include "installer/buffermanager.h"
#include "installer/digitscramble.h"
#include "installer/setupglobals.h"

namespace korv::setup {
namespace {

// A log of three full lists of the longest texts stays far below this.
constexpr size_t kMaxLogBytes = size_t{1} << 30;

bool Listed(const std::vector<std::string>& list, const std::string& text) {
    return std::any_of(list.begin(), list.end(), [&](const std::string& s) { return PakSameText(s, text); });
}

} // namespace

void TUninstallList::Clear() {
    files_.clear();
    registry_.clear();
    folders_.clear();
}

// Compares the path as it stands, without contracting it: an entry that AddFile has shortened with
// a macro is found only by its contracted form.
bool TUninstallList::HasFile(const std::string& path) const { return Listed(files_, path); }

void TUninstallList::AddFile(const std::string& path) {
    const std::string contracted = ContractMacros(path);
    if (!HasFile(contracted))
        files_.push_back(contracted);
}

bool TUninstallList::HasRegistry(const std::string& text) const { return Listed(registry_, text); }

void TUninstallList::AddRegistry(const std::string& text) {
    if (!HasRegistry(text))
        registry_.push_back(text);
}

void TUninstallList::AddDirectory(const std::string& path) { folders_.push_back(path); }

std::vector<uint8_t> TUninstallList::SaveToBuffer() const {
    std::vector<uint8_t> out;
    AppendWord(out, CheckedCount16(files_.size(), "files in the uninstall list"));
    AppendWord(out, CheckedCount16(registry_.size(), "registry entries in the uninstall list"));
    AppendWord(out, CheckedCount16(folders_.size(), "folders in the uninstall list"));
    // The order must match the counts above and lists[0] to lists[2] in LoadFromBuffer, since
    // nothing in the block marks where one list ends.
    for (const auto* list : {&files_, &registry_, &folders_})
        for (const std::string& text : *list)
            AppendString16(out, DigitScramble(InstallLogKey(), text));
    return out;
}

bool TUninstallList::LoadFromBuffer(const uint8_t* block, size_t length) {
    // This limit also keeps the cast to 32 bits below from cutting off part of the length.
    if (length > kMaxLogBytes)
        return false;
    TBufferManager reader(block, static_cast<uint32_t>(length));
    if (reader.Left() < 6)
        return false;
    // Braced initializers are evaluated left to right, so the reads take the counts in the order
    // they were saved.
    const uint16_t counts[3] = {BufferReadWord(reader), BufferReadWord(reader), BufferReadWord(reader)};
    std::vector<std::string> lists[3];
    for (int k = 0; k < 3; ++k) {
        for (uint16_t i = 0; i < counts[k]; ++i) {
            if (reader.Left() < 2)
                return false;
            const uint32_t at = reader.Position();
            const uint16_t n = BufferReadWord(reader);
            if (reader.Left() < n)
                return false;
            // The length was read only to check that the whole text is there. BufferReadString16
            // reads it again, so the reader goes back: a text of 5 bytes at 6 is checked from 8,
            // then read from 6.
            reader.Seek(at);
            lists[k].push_back(DigitUnscramble(InstallLogKey(), BufferReadString16(reader)));
        }
    }
    if (!reader.AtEnd())
        return false;
    files_ = std::move(lists[0]);
    registry_ = std::move(lists[1]);
    folders_ = std::move(lists[2]);
    return true;
}

std::string InstallLogPath(const std::string& folder, const std::string& prefix) {
    return AddTrailingSlash(folder) + prefix + "install.log";
}

bool TUninstallList::SaveToFile(const std::string& folder, const std::string& prefix) const {
    const std::vector<uint8_t> bytes = SaveToBuffer();
    return ReplaceFile(InstallLogPath(folder, prefix), bytes.data(), bytes.size(), SetupFiles());
}

TLogLoad TUninstallList::LoadFromFile(const std::string& folder, const std::string& prefix) {
    const std::string path = InstallLogPath(folder, prefix);
    platform::TFileSystem& files = SetupFiles();
    platform::TFileStatus status;
    // A link without a status does not count as missing; it goes on to the read, and a failed read
    // gives Damaged.
    if (!files.Status(path, status) && !files.IsLink(path))
        return TLogLoad::Missing;
    std::string bytes;
    if (!files.ReadWhole(path, kMaxLogBytes, bytes))
        return TLogLoad::Damaged;
    return LoadFromBuffer(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()) ? TLogLoad::Loaded
                                                                                        : TLogLoad::Damaged;
}

std::string UninstallerPath() {
    const TSetupInfoFile& info = Globals().SetupInfo;
    return AddTrailingSlash(LocalSetupPath(info.InstallDir)) + info.UninstallExeName;
}

std::string UninstallerIconPath() { return UninstallerPath() + ".ico"; }

TUninstallList& UninstallList() {
    static TUninstallList list;
    return list;
}

void ForceDirectoriesLogged(const std::string& path) { ForceDirectoriesLogged(path, SetupFiles()); }

void ForceDirectoriesLogged(const std::string& path, platform::TFileSystem& files) {
    if (path.size() <= 1 || path[0] != '/' || path[1] == '/')
        return;
    std::string built = "/";
    size_t from = 1;
    while (from < path.size()) {
        size_t slash = path.find('/', from);
        const size_t end = slash == std::string::npos ? path.size() : slash + 1;
        built.append(path, from, end - from);
        from = end;
        // A doubled slash adds an empty part: "/a//b" passes through "/a//", which is the folder
        // just handled, and goes on to "/a//b".
        if (built.back() == '/' && built.size() >= 2 && built[built.size() - 2] == '/')
            continue;
        // Folders that were there before are not logged, so the uninstall list names only those
        // made here. A failed MakeFolder is not logged either and does not end the loop.
        if (!files.IsFolder(built) && files.MakeFolder(built))
            UninstallList().AddDirectory(built);
    }
}

} // namespace korv::setup
