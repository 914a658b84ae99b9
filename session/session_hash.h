#pragma once
// The session's share of the state hash: what of the session steers the
// simulation (whether the game is live, the behaviour options it hands to
// the units, the end kind, the campaign save and answer a victory builds on
// and the follow-up a script named).
namespace korv::session {

void InstallSessionStateHash();

} // namespace korv::session
