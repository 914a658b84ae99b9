#pragma once
// The program's start-up routine.
namespace korv {

// Runs the game program with its command line; returns the process exit code.
int RunKorvFull(int argc, char** argv);

} // namespace korv
