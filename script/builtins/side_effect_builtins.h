#pragma once
// Built-ins over sides and effects: contact times and battle between
// sides, artefact research and use, attack marks, bark switches,
// contamination, selection, clearing orders and the force-invisible command.
namespace korv {

void RegisterSideEffectBuiltins();

} // namespace korv
