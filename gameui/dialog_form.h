#pragma once
// The modal dialog behind the program-wide question (ShowQueryDialog: a
// question and a column of answer buttons) and the mission objectives
// window; both are built from their interface templates ("Query",
// "Mission objectives") when needed, run modally and freed. Also the five
// standard answer lists and the prompt for a missing archive.
#include <cstdint>
#include <string>

#include "platform/process.h"

#include "core/lang.h"
#include "toolkit/form.h"

namespace korv::gameui {

inline constexpr int32_t kMaxDialogSlots = 11;

class TDialogForm : public TDXForm {
public:
    using TDXForm::TDXForm;
    bool EscapeAllowed = false;
    int32_t AnswerCount = 0;
    void FormCreate() override;
    void Command(int32_t id) override { ModalResult = id; }
    void KeyDown(int32_t key, uint8_t shift) override;
    void Paint() override;
};

extern TUnicodeStringList Answers483_484, Answers485, Answers485_487, Answers486, Answers485_486;
// (Re)builds the five lists from the current language texts.
void InitDialogAnswerLists();

// The 0-based index of the chosen answer, -2 on Escape; 0 without showing
// anything for an empty list. One answer always allows Escape. Answers past
// the eleventh are logged and left out.
int32_t ShowQueryDialog(const std::u16string& question, const TUnicodeStringList& answers, bool escapeAllowed);

// Shows the lines; lines past the eleventh are logged and left out. The
// end-mission answer raises the script's end-the-mission event.
void ShowMissionObjectives(const TUnicodeStringList& lines);
// The script's end-the-mission event (nothing until the script installs it).
extern void (*EndTheMissionRaised)();

// How a dialog runs modally (ShowModal unless a test answers itself).
extern int32_t (*RunDialogModal)(TDialogForm* form);

// The missing-archive prompt of a running program: text 492 with the
// answers 485 and 486; the second restarts the program's own file with the
// argument "skip" and ends this process.
void RestartProgramPrompt(const std::string& pakName);
// Makes it the archive's missing-pak prompt.
void InstallRestartPrompt();
// What the restart starts and how this process then ends: the program's own
// file and an immediate exit, unless a test puts in its own program and end
// (the end sees the started child).
struct TRestartHooks {
    std::string Program = "/proc/self/exe";
    void (*End)(platform::TChildProcess& restarted) = nullptr; // nullptr: std::_Exit(0)
};
extern TRestartHooks RestartHooks;
// The restart itself: RestartHooks.Program with "skip", no shell and no
// search path; false when it could not start. The child is handed to the end.
bool RestartProgram(platform::TChildProcess& child);

} // namespace korv::gameui
