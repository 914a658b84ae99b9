#pragma once
// Where the program lives and where it may write.
#include <string>

namespace korv::platform {

// The folder of the running program file, ending in '/'.
const std::string& ProgramFolder();

// The per-user data folder ($XDG_DATA_HOME/korvath, else ~/.local/share/korvath),
// ending in '/'. Created on first use.
const std::string& UserFolder();

// The folder that receives the program's output (logs, error reports, saves,
// profiles): the program folder when it is writable, otherwise the user folder.
// Ends in '/'.
const std::string& OutputFolder();

// Replaces the answers of the three calls above (tests and tools).
void OverrideFolders(const std::string& program, const std::string& user);

// Windows-style names
// ------------------
// Names that come from the data, the settings or the original layout are
// written the Windows way. These calls are the one place that turns them into
// local names; the pak archives and the data lookup go through them.

// Maps a drive letter ('A'..'Z', either case) to a local folder; an empty
// folder removes the mapping. No letter is mapped at start.
void MapDrive(char letter, const std::string& folder);

// Maps a network share ("\\server\share", compared without regard to case)
// to a local folder; an empty folder removes the mapping. None is mapped at start.
void MapNetworkShare(const std::string& share, const std::string& folder);

// Turns a Windows-style name into a local one: '\' becomes '/', a name that
// starts with a mapped drive letter ("X:\...") or a mapped network share
// ("\\server\share\...") starts in the mapped folder, and the part of the name
// that exists is looked up without regard to case. Raises korv::Error for a
// drive letter or a network share that is not mapped, and for a name that
// starts at the root of the current drive ("\x").
std::string LocalName(const std::string& windowsName);

// A relative name read from outside input (archives, mods, saved games),
// placed inside folder: '\' becomes '/', "." and empty components are dropped,
// and each existing component takes its spelling on disk. Raises korv::Error
// for an absolute name, a drive letter, a UNC name, a ".." component or a NUL
// byte, so that the name can never leave the folder.
std::string NameInFolder(const std::string& folder, const std::string& relativeName);

// Looks up an existing local name ('/' separators) component by component
// without regard to the case of ASCII letters; each component found in another
// case takes its spelling on disk (the exact spelling wins, else the first
// match in byte order). From the first component that does not exist on, the
// name stays as given. Bytes above 127 must match exactly.
std::string FindExistingName(const std::string& localName);

// The computer's name, or the empty text when the platform gives none.
std::string ComputerName();

} // namespace korv::platform
