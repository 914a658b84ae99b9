#pragma once
// Opening a document with the program the desktop has chosen for its kind:
// the desktop's opener, xdg-open, found on the PATH, started directly (no
// shell) with the document as its one argument.
#include <string>

#include "platform/process.h"

namespace korv::platform {

// The opener's path; empty when the PATH holds none.
std::string DesktopOpener();
// Starts the opener on file as child; false when there is none or it could
// not start.
bool OpenWithDesktop(TChildProcess& child, const std::string& file);

} // namespace korv::platform
