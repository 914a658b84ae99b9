#include "core/clipboard.h"

#include "core/widestr.h"
#include "platform/clipboard.h"
#include "platform/error.h"

namespace korv {

std::u16string TUniClipboard::GetWideText() const { return Utf8ToWide(platform::ClipboardText()); }

void TUniClipboard::SetWideText(const std::u16string& text) {
    const std::u16string upToZero = text.substr(0, text.find(u'\0'));
    if (!platform::SetClipboardText(WideToUtf8(upToZero))) throw Error("Cannot open clipboard");
}

TUniClipboard& UniClipboard() {
    static TUniClipboard clipboard;
    return clipboard;
}

} // namespace korv
