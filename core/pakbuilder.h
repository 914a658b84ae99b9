#pragma once
// The pak builder: a pak created with a source folder builds its archive from
// that folder when the archive does not exist, and brings it up to date when
// it does. The new archive is always written to a file beside the old one and
// renamed into place only when every write succeeded; any failure leaves the
// old archive untouched and raises the failure to the caller.
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace korv {

// Inputs for a pak whose source folder is kBuildListsFolder ("A:\"): folders
// to pack (each with the base folder cut from the front of member names) and
// single files (each with its base).
extern std::vector<std::string> BuildFolders;
extern std::vector<std::string> BuildFolderBases;
extern std::vector<std::string> BuildFiles;
extern std::vector<std::string> BuildFileBases;
// "\" or "." + language code + "\": the dialogue language the builders pack.
extern std::string MakeLangSuffix;
// While set, files whose path contains "PLOCHA_C.WAV" are left out.
extern bool BuildingIntros;

// Builds the archive archivePath + ".KVP" afresh from every file below
// sourceFolder, for the tools that make archives: the new archive replaces
// the old one only once it is complete, so an interrupted or failed build
// leaves the old archive as it was. Relative paths are taken from the current
// directory. Raises "Source folder not found: " + folder when the folder does
// not exist.
void BuildPakArchive(const std::string& sourceFolder, const std::string& archivePath, bool noCompress = false,
                     bool noScramble = false);
// The same with the build's options: the deflate level of the members (9
// packs tightest; saved games take the default, 6, to be written while the
// game waits) and, when quiet, progress only in the log, not on the output.
struct TPakBuildOptions {
    bool noCompress = false;
    bool noScramble = false;
    int32_t level = 9;
    bool quiet = false;
};
void BuildPakArchive(const std::string& sourceFolder, const std::string& archivePath, const TPakBuildOptions& options);

// Reads MakeLangSuffix from the first line of GameFolder + "_make_params.txt".
void ReadMakeParams(platform::TFileSystem& files = platform::HostFileSystem());

// Shows a progress line: on standard output and on log channel 1.
void SetProgressText(const std::string& text);

} // namespace korv
