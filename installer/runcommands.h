#pragma once
// The run-time script commands, made by number for the command table.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "installer/commands.h"

namespace korv::setup {

// The commands that install files, update archives, handle folders and
// files and the uninstall list; nullptr for any other number.
std::unique_ptr<TCommandClass> MakeFileCommand(int32_t number);
// The commands that write settings, make shortcuts, show texts and run
// programs; nullptr for any other number.
std::unique_ptr<TCommandClass> MakeSystemCommand(int32_t number);

// The parameters of a compiled line (none for an index outside the script)
// and one of them ("" past the end), valid until SetLineParam changes it;
// SetLineParam stores back into the line.
const std::vector<std::string>& LineParams(int32_t line);
const std::string& LineParam(int32_t line, size_t i);
void SetLineParam(int32_t line, size_t i, const std::string& value);

} // namespace korv::setup
