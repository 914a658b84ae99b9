#pragma once
// The mark of a second running copy, used by the multiplayer test set-up
// that runs two copies on one computer.
#include <string>

namespace korv {

// Set by SingleInstanceCheck when another copy is running and the command
// line holds "ROVUDUDIR". The second copy's chat thread then starts no ident
// server. Nothing else changes: a second copy starts normally.
extern bool SecondInstance;

// The name of the running-instance marker.
constexpr const char* kInstanceMarkerName = "QUARN_INTERACTIVE_KORVATH";

// Takes the running-instance marker and sets SecondInstance as above.
void SingleInstanceCheck(int argc, const char* const* argv);

// The first four command-line arguments joined with the three characters
// double quote, blank, double quote between them, upper-cased (ASCII).
std::string JoinedSwitches(int argc, const char* const* argv);

// Whether the switches and the marker make this the second copy.
bool IsSecondInstance(const std::string& joinedSwitches, bool otherWasRunning);

} // namespace korv
