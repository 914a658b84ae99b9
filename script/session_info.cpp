// The session's answers to the map-change and quit built-ins.
#include "script/session_info.h"

namespace korv {

namespace {
TScriptSessionHooks silent_session_hooks;
TScriptSessionHooks* session_hooks = &silent_session_hooks;
} // namespace

void SetScriptSessionHooks(TScriptSessionHooks* hooks) { session_hooks = hooks ? hooks : &silent_session_hooks; }
TScriptSessionHooks& ScriptSessionHooks() { return *session_hooks; }

} // namespace korv
