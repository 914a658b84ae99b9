#pragma once
// The kind of game interface being shown: 0 alien; 1, 2, 3 the American,
// Russian and Arabian interface at a game width of 1024 (or any other than
// 640 and 800); 4, 5, 6 at 800; 7, 8, 9 at 640. Pictures that follow the
// viewer's side (portrait backgrounds, animal heads) read it.
#include <cstdint>

namespace korv {

extern int32_t InterfaceKind;

} // namespace korv
