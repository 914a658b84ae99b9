/*
 * Keeps one pointer to the installed log hook; null puts the silent object back.
 */
#include "script/script_log.h"

namespace korv {

namespace {
TScriptLogHook silent_log;
TScriptLogHook* log_hook = &silent_log;
} // namespace

void SetScriptLogHook(TScriptLogHook* hook) { log_hook = hook ? hook : &silent_log; }
TScriptLogHook& ScriptLogHook() { return *log_hook; }

} // namespace korv
