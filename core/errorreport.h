#pragma once
// Numbered error reports ("Error_Logs/ErrorLog0000.txt", ...) that a player
// can send in: what failed and where, the session and mission state, a few
// switches, the system and the machine.
#include <cstdint>
#include <string>
#include <vector>

namespace korv {

// What goes into a report beside the error and the machine. WriteErrorReport
// fills the core's own values (title, mod, ModCBMode) first; then the hook of
// the layers above fills the rest. Without a hook those keep their defaults.
struct TErrorReportState {
    std::string appTitle;
    std::string modName, modDir;
    std::string modVersionText;   // the mod's version text
    std::string modVersionNumber; // that version as a number, written with '.' (FloatToStrDot)
    // Worker-error slots in this order: window procedure, mouse cursor thread,
    // sound thread, music thread, master-server thread, multiplayer session.
    std::string workerErrors[6];
    // The multiplayer session.
    bool multiplayer = false;
    int32_t gameState = 0;
    bool chatConnLost = false, iAmServer = false, joined = false, loaded = false;
    int32_t mapVersion = 0;
    bool offLine = false, onLine = false, serverLost = false;
    std::string statusText, mapName;
    // The mission state.
    int32_t missionNumber = 0, missionCampaign = 0;
    std::string missionShortName; // the mission table's short name of missionNumber
    int32_t gameDifficulty = 0;
    bool ingameVideo = false, stopTalking = false, stopAction = false;
    int32_t endOfMission = 0;
    bool endTheMissionAllowed = false, dialogueSkipped = false;
    int32_t lastTitleIdent = 0, lastTitleUnit = 0;
    bool lastTitleRadio = false;
    std::string lastTitle;
    // Switches.
    bool godMode = false, developerMode = false, modCBMode = true, officialMod = false;
    int32_t interfSide = 0;
};
// The core's own values: AppTitle, the current mod's name, folder and version, ModCBMode.
void FillCoreReportState(TErrorReportState& state);
using TErrorReportStateHook = void (*)(TErrorReportState& state);
void SetErrorReportStateHook(TErrorReportStateHook hook);

// The program's command-line arguments (without the program name), for "Params".
void SetErrorReportArguments(const std::vector<std::string>& args);

// Facts about the system and the machine.
struct TMachineFacts {
    std::string productLine; // system name and edition
    int32_t majorVersion = 0, minorVersion = 0, buildNumber = 0;
    std::string servicePack;
    int32_t servicePackMajor = 0, servicePackMinor = 0;
    uint64_t physicalMemory = 0;
    bool cpuOk = false;
    std::string cpuName;
    int32_t cpuClock = 0, cpuRated = 0;
    int32_t measuredSpeed = -1; // -1: could not be measured
};
TMachineFacts GatherMachineFacts();

// The arguments upper-cased and joined with blanks; "/J" and the two arguments
// after it are written "/j X X.X.X.X".
std::string ErrorReportParams(const std::vector<std::string>& args);

// The whole report text (CR LF line ends).
std::string BuildErrorReport(const std::string& errorText, const TErrorReportState& state,
                             const std::vector<std::string>& args, const TMachineFacts& machine);

// The error source: the last worker slot that holds a text gives type and
// text; with none the type is "Unknown" and the text is errorText.
void ErrorSource(const TErrorReportState& state, const std::string& errorText, std::string& type, std::string& text);

// Creates the next free "ErrorLog<n>.txt" (at least four digits) in folder
// and returns its full name; raises korv::Error when it cannot be created.
std::string CreateErrorReportFile(const std::string& folder, int& fd);

// Writes a report into "Error_Logs" in the output folder; with showBox, then
// shows it in a box titled "Error Report" and asks the desktop to open the
// file. Returns the file's full name. Raises korv::Error on an I/O failure.
// Reports are written one at a time.
std::string WriteErrorReport(const std::string& errorText, bool showBox);

} // namespace korv
