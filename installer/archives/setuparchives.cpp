/*
 * Connects the TArchiveUpdater interface to the pak and VFS update routines. Each update method
 * passes on the archive's local path together with its install-relative name. The pak commands run
 * inside Fatal, while UpdateVfs hands back a bool and lets exceptions through. PayloadEntryContent
 * serves entries of the global payload pak from memory.
 */
#include "installer/archives/setuparchives.h"

#include "installer/archives/pakupdater.h"
#include "installer/archives/vfsupdate.h"
#include "installer/setupglobals.h"
#include "installer/setupthread.h"
#include "platform/msgbox.h"

namespace korv::setup {
namespace {

// Only TPakUpdateError is caught here; an exception of another type passes on to the caller.
template <typename F>
void Fatal(F&& body) {
    try {
        body();
    } catch (const TPakUpdateError& e) {
        platform::ShowMessageBox("Fatal error", e.what(), platform::TMsgButtons::Ok, platform::TMsgKind::Error,
                                 platform::TMsgAnswer::Ok);
        EndProgram(1);
    }
}

} // namespace

TSetupArchives& SetupArchives() {
    // Built on the first call, so no other static object's construction order matters.
    static TSetupArchives archives;
    return archives;
}

bool PayloadEntryContent(int32_t index, std::vector<uint8_t>& content) {
    TPak& payload = Globals().Payload;
    content.clear();
    if (index < 0 || static_cast<size_t>(index) >= payload.Count())
        return false;
    // An empty entry succeeds with the content cleared above and is never handed to the
    // decompressor.
    if (payload.Entries()[static_cast<size_t>(index)].Size == 0)
        return true;
    if (payload.DecompressEntry(index, content))
        return true;
    DebugLine("payload entry " + payload.Entries()[static_cast<size_t>(index)].Name + " cannot be read");
    return false;
}

std::string InstallRelativeName(const std::string& localPath) {
    const std::string folder = AddTrailingSlash(LocalSetupPath(Globals().SetupInfo.InstallDir));
    // Only a leading match is cut: with the folder "game/", "game/a.pak" gives "a.pak", while
    // "other/a.pak" comes back whole. The comparison is case-sensitive.
    if (!folder.empty() && localPath.compare(0, folder.size(), folder) == 0)
        return localPath.substr(folder.size());
    return localPath;
}

void TSetupArchives::UpdateGamePak(const std::string& pakFile, const std::string& password, uint16_t group) {
    Fatal([&] { KVPUpdateRun(group, pakFile, InstallRelativeName(pakFile), password); });
}

void TSetupArchives::SetOfficial(const std::string& pakFile, const std::string& accessWord, bool official) {
    Fatal([&] { KVPOfficialRun(pakFile, InstallRelativeName(pakFile), accessWord, official); });
}

void TSetupArchives::DuplicateEntry(const std::string& pakFile, const std::string& existing,
                                    const std::string& newName) {
    Fatal([&] { DuplicateEntryRun(pakFile, InstallRelativeName(pakFile), existing, newName); });
}

void TSetupArchives::EndOfScript() { CloseVFSArchive(); }

bool TSetupArchives::UpdateVfs(const std::string& archiveFile, uint16_t group, bool close) {
    return VFSUpdateRun(group, archiveFile, InstallRelativeName(archiveFile), close);
}

} // namespace korv::setup
