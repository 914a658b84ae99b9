#pragma once
// The state that the start-up, the script engine and the wizard share, and
// the small services they all use: path macros, size texts, the working
// page's status label, progress gauge and finish text.
//
// Paths inside the installer are local: '/' separators, absolute. Texts from
// the payload or the settings store that are written the Windows way become
// local through LocalSetupPath: '\' becomes '/', and a drive-letter path
// ("D:\Games\") becomes an absolute path below the root folder ("/Games/").
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "installer/complines.h"
#include "installer/setupinfo.h"
#include "installer/tpak.h"
#include "platform/file_system.h"

namespace korv::setup {

// A caption on the wizard's working page, set from the worker thread.
class TSetupLabel {
public:
    virtual ~TSetupLabel() = default;
    virtual void SetCaption(const std::string& text) = 0;
    virtual void Repaint() {}
};

class TSetupGauge {
public:
    virtual ~TSetupGauge() = default;
    virtual void SetPosition(int32_t position) = 0;
};

struct TSetupGlobals {
    // Everything the installer reads and writes goes through files.
    explicit TSetupGlobals(platform::TFileSystem& files = platform::HostFileSystem()) : Payload(files), Files(&files) {}

    TPak Payload;
    platform::TFileSystem* Files;
    TSetupInfoFile SetupInfo;
    TCompLines CompiledLines;
    int64_t SpaceRequired = 0;
    int64_t SpaceAvailable = 0;
    std::string SpaceRequiredText;
    std::string SpaceAvailableText;
    std::string CDDrive;
    std::string ProgramFilesDir;
    std::string StartMenuProgramsDir;
    // Per group number: true for an update group.
    std::vector<bool> GroupKinds;
    // Index of the last executed line; set by the worker and by jumps.
    std::atomic<int32_t> ProgramCounter{-1};
    // Set by a failure; never cleared during a run of the program.
    std::atomic<bool> StopFlag{false};
    // Set when the program is ending; a command that waits stops waiting.
    std::atomic<bool> Terminating{false};
    bool ExternalArchive = false;
    uint16_t SystemLangId = 0;
    // Bound by the wizard when it builds its pages; none until then.
    TSetupLabel* StatusLabel = nullptr;
    TSetupGauge* ProgressGauge = nullptr;
    TSetupLabel* FinishText = nullptr;
    int32_t ProgressPosition = 0;

    // Where drive-letter paths are rooted ("/" normally; the install prefix
    // of an unattended run). Ends in '/'.
    std::string RootFolder = "/";
    // Stands for the program-files folder and the start-menu programs
    // folder when not empty (an unattended run's prefix). End in '/'.
    std::string ProgramFilesOverride;
    std::string ProgramsOverride;
    // The folders that stand for the CD-ROM drives, separated by ';' (the
    // first is the first drive); empty: none.
    std::string DiscFolder;
};

TSetupGlobals& Globals();
// A fresh state (a new start-up in the same process) over those files.
void ResetSetupGlobals(platform::TFileSystem& files = platform::HostFileSystem());
// The file system of the installer's files: Globals().Files.
platform::TFileSystem& SetupFiles();

// Appends '/' to a non-empty text that ends in neither '/' nor '\'.
std::string AddTrailingSlash(const std::string& text);
// "0.00 Bytes", "1.50 KB", "1024.00 KB", "5.00 GB", "2048.00 GB".
std::string SizeToText(int64_t bytes);
// Splits at the first "="; without one the name is empty.
void SplitNameValue(const std::string& text, std::string& name, std::string& value);
// The decimal value, or -1 when the text is not a number.
int32_t StrToIntOrMinus1(const std::string& text);
// Strictly a decimal s32 (optional '-' and digits only).
bool ParseInt32(const std::string& text, int32_t& value);

// Replaces every occurrence of pattern without regard to case.
std::string ReplaceNoCase(const std::string& text, const std::string& pattern, const std::string& replacement);
// Windows-style text to a local path, as described above.
std::string LocalSetupPath(const std::string& text);
// $INSTDIR, $INSTALLDIR, $SMPROGRAMS, $PROGRAMFILES and $CDDRIVE replaced
// (case ignored), then made local with runs of separators collapsed.
std::string ExpandMacros(const std::string& text);
// A text shown to the user (a message box's text and caption) with the
// macros replaced as ExpandMacros does; then a run of separators that holds
// a backslash becomes one '/', so a path written the Windows way after a
// macro shows as a local path, and the rest of the text stays as it is.
std::string ExpandMacroText(const std::string& text);
// The install folder, start-menu programs folder and program-files folder
// put back as $INSTDIR, $SMPROGRAMS and $PROGRAMFILES (case ignored).
std::string ContractMacros(const std::string& text);

// The user's data folder (or the override), ending in '/'.
std::string ProgramFilesFolder();
// The desktop's applications folder of $XDG_DATA_HOME (or the override).
std::string ProgramsFolder();
// The configured disc folders in order, each ending in '/'.
std::vector<std::string> DiscFolders();
// The first configured disc folder, ending in '/'; empty when none.
std::string FirstCDDrive();
// When path holds "$CDDRIVE" (case ignored): the first candidate, with every
// "$CDDRIVE" replaced by one disc folder in turn, that names an existing
// file (expanded). Otherwise, or when none exists, the path unchanged.
std::string ResolveCDDrive(const std::string& path);

// With a gauge: position + 1, shown when show is set; else nothing.
void StepProgressGauge(bool show);
void SetStatusText(const std::string& text);
void SetFinishText(const std::string& text, bool repaint);

// Texts of the current language by number; until languages are loaded,
// text 18 (the file being installed) is the bare "<%FILENAME%>".
using TLanguageStringHook = std::string (*)(int32_t id);
void SetLanguageStringHook(TLanguageStringHook hook);
std::string LanguageString(int32_t id);
// Every language tag ("<LANG", a decimal number n, ">") replaced by string n.
std::string ReplaceLanguageTags(const std::string& text);

// The installer's debug output (the hidden debug window); standard error
// when nothing is installed.
using TDebugLineHook = void (*)(const std::string& text);
void SetDebugLineHook(TDebugLineHook hook);
void DebugLine(const std::string& text);

} // namespace korv::setup
