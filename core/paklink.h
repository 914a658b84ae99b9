#pragma once
// Linking further archives into a root pak. A linked archive's members join
// the root's entries and shadow members of the same name that were there
// before; links are counted, so every user links and unlinks on its own.
#include <functional>
#include <string>

namespace korv {

class TPak;

// Called with the archive name when a required archive is found nowhere. It
// returns for another search, or ends the program. With no hook installed
// the link fails with "File not found: " and the archive's name.
extern std::function<void(const std::string& name)> PakNotFoundHook;

// Links the archive name + ".KVP" into root, searching GameFolder + "Disk2\",
// GameFolder, GameFolder + "CDCache\" and then the disc (FindCDDrive); an
// archive found only on the disc is first copied into the cache (except
// "DATA5" and with mayFail). True when this call opened the archive; false
// when it was linked already (its count goes up) or, with mayFail, found
// nowhere. The name must be relative (no "..", drive, ":"), else it raises
// "Invalid pak name: " and the name.
bool AddPakFile(TPak& root, const std::string& name, bool mayFail);

// Drops one reference; at zero the archive is unlinked and closed. When one
// of its members is open it raises "Cannot unlink pak file \"...\" because
// one of its files (...) is currently in use" and leaves the link as it was.
void RemovePakFile(TPak& root, const std::string& name);

// The first mount folder (see PakMountFolders) that holds "am01.KVP" at its
// root, or the empty text.
std::string FindCDDrive();

} // namespace korv
