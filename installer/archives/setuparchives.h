#pragma once
// The program's archive updater: the game pak updater and the VFS update
// behind the script commands. A fatal pak failure shows its text in the
// fatal-error box and ends the installer with code 1.
#include <cstdint>
#include <string>
#include <vector>

#include "installer/archiveupdater.h"

namespace korv::setup {

class TSetupArchives : public TArchiveUpdater {
public:
    void UpdateGamePak(const std::string& pakFile, const std::string& password, uint16_t group) override;
    void SetOfficial(const std::string& pakFile, const std::string& accessWord, bool official) override;
    void DuplicateEntry(const std::string& pakFile, const std::string& existing, const std::string& newName) override;
    bool UpdateVfs(const std::string& archiveFile, uint16_t group, bool close) override;
    void EndOfScript() override;
};

// The program's one instance.
TSetupArchives& SetupArchives();

// The content of a payload entry (empty for an empty entry); false when it
// cannot be read.
bool PayloadEntryContent(int32_t index, std::vector<uint8_t>& content);

// The name of a file of the install folder as the script gave it.
std::string InstallRelativeName(const std::string& localPath);

} // namespace korv::setup
