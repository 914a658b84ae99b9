#pragma once
// Loading the rules of the game from the definition files of data\gameinit\.
//
// LoadGameDefinitions reads the definition files and the name tables into the
// fixed definition tables (def_*.h, name_tables.h): once at the program's
// start, and again only when a mod switch brings other data.
#include <cstdint>
#include <string>

#include "platform/error.h"

namespace korv {

// A definition file that does not parse. The text ends in " (at line n)".
class EReadException : public Error {
public:
    explicit EReadException(const std::string& text) : Error(text) {}
};

// Called by the set-up code before each loading step with the step's text id.
using TLoadingStepHook = void (*)(int32_t id, const std::string& text);
extern TLoadingStepHook LoadingStepHook;
void IgnoreLoadingStep(int32_t id, const std::string& text);

// Loads every definition file and name table, in their fixed order. Raises on
// the first error; what earlier sections filled stays loaded.
void LoadGameDefinitions();
// How many loads have finished in this run.
int32_t GameDefinitionLoads();

// One line naming the highest entry of every table loaded, for the start-up
// report: "Rules loaded: sides 0-8, nations 0-3, grounds 1-5, ...".
std::string DescribeGameDefinitions();

// Reads "data\gameinit\" + name + ".txt" and runs the parsers of its sections.
// A missing file, or one without the word GAMEINIT, loads nothing.
void LoadGameInitFile(const std::string& name);

// Closes the definition file and raises EReadException with
// message + " (at line " + line + ")".
[[noreturn]] void RaiseDefinitionError(const std::string& message, int32_t line);

// Skips a section the loader does not know, up to "END_OF_" + name.
void SkipUnknownSection(const std::string& name);

// Closes the definition file unless it was missing.
void CloseDefinitionFile();

} // namespace korv
