#pragma once
// What the game's files hold that cannot be used (a damaged korv.ini, mod
// ini file or allow list): the player must see it, and a player who starts
// the game from the desktop sees no standard error. Each problem goes to
// standard error and the debug log as it is found, and is kept until the
// window shows the ones kept so far in one message box.
#include <string>
#include <vector>

namespace korv {

// Each text names the file and its line ("korv.ini, line 3 ...").
void ReportFileProblems(const std::vector<std::string>& problems);
// The problems reported since the last call, in order; the list is emptied.
std::vector<std::string> TakeReportedFileProblems();
// The message box's text: a heading, then at most `shown` problems, one a
// line, and how many more standard error lists.
std::string FileProblemsText(const std::vector<std::string>& problems, size_t shown);

} // namespace korv
