#pragma once
// The built-ins that configure a running skirmish task (position lists,
// vehicle and fortification entries, strategy, parking) and the filter that
// prepares strategy lists with their prerequisite buildings.
namespace korv {

void RegisterMcSkirmishBuiltins();

} // namespace korv
