#pragma once
// The program's start-up routine.
#include <string>

namespace korv {

// The first line of test.txt in the program folder (the join address "test");
// empty when there is none.
std::string ReadTestAddress();

// Runs the game program with its command line; returns the process exit code.
int RunKorvFull(int argc, char** argv);

} // namespace korv
