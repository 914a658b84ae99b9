/*
 * Carries UTF-16 text to and from the platform clipboard, which takes UTF-8, through one shared
 * object created on first use.
 */
#include "core/clipboard.h"

#include "core/widestr.h"
#include "platform/clipboard.h"
#include "platform/codepage.h"
#include "platform/error.h"

namespace korv {

// Text that is not well-formed UTF-8 counts as no text.
std::u16string TUniClipboard::GetWideText() const {
    return platform::Utf8ToUtf16(platform::ClipboardText()).value_or(std::u16string());
}

void TUniClipboard::SetWideText(const std::u16string& text) {
    // Without a 0 character find gives npos, and substr then keeps the whole text.
    const std::u16string upToZero = text.substr(0, text.find(u'\0'));
    if (!platform::SetClipboardText(platform::Utf16ToUtf8(upToZero))) throw Error("Cannot open clipboard");
}

TUniClipboard& UniClipboard() {
    static TUniClipboard clipboard;
    return clipboard;
}

} // namespace korv
