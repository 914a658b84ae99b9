#pragma once
// The world model's own answers to its hooks (bases, marks, extensions,
// parameters and experience), installed once at a program's start.
namespace korv {

void InstallWorldHooks();

} // namespace korv
