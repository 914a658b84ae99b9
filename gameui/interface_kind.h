#pragma once
// The interface kind of a game: the side's interface (Amer, Rus, Arab) at
// the game's resolution (1024 and every other width, 800, 640), which picks
// the picture folders, the interface definition files and the row of every
// UI parameter. Kind 0 is the Alien interface of the menus.
#include <cstdint>
#include <string>

namespace korv::gameui {

// Base kind by the game screen width (640 -> 7, 800 -> 4, else 1) plus the
// nation (2 Arab +2, 3 Rus +1, any other Amer +0).
int32_t ChooseInterfaceKind(int32_t screenWidth, int32_t nation);

// "Alien\", "Amer\", "Rus\" or "Arab\".
std::string InterfaceSideFolder(int32_t kind);
// The side-and-resolution folder ("Amer\1024\"; kind 0: empty).
std::string InterfaceFolder(int32_t kind);
// The side name without the backslash, as the interface definition files use it.
std::string InterfaceSideName(int32_t kind);

// The three side groups.
inline bool IsAmerKind(int32_t kind) { return kind == 1 || kind == 4 || kind == 7; }
inline bool IsRusKind(int32_t kind) { return kind == 2 || kind == 5 || kind == 8; }
inline bool IsArabKind(int32_t kind) { return kind == 3 || kind == 6 || kind == 9; }

// The kind of a loading picture name ("AM..." 1, "RU..." 2, "AR..." 3, any
// case); -1 when the name names no side.
int32_t KindOfPictureName(const std::string& picture);

} // namespace korv::gameui
