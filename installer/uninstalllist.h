#pragma once
// What an installation put on the machine, for the uninstaller: files (with
// the path macros put back), registry entries and created folders. Saved as
// install.log in the install folder:
//   u16 files F, u16 registry entries R, u16 folders D, then F + R + D texts
//   (u16 length and bytes), each scrambled with the install-log key.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace korv::setup {

enum class TLogLoad { Loaded, Missing, Damaged };

class TUninstallList {
public:
    void Clear();
    bool HasFile(const std::string& path) const;
    // Contracted with the path macros, then added unless listed (case ignored).
    void AddFile(const std::string& path);
    bool HasRegistry(const std::string& text) const;
    void AddRegistry(const std::string& text);
    // Always appended.
    void AddDirectory(const std::string& path);

    const std::vector<std::string>& Files() const { return files_; }
    const std::vector<std::string>& Registry() const { return registry_; }
    const std::vector<std::string>& Folders() const { return folders_; }

    // The stored form; raises korv::Error when a list holds more than 65535
    // texts or a text is longer than 65535 bytes.
    std::vector<uint8_t> SaveToBuffer() const;
    // False when the block is not a whole install.log; the lists are then
    // left as they were.
    bool LoadFromBuffer(const uint8_t* block, size_t length);
    // folder (local, with or without its '/') + prefix + "install.log",
    // replaced through its part name (ReplaceFile) in the installer's files
    // (SetupFiles). False when it could not be written.
    bool SaveToFile(const std::string& folder, const std::string& prefix) const;
    // A missing file leaves the lists as they were.
    TLogLoad LoadFromFile(const std::string& folder, const std::string& prefix);

private:
    std::vector<std::string> files_;
    std::vector<std::string> registry_;
    std::vector<std::string> folders_;
};

// The one list of the program.
TUninstallList& UninstallList();
std::string InstallLogPath(const std::string& folder, const std::string& prefix);
// What the end of a run writes in the install folder beside the list: the
// uninstaller and its icon (local paths).
std::string UninstallerPath();
std::string UninstallerIconPath();

// Creates a local folder and its missing parents, adding each folder it
// makes (with its trailing '/') to the uninstall list, parents first. Only an
// absolute path longer than the root is handled; a network path ("//server")
// and any relative path are left alone.
void ForceDirectoriesLogged(const std::string& path);
void ForceDirectoriesLogged(const std::string& path, platform::TFileSystem& files);

} // namespace korv::setup
