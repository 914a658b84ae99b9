#pragma once
// Small set-ups shared by the window's tests: fresh setup globals with
// language files loaded, and a page set of two plain pages.
#include <initializer_list>
#include <string>

#include "installer/setupglobals.h"
#include "installer/wizard/languages.h"
#include "installer/wizard/tests/wizard_fixture.h"

namespace korv::setup::test {

// Resets the setup globals and loads the language files in order; the first is current.
inline void LoadLanguages(std::initializer_list<std::u16string> texts) {
    ResetSetupGlobals();
    SetupLanguages().Clear();
    for (const std::u16string& text : texts) {
        const auto bytes = Utf16File(text);
        SetupLanguages().LoadLanguage(bytes.data(), bytes.size());
    }
    SetupLanguages().Current = 0;
}

// Pages a and b, one label on each.
inline void PutTwoPages(TMemoryEntries& files) {
    files.Put("Pages.txt", "[Pages]\ra\rb\r");
    files.Put("a", "[L]\rType=TLabel\r");
    files.Put("b", "[M]\rType=TLabel\r");
}

} // namespace korv::setup::test
