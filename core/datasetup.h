#pragma once
// The data set-up at start: the settings of korv.ini, the face pak, the game
// pak with "data5" linked in, the mod named on the command line with its pak
// and its allow and disallow lists, the language, the language texts, the
// current profile, and the start of the fonts, dialog answer lists,
// interface settings and sound system (through hooks their libraries
// install). It runs once, in a fixed order that the rest of the program
// relies on; its globals are read everywhere.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/datafile.h"
#include "platform/error.h"

namespace korv {

class TIniFile;
class TPak;

// The paks (owned here for the life of the program).
extern std::unique_ptr<TPak> FacePak; // archive "Data3"
extern std::unique_ptr<TPak> GamePak; // archive "Data1" with "data5" linked in
extern std::unique_ptr<TPak> ModPak;  // only while ModActive

extern bool ModActive;
extern std::string ModName;   // the mod's folder name under "mods"
extern uint32_t ModPakCRC;    // CRC-32 of mod.kvp, 0 when there is none
extern bool ModIsOfficial;

// The lines of the mod's list files; absent when there is no file or it is empty.
using TModList = std::optional<std::vector<std::string>>;
extern TModList AllowList;
extern TModList DisallowList;
extern TModList AllowListCB;
extern TModList DisallowListCB;

extern std::string UserProfilesFolder; // GameFolder + "UserProfiles\"
extern std::string VideoFolder;        // "Videos" + LangFolderSuffix
extern std::string LangFolderSuffix;   // "\" for English, else "." + code + "\"
extern std::string LangFolderSuffix2;  // the detected language's suffix
// LangCode and LangCode2 live in core/datafile.h.
extern bool IsJapanese;

// The language codes in search order (index 5 is Japanese). English has none.
inline constexpr const char* kLanguageCodes[8] = {"FRA", "GER", "ITA", "SPA", "CZE", "JAP", "POL", "RUS"};

// Settings of korv.ini, section [Main].
extern std::string IniLanguage;
extern bool ForceFullDraw;
extern bool NoVSync;
extern bool EnableFPSCounter;
extern bool DisableMaster;
extern bool DisableClanbase;
extern std::string ClanbaseURL;
extern std::string MasterServerURL;
extern std::string IRCChannelName;
extern std::string IRCHostName;
// The web services' connect and total time-outs (korv.ini WebConnectTimeout,
// WebTimeout, in ms) and the port of the chat's ident answerer (IRCIdentPort;
// 0: none).
extern int32_t WebConnectTimeoutMs;
extern int32_t WebTimeoutMs;
extern int32_t IRCIdentPort;

// Settings of the mod's ini file, section [Main].
extern std::string ModVersionText;
extern double ModVersion;
extern std::string ModTitle;
extern std::string ModVideo;
extern std::string ModMusic;
extern int32_t ModVersionAlign;
extern int32_t CreditsDark1;
extern int32_t CreditsDark2;
extern int32_t CreditsChange1;
extern int32_t CreditsChange2;
extern std::string ModRequiredVersion;

// What the data set-up calls in the libraries above the core. Each library
// installs its part before the set-up runs; a missing hook is skipped and
// named in the report.
struct TDataSetupHooks {
    std::function<std::u16string()> GetModKeyPrefix;                  // the profile code
    std::function<void(const std::u16string&)> SetCurrentProfile;     // the profile code
    std::function<void()> LoadGameFonts;                              // graphics
    std::function<void()> InitDialogAnswerLists;                      // in-game interface
    std::function<void()> InitInterfaceSettings;                      // graphics
    std::function<void()> CreateSoundSystem;                          // sound
};
extern TDataSetupHooks DataSetupHooks;

// A texts file that is missing or damaged: the start-up routine shows it
// with FatalTextError.
class TextsFileError : public Error {
public:
    using Error::Error;
};

// What the set-up did, for the start-up report.
struct TDataSetupReport {
    std::vector<std::string> lines;
    // What the mod's ini file and the allow and disallow lists of this
    // set-up hold that cannot be used, one text a line naming the file and
    // the line, in the order found.
    std::vector<std::string> fileProblems;
};

// Runs the set-up with the program's arguments (without the program name)
// once; later calls do nothing. Returns an exit code when a developer switch
// asks the program to end after its work. Failures raise korv::Error
// (TextsFileError for the texts); the paks opened so far stay open.
std::optional<int> DataSetup(const std::vector<std::string>& args, TDataSetupReport* report = nullptr);
// The unit's finalisation: closes the paks, clears the texts, and lets
// DataSetup run again (tests, tools).
void DataSetupShutdown();

void ReadIniSettings();
void ReadIniSettingsFrom(const std::string& path);
// The same from a file already read; path names it in the messages.
void ReadIniSettingsFrom(const TIniFile& ini, const std::string& path);
void ReadModIni(const std::string& path);
// Raises "Invalid mod name: " for a name that is not one plain folder name.
void ModFromCommandLine(const std::vector<std::string>& args);
// A line that cannot name a map folder (a byte below 32 or 127, or one of
// \ / : " < > |) is left out of the list and added to the load's problems,
// a text naming the file and the line.
void LoadModList(const std::string& fileName, TModList& list, std::vector<std::string>& problems);
// Adds to the load's problems what the active mod's ini file holds that
// cannot be used (ModIniProblems); the data set-up and a mod switch call it.
void NoteModIniProblems(std::vector<std::string>& problems);
void DetectLanguage();
void LanguageFromCommandLine(const std::vector<std::string>& args);

// Small utilities of the unit.
inline int32_t Min(int32_t a, int32_t b) { return a < b ? a : b; }
inline int32_t MinOf(int32_t a, int32_t b) { return a < b ? a : b; }
inline int32_t Max(int32_t a, int32_t b) { return a > b ? a : b; }
inline int32_t Min3(int32_t a, int32_t b, int32_t c) { return Min(Min(a, b), c); }
inline int32_t Max3(int32_t a, int32_t b, int32_t c) { return Max(Max(a, b), c); }
inline uint8_t ClearBits(uint8_t a, uint8_t b) { return static_cast<uint8_t>(a & ~b); }
void DeleteFilesInDir(const std::string& folder);
void DeleteDirTree(const std::string& folder);
// The message hook; none is installed, so the call does nothing.
extern std::function<void(const std::string&)> MessageHook;
void CallMessageHook(const std::string& text);
// "TotAlloc: <allocated>  HeapSize: <committed> (TA-HS= <difference>)".
std::string MemoryStatus();
// The number with "." before its last three digits and three further left.
std::string GroupedNumber(int64_t value, bool onlyWhenLong);

} // namespace korv
