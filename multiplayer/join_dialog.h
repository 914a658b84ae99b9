#pragma once
// The join's wait as the player sees it in the window: the query dialog with
// the progress text and one answer (Cancel). Every frame of the dialog takes
// the session's next join step (a try every 200 ms while tries remain); the
// dialog closes by itself when the join has ended (an answer, joined, or the
// tries used up), and the answer closes it early, leaving the join without an
// answer.
#include "multiplayer/session.h"

#include <string>

namespace korv::multiplayer {

// Shows the dialog until the join has ended or the player gave up; false,
// showing nothing, when there is no desktop to show it on.
bool RunJoinDialog(TMulti& session, const std::string& text);

} // namespace korv::multiplayer
