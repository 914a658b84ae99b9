#pragma once
// Replacing a file so that a crash at any moment leaves either the old or the
// new content in place, never a mixture.
#include <string>
#include <string_view>

namespace korv::platform {

// Writes bytes to a temporary file beside name (name + ".tmp" + process id), flushes it to the disk,
// renames it over name and flushes the folder. Returns false (with the reason
// in error) when any step fails; the old file is then left as it was.
bool WriteFileAtomic(const std::string& name, std::string_view bytes, std::string* error = nullptr);

// Puts a finished temporary file in place of name: flushes it to the disk,
// renames it over name and flushes the folder. False (with the reason in
// error) when a step fails; name is then left as it was and temp remains.
bool CommitFileAtomic(const std::string& temp, const std::string& name, std::string* error = nullptr);

// Reads a whole file of at most maxBytes; false when it is missing, larger or unreadable.
bool ReadWholeFile(const std::string& name, size_t maxBytes, std::string& out);

} // namespace korv::platform
