// Language files from outside: the reader and the text resolution with the
// loaded language must raise korv::Error or succeed, never crash.
#include <cstddef>
#include <cstdint>

#include "installer/wizard/languages.h"
#include "platform/error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace korv::setup;
    TLanguages set;
    try {
        TLanguage& l = set.LoadLanguage(data, size);
        set.Current = 0;
        for (const TLID& s : l.Strings) {
            try {
                (void)ReplaceAllNoCase(set.SubstituteLangTags(s.Text), u"<BR>", u"\r");
            } catch (const korv::Error&) {
            }
        }
    } catch (const korv::Error&) {
    }
    return 0;
}
