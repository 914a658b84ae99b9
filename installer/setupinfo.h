#pragma once
// The installer's description of itself, stored as the group-0 entry
// "SetupInfo": the fields in this order, texts as a 16-bit length and their
// bytes, byte fields as one byte, nothing else.
#include <cstdint>
#include <string>
#include <vector>

namespace korv::setup {

struct TSetupInfoFile {
    std::string SetupTitle;
    std::string SetupShortTitle;
    std::string SetupExeName;
    std::string UninstallExeName;
    std::string LogPrefix;
    std::string InstallDir;
    std::string ChangeLog;
    uint8_t InstallDirRegRoot = 0;
    std::string InstallDirRegKey;
    std::string InstallDirRegValue;
    std::string PagesName;
    std::string UninstallPagesName;
    uint8_t UninstallMode = 0;
    uint8_t BuildUninstaller = 0;

    bool operator==(const TSetupInfoFile&) const = default;

    // The stored form; raises korv::Error for a text over 65535 bytes.
    std::vector<uint8_t> SaveToBuffer() const;
    // Writes the stored form to a new (truncated) file; raises korv::Error
    // when it cannot.
    void SaveToFile(const std::string& path) const;
    // Reads the fields in order. A block that ends between two fields leaves
    // the missing ones empty (an older, shorter record); false when a text
    // runs past the end of the block, which only a damaged record does. The
    // record is then left empty.
    bool LoadFromBuffer(const uint8_t* block, uint32_t length);
};

} // namespace korv::setup
