#pragma once
// The computer commander's answers to the unit behaviour and the path
// search, its share of the state hash and its script built-ins.
namespace korv {

void InstallAiHooks();

} // namespace korv
