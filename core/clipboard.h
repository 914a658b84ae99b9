#pragma once
// The clipboard with wide (UTF-16) text.
#include <string>

namespace korv {

class TUniClipboard {
public:
    // The clipboard's text; empty when there is none.
    std::u16string GetWideText() const;
    // Puts text on the clipboard; text after a 0 character is not carried.
    // A refusal of the system raises korv::Error.
    void SetWideText(const std::u16string& text);
};

// The program's one clipboard.
TUniClipboard& UniClipboard();

} // namespace korv
