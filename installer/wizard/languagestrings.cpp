/*
 * Expands placeholders in installer texts. Tags and their value callbacks sit in one process-wide
 * list. Resolving a text runs the language tags first, because a language string may itself carry
 * "<BR>" or a placeholder that the later steps then replace.
 */
#include "installer/wizard/languagestrings.h"

#include "installer/setupglobals.h"
#include "installer/wizard/languages.h"
#include "platform/codepage.h"

namespace korv::setup {

void TLanguageStrings::Add(const std::string& tag, TValue value) {
    std::string lower = tag;
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + 32);
    items_.push_back({lower, std::move(value)});
}

TLanguageStrings& SetupLanguageStrings() {
    static TLanguageStrings strings;
    return strings;
}

std::u16string ApplyLanguageStrings(const std::u16string& text) {
    std::u16string out = text;
    // Each pass searches the result of the one before, so a value that holds a tag registered
    // later is expanded too, while a tag registered earlier stays as it is.
    for (const auto& item : SetupLanguageStrings().Items())
        out = ReplaceAllNoCase(out, platform::Cp1252ToUtf16(item.Tag), platform::Cp1252ToUtf16(item.Value()));
    return out;
}

std::u16string ResolveSetupText(const std::u16string& text) {
    const std::u16string tagged = SetupLanguages().SubstituteLangTags(text);
    return ApplyLanguageStrings(ReplaceAllNoCase(tagged, u"<BR>", u"\r"));
}

void RegisterSetupPlaceholders() {
    TLanguageStrings& s = SetupLanguageStrings();
    // Without this, a second call would append every tag again.
    s.Clear();
    s.Add("<%SETUPTITLE%>", [] { return Globals().SetupInfo.SetupTitle; });
    s.Add("<%SETUPSHORTTITLE%>", [] { return Globals().SetupInfo.SetupShortTitle; });
    s.Add("<%CHANGELOG%>", [] { return Globals().SetupInfo.ChangeLog; });
    s.Add("<%SPACEREQ%>", [] { return Globals().SpaceRequiredText; });
    s.Add("<%SPACEAVA%>", [] { return Globals().SpaceAvailableText; });
}

} // namespace korv::setup
