// Fuzz target: the help file and the layout of its pages. The input is read
// as UTF-16LE text cut into lines at line feeds, loaded as the topic tree,
// and every topic's page is laid out with metrics of our own (characters
// 7 px wide, fonts 12 px high, every picture 30 x 20). A picture's file must
// stay in the help's picture folder, and nothing may land left of the frame.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace korv::frontend;
    // At most 256 lines that end in a line feed, then the rest (empty when
    // the 256th ends the text or there are more), carriage returns left out.
    std::u16string text(size / 2, u'\0');
    for (size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
    std::vector<std::u16string> lines;
    for (size_t start = 0;;) {
        if (lines.size() == 256) {
            lines.emplace_back();
            break;
        }
        const size_t end = text.find(u'\n', start);
        lines.emplace_back(text, start, end == std::u16string::npos ? std::u16string::npos : end - start);
        std::erase(lines.back(), u'\r');
        if (end == std::u16string::npos) break;
        start = end + 1;
    }
    THelpTopics topics;
    topics.Load(lines);
    TFuzzMetrics metrics;
    THelpPageFrame frame;
    frame.left = 5;
    std::vector<std::u16string> keys = topics.Children(u"");
    for (size_t k = 0; k < keys.size() && k < 512; ++k) {
        for (const std::u16string& child : topics.Children(keys[k])) keys.push_back(child);
        frame.selectedKey = keys[k];
        const THelpPage page = LayoutHelpPage(topics.PageText(keys[k]), frame, metrics);
        for (const THelpItem& item : page.items) {
            if (item.x < frame.left) __builtin_trap(); // left of the frame
            // The picture is one name in its folder: no separator, drive or
            // stream after the folder (a name such as "..tga" is a plain one).
            if (item.picture && (item.file.rfind("help\\Images\\", 0) != 0 ||
                                 item.file.find_first_of("\\/:", std::string("help\\Images\\").size()) != std::string::npos))
                __builtin_trap(); // the picture left its folder
        }
    }
    return 0;
}
