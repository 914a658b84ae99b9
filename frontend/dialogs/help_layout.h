#pragma once
// The help file and the layout of its pages. The file holds one topic a
// line: its key ("1.", "1.2.", "1.2.3.") before the line's first "<", then
// the topic's text in the help's markup (headings, fonts, links, pictures,
// icons, tables). A page is laid out into text runs, pictures and link
// rectangles for the viewer to draw.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace korv::frontend {

struct THelpTopic {
    std::u16string key, text, title;
    bool leaf = true;
    bool expanded = false;
};

class THelpTopics {
public:
    // The file's lines; lines without a key or a "<" are skipped.
    void Load(const std::vector<std::u16string>& lines);
    const THelpTopic* Find(const std::u16string& key) const;
    THelpTopic* Find(const std::u16string& key);
    // The children's keys of a topic ("" for the top level), in order.
    std::vector<std::u16string> Children(const std::u16string& key) const;
    // The text of the page of a key: a topic of one or two levels with links
    // to its children, a deeper one as its third-level ancestor's page.
    std::u16string PageText(const std::u16string& key) const;
    // The same into a text kept by the caller, whose room it reuses.
    void PageText(const std::u16string& key, std::u16string& page) const;
    size_t Size() const { return topics_.size(); }

private:
    // Calls f with each child of a key in order, looked up in one buffer.
    template <class F>
    void ForEachChild(const std::u16string& key, F&& f) const;

    std::map<std::u16string, THelpTopic> topics_;
    // Nodes of topics loaded before, kept for the next load.
    std::vector<std::map<std::u16string, THelpTopic>::node_type> spare_;
};

// The number of full stops of a key (its level).
int32_t KeyLevel(const std::u16string& key);

// What the layout measures: the six help fonts (1 normal, 2 heading, 3 link,
// 4 bold, 5 italic, 6 caption) and the pictures (false when missing).
class THelpMetrics {
public:
    virtual ~THelpMetrics() = default;
    virtual int32_t TextWidth(int32_t font, const std::u16string& text) = 0;
    virtual int32_t FontHeight(int32_t font) = 0;
    virtual bool PictureSize(const std::string& file, int32_t& width, int32_t& height) = 0;
};

// The picture file of a tag's name: "help\Images\" + name + ".tga", or
// NoImg.tga for a name that would leave the folder or names no picture.
std::string HelpPictureFile(std::u16string_view name, THelpMetrics& metrics);

struct THelpItem {
    bool picture = false;
    int32_t x = 0, y = 0;
    int32_t font = 1;
    bool link = false;
    std::u16string text;
    std::string file;
    int32_t colorKey = -1; // pictures: 0x6A6A6A for images, 255 for icons and cursors
};

struct THelpLink {
    std::u16string target;
    int32_t x = 0, y = 0, width = 0, height = 0;
};

struct THelpPageFrame {
    int32_t left = 0, top = 0, lineWidth = 400, lineHeight = 16;
    int32_t gapWidth = 10; // the width of "M" in the form's font
    std::u16string selectedKey;
};

struct THelpPage {
    std::vector<THelpItem> items;
    std::vector<THelpLink> links;
    int32_t width = 0, height = 0;
    int32_t scrollTo = -1; // the top of the selected heading's line
};

THelpPage LayoutHelpPage(const std::u16string& text, const THelpPageFrame& frame, THelpMetrics& metrics);
// The same layout into a page laid out before, whose items, links and their
// texts keep their room: for a caller that lays out page after page.
void LayoutHelpPage(const std::u16string& text, const THelpPageFrame& frame, THelpMetrics& metrics, THelpPage& page);

} // namespace korv::frontend
