#pragma once
// Message boxes: SDL2 where a display is available, otherwise the text goes
// to standard error and the box answers with its default button. In headless
// mode (KORV_HEADLESS=1 in the environment, or SetHeadless) no box is shown
// at all: the text goes to standard error and the default button answers.
#include <string>

namespace korv::platform {

enum class TMsgButtons { Ok, OkCancel, YesNo, RetryCancel };
enum class TMsgKind { Information, Warning, Error };
enum class TMsgAnswer { Ok, Cancel, Yes, No, Retry };

// Title and text are Windows-1252. defaultAnswer must be one of the buttons;
// it answers Enter, a box that cannot be shown, and headless mode. Escape
// answers Cancel or No where the box has them.
TMsgAnswer ShowMessageBox(const std::string& title, const std::string& text, TMsgButtons buttons,
                          TMsgKind kind, TMsgAnswer defaultAnswer);

bool Headless();
void SetHeadless(bool on);

// The last box asked for, shown or not (tests look at it).
struct TMsgRecord {
    std::string title;
    std::string text;
    int count = 0; // boxes asked for since the start
};
TMsgRecord LastMessageBox();

} // namespace korv::platform
