#pragma once
// Language texts: every text the game shows is looked up by its number (its
// ident) in the language's table, loaded from "Texts\texts.bin" (or its
// language variant); a UTF-16 ".wri" file of the language can override
// single idents. Also the wide-text string list of the game.
#include <cstdint>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace korv {

// The ident version string this program's ident list was built for.
inline constexpr const char* kIdentVersion = "40E2100E8AD3FA87";

// The highest ident the program knows (the dump writes 1..this).
inline constexpr int32_t kLastIdent = 1016;

// Loads the texts file of the chosen language and then its override table.
// A missing or damaged file raises korv::Error with the text the fatal box
// shows ("Cannot open \"...\"", "File \"...\" is corrupted."); the data set-up
// turns it into FatalTextError.
void LoadTextsBin();
// Loads the texts file from bytes given directly (tests and tools); the name
// is used in error texts.
void LoadTextsBinBytes(std::span<const uint8_t> bytes, const std::string& name);
// The bytes of a texts file holding texts 1..n in their stored form ("*"
// for "|", "~" for a line break), for the data tools and tests.
std::vector<uint8_t> MakeTextsBin(const std::vector<std::u16string>& texts,
                                  const std::string& version = kIdentVersion);
// Rebuilds the override table from "Texts\Lang<code>.wri".
void LoadLangFile();
// Rebuilds the override table from a .wri file's bytes.
void LoadLangFileBytes(std::span<const uint8_t> bytes);
// Forgets the loaded texts and overrides.
void ClearTexts();
// Number of texts in the loaded table.
int32_t TextCount();

void GetTextById(int32_t ident, bool useOverrides, std::u16string& text);
// The convenient form: GetTextById with the overrides.
std::u16string TextById(int32_t ident);
void FindLangOverride(int32_t ident, bool& found, std::u16string& text);

// One argument of FormatTextById: an integer for %d, a text for %s.
using TFormatArg = std::variant<int32_t, std::string, std::u16string>;
// Raises "Unexpected %<c> in \"<text>\"" when the arguments run out and
// "Invalid format parameters" for an argument of the wrong kind.
void FormatTextById(int32_t ident, const std::vector<TFormatArg>& args, std::u16string& text);
// The same over a text given directly.
std::u16string FormatText(const std::u16string& text, const std::vector<TFormatArg>& args);

// The campaign vocabulary: while the campaign-nation hook says 3, SideWord1
// or SideWord2 in a text is replaced.
extern std::u16string SideWord1;
extern std::u16string SideWord2;
// Installed by the world model (the nation of the campaign being played);
// with nothing installed the vocabulary rule changes nothing.
using TCampaignNationHook = int32_t (*)();
extern TCampaignNationHook CampaignNationHook;
std::u16string ApplySideVocabulary(const std::u16string& text);

// Writes idents 1..kLastIdent to "LangBinTxt<code>.txt" in the output folder
// (UTF-16 with a byte-order mark). Returns the file's path.
std::string DumpTextsToFile();

// Shows the text in the "Fatal error" box and ends the program with exit code 2.
[[noreturn]] void FatalTextError(const std::string& text);

// An ordered list of wide texts, each with a 32-bit object value.
class TUnicodeStringList {
public:
    int32_t Add(const std::u16string& text);
    int32_t AddObject(const std::u16string& text, int32_t value);
    void InsertObject(int32_t index, const std::u16string& text, int32_t value);
    void Delete(int32_t index);
    void Clear();
    int32_t Count() const { return static_cast<int32_t>(items_.size()); }
    const std::u16string& Get(int32_t index) const;
    void Put(int32_t index, const std::u16string& text);
    int32_t GetObject(int32_t index) const;
    void SetObject(int32_t index, int32_t value);
    int32_t IndexOf(const std::u16string& text) const;
    // Compared as single-byte text without regard to case.
    int32_t IndexOfText(const std::u16string& text) const;
    int32_t IndexOfObject(int32_t value) const;
    // Clears the list and loads the lines of a data file: a ".wri" file as
    // UTF-16 (raises "Cannot open <name>" when missing), any other as
    // single-byte text.
    void LoadFromFile(const std::string& name);

private:
    struct Item {
        std::u16string text;
        int32_t value = 0;
    };
    const Item& At(int32_t index) const;
    std::vector<Item> items_;
};

} // namespace korv
