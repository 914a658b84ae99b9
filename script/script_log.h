#pragma once
// The message log as the script built-ins write to it: plain text lines with
// a kind, display flags and the unit they concern. The game screen installs
// the real log; with nothing installed nothing is written.
#include <cstdint>
#include <string>

namespace korv {

class TScriptLogHook {
public:
    virtual ~TScriptLogHook() = default;
    virtual void AddLogText(const std::string& /*text*/, int32_t /*kind*/, int32_t /*flags*/, int32_t /*unit*/) {}
};
void SetScriptLogHook(TScriptLogHook* hook); // null: the silent default
TScriptLogHook& ScriptLogHook();

} // namespace korv
