#pragma once
// Binds every built-in family that the script library implements itself.
namespace korv {

void RegisterScriptBuiltins();

} // namespace korv
