#pragma once
// The 8-bit text files of the wizard's pages (Pages.txt and the layout
// files): read from group 0 of the payload up to the first zero byte, split
// at CR, each line trimmed of blanks and control characters, empty lines
// skipped, and handed over section by section (a section starts at a line
// beginning with "["; lines before the first header form a section too).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace korv::setup {

// The installer's own list of 8-bit lines.
class TStringList {
public:
    void Add(const std::string& text) { items_.push_back(text); }
    // An empty text outside 0 to Count() - 1.
    std::string Get(size_t index) const { return index < items_.size() ? items_[index] : std::string(); }
    void Clear() { items_.clear(); }
    size_t Count() const { return items_.size(); }

private:
    std::vector<std::string> items_;
};

// Where the readers find their files: the content of a payload entry of
// group 0 by name (case ignored), or false.
using TEntrySource = std::function<bool(const std::string& name, std::vector<uint8_t>& content)>;
// The setup's own payload archive.
TEntrySource PayloadEntries();

void SplitLayoutText(const std::vector<uint8_t>& content, TStringList& lines);
// Every section of the lines in turn.
void ForEachSection(const TStringList& lines, const std::function<void(const TStringList&)>& handler);

// Integer values: decimal or hexadecimal after "$" (or "0x"), optional sign;
// anything else raises korv::Error.
int32_t LayoutInteger(const std::string& text);
// True for "true" in any case.
bool LayoutFlag(const std::string& text);

} // namespace korv::setup
