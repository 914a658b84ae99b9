#pragma once
// The placeholder registry ("<%SETUPTITLE%>" and friends): each placeholder
// reads the current value of a text that its owner keeps, at the moment a
// text is resolved. And the one order in which the installer resolves a
// layout or wizard text: language tags, then "<BR>" as CR, then placeholders.
#include <functional>
#include <string>
#include <vector>

namespace korv::setup {

class TLanguageStrings {
public:
    // The current value of a placeholder (8-bit text).
    using TValue = std::function<std::string()>;
    struct TLanguageString {
        std::string Tag; // lower-cased
        TValue Value;
    };
    // Appended as given (no check for a repeated tag).
    void Add(const std::string& tag, TValue value);
    void Clear() { items_.clear(); }
    const std::vector<TLanguageString>& Items() const { return items_; }

private:
    std::vector<TLanguageString> items_;
};

TLanguageStrings& SetupLanguageStrings();

// Every registered placeholder, in registration order, replaced by its value
// (case ignored); a value is never searched for its own tag again.
std::u16string ApplyLanguageStrings(const std::u16string& text);
// Language tags, "<BR>" to CR, placeholders.
std::u16string ResolveSetupText(const std::u16string& text);

// The five placeholders of the setup state: the setup title, the short
// title, the change-log name, the space required and the space available.
void RegisterSetupPlaceholders();

} // namespace korv::setup
