#pragma once
// The installer's main routine: opens and verifies the payload, loads the
// setup information and either the compiled script (install mode) or the
// uninstall list (uninstall mode), checks the program's own name, loads the
// languages, finds the install folder and hands over to the wizard.
#include <cstdint>
#include <string>
#include <vector>

namespace korv::setup {

// The windows of the start-up, provided by the wizard's library. Without
// one, nothing is shown and the finished verification does not linger.
class TSetupHost {
public:
    virtual ~TSetupHost() = default;
    // The verification window ("Verifying Contents").
    virtual void VerifyShow() {}
    virtual void VerifyStatus(const std::string& text, int32_t position, int32_t maximum) {
        (void)text, (void)position, (void)maximum;
    }
    virtual void VerifyClose() {}
    virtual bool HasWindows() const { return false; }
    // Builds the pages and runs the message loop until the wizard closes.
    virtual void RunWizard() {}
    // A language file from the payload; its language identifiers, or false
    // when it could not be loaded.
    virtual bool LoadLanguage(const std::string& name, const std::vector<uint8_t>& content,
                              std::vector<uint16_t>& langIds) {
        (void)name, (void)content, (void)langIds;
        return false;
    }
};

struct TSetupOptions {
    // The program's own file (the payload normally follows it).
    std::string ProgramFile;
    // Command-line arguments after the program name, without options.
    std::vector<std::string> Args;
    // Unattended: install below Prefix without a wizard.
    bool Unattended = false;
    std::string Prefix;
    // Stands for the first CD-ROM drive.
    std::string DiscFolder;
    TSetupHost* Host = nullptr;
};

// Runs the start-up; the exit code (0 when the wizard or the unattended run
// finished, 1 when a message ended the program).
int SetupMain(const TSetupOptions& options);

// Copy markers "(n)" and "[n]" (n empty or only digits 1-9) removed.
std::string StripCopyMarker(const std::string& name);
// True when the text holds a character outside "1" to "9".
bool IsNotCopyNumber(const std::string& text);
// Both names already lower-cased.
bool SetupNameMatches(const std::string& programName, const std::string& expected);

// The group-kind table of the loaded script: group 0 false, then one entry
// per group command (true for an update group).
std::vector<bool> BuildGroupKinds();
// Bytes the install needs by the group-kind table.
int64_t ComputeSpaceRequired(const std::vector<bool>& kinds);

// The index of the first language whose identifiers hold langId; 0 when none.
int32_t ChooseLanguage(const std::vector<std::vector<uint16_t>>& languages, uint16_t langId);

} // namespace korv::setup
