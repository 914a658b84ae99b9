#pragma once
// The pause of a running game: Paused stops the ticks, PauseShown shows the
// pause label, MultiplayerPaused is the network game's own pause.
namespace korv::gameui {

inline bool Paused = false;
inline bool PauseShown = false;
inline bool MultiplayerPaused = false;

} // namespace korv::gameui
