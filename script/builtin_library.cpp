#include "script/builtin_library.h"

#include "script/com_builtins.h"
#include "script/list_mode_builtins.h"
#include "script/runtime_builtins.h"

namespace korv {

void RegisterScriptBuiltins() {
    RegisterRuntimeBuiltins();
    RegisterComBuiltins();
    RegisterListModeBuiltins();
}

} // namespace korv
