#pragma once
// Objective and hint built-ins: running an objective block of the mission
// texts and showing a hint of the campaign's hint texts.
namespace korv {

void RegisterObjectiveBuiltins();

} // namespace korv
