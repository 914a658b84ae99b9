#pragma once
// The system clipboard's text, in UTF-8. Without a video subsystem (tools,
// tests, a machine without a display) a clipboard of the process stands in.
#include <string>

namespace korv::platform {

// The clipboard's text; empty when it holds none.
std::string ClipboardText();

// Puts text on the clipboard. Returns false when the system refused it.
bool SetClipboardText(const std::string& utf8);

} // namespace korv::platform
