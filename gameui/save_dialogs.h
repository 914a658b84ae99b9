#pragma once
// The file menu and the load and save dialog are front-end screens above
// the game screen; the front end installs them here. Until it does, both
// answer as closed without a choice.
#include <cstdint>
#include <string>

namespace korv::gameui {

class TSaveDialogs {
public:
    virtual ~TSaveDialogs() = default;
    // The command the file menu chose (0: none).
    virtual int32_t ShowFileMenu() { return 0; }
    // Load (save false) or save: 485 confirms, with the save's name in name.
    virtual int32_t ShowLoadSaveDialog(bool /*save*/, std::string& /*name*/) { return 0; }
};
// Null restores the closed answers.
void SetSaveDialogs(TSaveDialogs* dialogs);
TSaveDialogs& SaveDialogs();

} // namespace korv::gameui
