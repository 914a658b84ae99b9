#pragma once
// The installer's languages: UTF-16 language files from the payload, each
// with its display name, the language identifiers (LANGIDs) it is the
// natural choice for, and numbered strings; the current language; lookup by
// number, the language tags "<LANGn>" and the case-insensitive replace-all.
//
// File: byte-order mark, line 1 the name, line 2 the identifiers (four hex
// digits each followed by ";", or one identifier alone), then one string a
// line: a decimal number (quotes allowed), a blank or tab, the text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace korv::setup {

struct TLID {
    uint16_t Number = 0;
    std::u16string Text;
};

class TLanguage {
public:
    std::u16string Name = u"Untitled";
    std::vector<uint16_t> LangIds;
    std::vector<TLID> Strings;

    // Raises korv::Error for a string number that is not a decimal number
    // from 0 to 65535, an identifier that is not hexadecimal and a file
    // without its identifier line.
    void LoadFromBuffer(const uint8_t* buffer, size_t size);
    void ParseLangIds(const std::string& text);
};

class TLanguages {
public:
    std::vector<TLanguage> Items;
    int32_t Current = -1;

    // Appends a language read from the buffer (the caller keeps the buffer).
    TLanguage& LoadLanguage(const uint8_t* buffer, size_t size);
    // The first language (load order) listing the identifier; -1 when none.
    int32_t FindByLangId(uint16_t langId) const;
    bool HasCurrent() const { return Current >= 0 && Current < static_cast<int32_t>(Items.size()); }
    // String n of the current language (the first with that number), else
    // "NOT FOUND n".
    std::u16string GetString(uint32_t n) const;
    // Every "<LANGn>" (exact case) replaced by string n. The search goes on
    // after each inserted text, so a string holding its own tag ends; tags
    // inside an inserted string stay as they are. A tag whose number is not
    // decimal or that has no ">" raises korv::Error.
    std::u16string SubstituteLangTags(const std::u16string& text) const;
    void Clear();
};

// Every occurrence of find (ASCII letters matched without case) replaced;
// the search goes on after each inserted text, so a replacement holding
// find ends. An empty find changes nothing.
std::u16string ReplaceAllNoCase(const std::u16string& text, const std::u16string& find,
                                const std::u16string& replacement);

// The one language set of the program.
TLanguages& SetupLanguages();

} // namespace korv::setup
