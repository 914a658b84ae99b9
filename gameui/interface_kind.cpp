#include "gameui/interface_kind.h"

namespace korv {

int32_t InterfaceKind = 1;

} // namespace korv
