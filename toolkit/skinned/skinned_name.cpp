/*
 * Splits a control's name at its first colon, then at the first bar after it, into code page 1252
 * parts. The two parsers differ after the bar: frames have only an instance there, buttons a
 * UTF-16 caption and perhaps an instance.
 */
#include "toolkit/skinned/skinned_name.h"

#include "core/cp1252.h"

namespace korv {

void (*SkinSoundHook)(const std::string& file) = nullptr;

TSkinName ParseFrameName(const std::u16string& name) {
    TSkinName n;
    const size_t colon = name.find(u':');
    if (colon == std::u16string::npos) {
        n.Template = Utf16ToCp1252(name);
        return n;
    }
    n.Template = Utf16ToCp1252(name.substr(0, colon));
    const size_t bar = name.find(u'|', colon + 1);
    if (bar == std::u16string::npos) {
        n.Element = Utf16ToCp1252(name.substr(colon + 1));
    } else {
        // For "a:bc|d" the colon is at 1 and the bar at 4, so the length is 4 - 1 - 1 = 2, "bc".
        n.Element = Utf16ToCp1252(name.substr(colon + 1, bar - colon - 1));
        n.Instance = Utf16ToCp1252(name.substr(bar + 1));
    }
    return n;
}

TSkinName ParseButtonName(const std::u16string& name) {
    TSkinName n;
    const size_t colon = name.find(u':');
    if (colon == std::u16string::npos) {
        n.Template = Utf16ToCp1252(name);
        return n;
    }
    n.Template = Utf16ToCp1252(name.substr(0, colon));
    const size_t bar = name.find(u'|', colon + 1);
    if (bar == std::u16string::npos) {
        n.Element = Utf16ToCp1252(name.substr(colon + 1));
        return n;
    }
    n.Element = Utf16ToCp1252(name.substr(colon + 1, bar - colon - 1));
    std::u16string rest = name.substr(bar + 1);
    // The '$' is looked for only behind the bar; without a bar it stays part of the element.
    const size_t dollar = rest.find(u'$');
    if (dollar != std::u16string::npos) {
        n.Instance = Utf16ToCp1252(rest.substr(dollar + 1));
        rest.resize(dollar);
    }
    n.Caption = rest;
    return n;
}

} // namespace korv
