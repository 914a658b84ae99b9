#pragma once
// The body of the script command vfsupdate: adds the files of a payload
// group to a VFS archive of the install folder. One archive is open at a
// time; it stays open between commands unless one asks to close it (or the
// script ends), and only the flush at the close puts the updated archive in
// place.
#include <cstdint>
#include <string>

namespace korv::setup {

class TVFSFile;

// archiveFile is a local path, displayName the name the script gave. False
// when the archive does not exist: the "VFS Error" box, string 23 in the
// finish label; the caller stops the run. A failure while adding raises and
// leaves the archive as it was.
bool VFSUpdateRun(uint16_t group, const std::string& archiveFile, const std::string& displayName, bool close);
void OpenVFSArchive(const std::string& archiveFile, const std::string& displayName);
void FlushVFSArchive();
// Flushes and closes the open archive, if any.
void CloseVFSArchive();
// Closes the open archive without flushing it (it stays as it was).
void DropVFSArchive();
// The open archive, or nullptr.
TVFSFile* OpenedVFSArchive();

} // namespace korv::setup
