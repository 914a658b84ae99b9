#pragma once
// The front-end's dialogs and end screens that the game screen and the
// session's mission end open: the options, the help viewer, the message
// log, the victory screen and the debriefing. The front-end installs them
// when it creates its screens; unset, the game screen's commands answer as
// closed, the victory shows nothing and the debriefing closes at once.
#include <cstdint>
#include <functional>

#include "script/builtins/presentation_hooks.h"

namespace korv {
class TDXForm;
} // namespace korv

namespace korv::gameui {

struct TGameDialogHooks {
    std::function<void()> ShowOptions;
    std::function<void()> ShowHelp;
    // The help viewer's form (none before it was made): a game that
    // finishes behind it closes it.
    std::function<TDXForm*()> HelpForm;
    std::function<void()> ShowLogWindow;
    std::function<void()> ToggleLogWindow;
    std::function<void(const TMissionResult& result)> ShowVictory;
    // The debriefing's modal result (700 leave, 701 or 702 continue).
    std::function<int32_t()> ShowDebrief;
};
extern TGameDialogHooks GameDialogHooks;

} // namespace korv::gameui
