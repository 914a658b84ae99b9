// Fuzz target: the help file and the layout of its pages. The input is read
// as UTF-16LE text cut into lines at line feeds, loaded as the topic tree,
// and every topic's page is laid out with metrics of our own (characters
// 7 px wide, fonts 12 px high, every picture 30 x 20). A picture's file must
// stay in the help's picture folder, and nothing may land left of the frame.
//
// A topic below the third level shows its third-level ancestor's page, so
// the keys of one such family, which come one after another, give the same
// page text again and again. Its layout differs from key to key only in
// where the page scrolls to, which is not checked here, so a page text equal
// to the one just laid out is not laid out again.
//
// The text, lines, topics, keys, page text and page are kept from input to
// input, so that their room is made once and not again for every input.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/textfile.h"
#include "frontend/dialogs/help_layout.h"

namespace {

class TFuzzMetrics : public korv::frontend::THelpMetrics {
public:
    int32_t TextWidth(int32_t, const std::u16string& t) override { return 7 * static_cast<int32_t>(t.size()); }
    int32_t FontHeight(int32_t font) override { return font == 2 ? 16 : 12; }
    bool PictureSize(const std::string&, int32_t& w, int32_t& h) override {
        w = 30, h = 20;
        return true;
    }
};

// The input as UTF-16LE characters.
void ReadText(const uint8_t* data, size_t size, std::u16string& text) {
    text.resize(size / 2);
    korv::CopyUtf16Le(data, text.size(), text.data());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace korv::frontend;
    static std::u16string text;
    static std::vector<std::u16string> lines;
    static std::vector<std::u16string> keys;
    static THelpTopics topics;
    static std::u16string pageText, lastPage;
    static THelpPage page;
    ReadText(data, size, text);
    // At most 256 lines that end in a line feed, then the rest (empty when
    // the 256th ends the text or there are more), carriage returns left out.
    const std::u16string_view all(text);
    size_t count = 0;
    for (size_t start = 0;;) {
        if (count == lines.size()) lines.emplace_back();
        std::u16string& line = lines[count++];
        if (count == 257) {
            line.clear();
            break;
        }
        const size_t end = all.find(u'\n', start);
        line.assign(all.substr(start, end == std::u16string_view::npos ? std::u16string_view::npos : end - start));
        std::erase(line, u'\r');
        if (end == std::u16string_view::npos) break;
        start = end + 1;
    }
    lines.resize(count);
    topics.Load(lines);
    TFuzzMetrics metrics;
    THelpPageFrame frame;
    frame.left = 5;
    keys = topics.Children(u"");
    lastPage.clear();
    for (size_t k = 0; k < keys.size() && k < 512; ++k) {
        for (const std::u16string& child : topics.Children(keys[k])) keys.push_back(child);
        frame.selectedKey = keys[k];
        topics.PageText(keys[k], pageText);
        if (k > 0 && pageText == lastPage) continue;
        lastPage.swap(pageText);
        LayoutHelpPage(lastPage, frame, metrics, page);
        for (const THelpItem& item : page.items) {
            if (item.x < frame.left) __builtin_trap(); // left of the frame
            // The picture is one name in its folder: no separator, drive or
            // stream after the folder (a name such as "..tga" is a plain one).
            constexpr std::string_view kFolder = "help\\Images\\";
            if (item.picture && (!item.file.starts_with(kFolder) ||
                                 item.file.find_first_of("\\/:", kFolder.size()) != std::string::npos))
                __builtin_trap(); // the picture left its folder
        }
    }
    return 0;
}
