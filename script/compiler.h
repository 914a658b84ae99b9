#pragma once
// Compiles a mission's sources into the one program of the script machine:
// parse every enabled source, apply the fix-ups, finish the string table,
// link, and size the variable tables.
#include <string>
#include <vector>

namespace korv {

struct TSailSource {
    std::string entry; // the source-list entry: "+" name for an enabled source, "-" name otherwise
    std::string text;  // the source's bytes
};

// Gives true when the program compiled. Otherwise error holds the compile or
// link error as the system words it (empty when a definition ended the
// compile without a message) and no program is left.
bool CompileSailProgram(const std::vector<TSailSource>& sources, std::string& error,
                        const std::vector<std::string>& libraries = {});

// Releases the program: code, strings, variables, triggers and scopes.
void FreeSailProgram();

} // namespace korv
