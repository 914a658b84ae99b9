/*
 * Joins the command-line switches and looks in them for the word that, together with an already
 * running copy, marks this one as the second.
 */
#include "core/instance.h"

#include "core/cp1252.h"
#include "platform/sync.h"

namespace korv {

bool SecondInstance = false;

std::string JoinedSwitches(int argc, const char* const* argv) {
    std::string s;
    // Starts at 1 because argv[0] is by convention the program's own name.
    for (int i = 1; i < argc && i <= 4; ++i) {
        if (i > 1) s += "\" \"";
        s += argv[i] ? argv[i] : "";
    }
    return AsciiUpper(s);
}

bool IsSecondInstance(const std::string& joinedSwitches, bool otherWasRunning) {
    return otherWasRunning && joinedSwitches.find("ROVUDUDIR") != std::string::npos;
}

void SingleInstanceCheck(int argc, const char* const* argv) {
    const bool other = platform::MarkRunningInstance(kInstanceMarkerName);
    if (IsSecondInstance(JoinedSwitches(argc, argv), other)) SecondInstance = true;
}

} // namespace korv
