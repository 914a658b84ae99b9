#include "frontend/dialogs/help_layout.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "platform/codepage.h"

namespace korv::frontend {

namespace {

// The widest a table cell is laid out: far past any page, and a row of tens
// of thousands of such cells still adds up within int.
constexpr int32_t kMaxCellWidth = 1 << 16;

char16_t UpperChar(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c; }

bool StartsWith(std::u16string_view s, std::u16string_view p) { return s.starts_with(p); }

// Where the heading's end "</H>" (of either case) first is in a topic's text.
size_t FindHeadingEnd(const std::u16string& text) {
    for (size_t at = text.find(u"</"); at != std::u16string::npos; at = text.find(u"</", at + 1))
        if (at + 3 < text.size() && UpperChar(text[at + 2]) == u'H' && text[at + 3] == u'>') return at;
    return std::u16string::npos;
}

std::u16string Number(int64_t v) {
    std::u16string s;
    for (char c : std::to_string(v)) s += static_cast<char16_t>(c);
    return s;
}

// A key: one or more numbers, each followed by a full stop.
bool ValidKey(const std::u16string& key) {
    if (key.empty() || key.back() != u'.') return false;
    bool digit = false;
    for (char16_t c : key) {
        if (c >= u'0' && c <= u'9') digit = true;
        else if (c == u'.' && digit) digit = false;
        else return false;
    }
    return true;
}

// The run of text not laid out yet, kept with the gap's "M" after it (the
// form it is measured in once a character) and with where its last blank
// is, both up to date as characters come: a long word costs the same for
// each character as a short one.
class TPendingRun {
public:
    size_t Size() const { return withGap_.size() - 1; }
    bool Empty() const { return Size() == 0; }
    char16_t Back() const { return withGap_[Size() - 1]; }
    std::u16string Text() const { return withGap_.substr(0, Size()); }
    const std::u16string& WithGap() const { return withGap_; }
    void Add(char16_t c) {
        withGap_.back() = c;
        withGap_ += u'M';
        if (c == u' ') lastBlank_ = Size() - 1;
    }
    void Assign(std::u16string_view text) {
        withGap_.assign(text);
        withGap_ += u'M';
        lastBlank_ = text.rfind(u' ');
    }
    void Clear() { Assign({}); }
    bool HasBlank() const { return lastBlank_ != std::u16string::npos; }
    // Cuts the run at its last blank: the run keeps what went before it, the
    // words after it are returned.
    std::u16string CutAtLastBlank() {
        std::u16string tail = withGap_.substr(lastBlank_ + 1, Size() - lastBlank_ - 1);
        withGap_.resize(lastBlank_);
        withGap_ += u'M';
        lastBlank_ = std::u16string_view(withGap_).substr(0, Size()).rfind(u' ');
        return tail;
    }

private:
    std::u16string withGap_ = u"M";
    size_t lastBlank_ = std::u16string::npos;
};

class TLayout {
public:
    TLayout(const THelpPageFrame& f, THelpMetrics& m) : f_(f), m_(m) {
        left_ = f.left;
        top_ = f.top;
        lineWidth_ = f.lineWidth;
        x_ = left_;
    }

    THelpPage Run(const std::u16string& text) {
        for (size_t i = 0; i < text.size(); ++i) {
            const char16_t c = text[i];
            if (c == u'<') {
                // A tag without its ">" ends before the next tag or with the text
                // (the topics of a page each end with a tag of their own).
                // The ">" is looked for only up to the next tag, so that a run
                // of "<" costs no more than its length.
                const size_t next = text.find(u'<', i + 1);
                const size_t limit = next != std::u16string::npos ? next : text.size();
                const auto close = std::find(text.begin() + static_cast<ptrdiff_t>(i),
                                             text.begin() + static_cast<ptrdiff_t>(limit), u'>');
                const size_t end = close != text.begin() + static_cast<ptrdiff_t>(limit)
                                       ? static_cast<size_t>(close - text.begin())
                                       : limit - 1;
                Tag(std::u16string_view(text).substr(i, end - i + 1), text, end + 1);
                i = end;
                continue;
            }
            if (c == u' ' && pending_.Empty()) continue;
            pending_.Add(c);
            if (x_ + WidthWithGap() <= left_ + lineWidth_) continue;
            if (i + 1 < text.size() && text[i + 1] == u' ') {
                // A whole word that does not fit: to the next line when it
                // fits a line, else drawn overflowing on its own.
                ++i;
                // Of a run of words only the last one moves.
                if (pending_.HasBlank()) {
                    std::u16string tail = pending_.CutAtLastBlank();
                    Flush();
                    NewLine();
                    pending_.Assign(tail + u" ");
                    continue;
                }
                if (x_ != left_ && WidthWithGap() <= lineWidth_) {
                    NewLine();
                    Flush();
                } else {
                    Flush();
                    NewLine();
                }
                continue;
            }
            if (pending_.HasBlank()) {
                std::u16string tail = pending_.CutAtLastBlank();
                Flush();
                pending_.Assign(tail);
                NewLine();
                continue;
            }
            // A word still being read: to the next line; at the left margin
            // it goes on overflowing until it ends.
            if (x_ != left_) NewLine();
        }
        Flush();
        page_.width = left_ + lineWidth_;
        page_.height = top_ + f_.lineHeight + 2;
        return std::move(page_);
    }

private:
    int32_t Width(const std::u16string& s) { return m_.TextWidth(font_, s); }
    // The width of the pending run and a gap of one "M" after it, asked once
    // a character.
    int32_t WidthWithGap() { return Width(pending_.WithGap()); }
    int32_t Step() const { return f_.lineHeight + 2; }

    void Push(int32_t font) {
        stack_.push_back(font);
        font_ = font;
    }
    void Pop() {
        if (!stack_.empty()) stack_.pop_back();
        font_ = stack_.empty() ? 1 : stack_.back();
    }

    void Flush() {
        if (pending_.Empty()) return;
        THelpItem item;
        item.x = x_;
        item.y = top_ + f_.lineHeight - m_.FontHeight(font_);
        item.font = font_;
        item.link = link_;
        item.text = pending_.Text();
        // The gap after a run is one "M"; a run that ends in a blank has it already.
        const int32_t advance = pending_.Back() == u' ' ? Width(item.text) : WidthWithGap();
        page_.items.push_back(std::move(item));
        x_ += advance;
        pending_.Clear();
    }

    void CloseLinkRect() {
        if (!link_) return;
        page_.links.push_back({target_, linkX_, linkY_, std::max(0, x_ - linkX_), f_.lineHeight});
    }

    void NewLine() {
        CloseLinkRect();
        top_ += Step();
        if (cursor_ && top_ > pictureBottom_) EndPicture(false);
        x_ = left_;
        if (link_) linkX_ = x_, linkY_ = top_;
    }

    void EndPicture(bool moveBelow) {
        if (!icon_ && !cursor_) return;
        left_ = savedLeft_;
        lineWidth_ = savedLineWidth_;
        if (moveBelow || icon_) top_ = std::max(top_, pictureBottom_);
        icon_ = cursor_ = false;
        x_ = left_;
    }

    void LineEnd() {
        Flush();
        NewLine();
        if (icon_) EndPicture(true);
        Pop();
    }

    void Picture(std::u16string_view tag, size_t prefix, int32_t kind) {
        // The name starts at the second character after the tag's blank.
        std::u16string name = tag.size() > prefix + 2 ? std::u16string(tag.substr(prefix + 1, tag.size() - prefix - 2)) : u"";
        if (!name.empty() && name.back() == u'>') name.pop_back();
        const std::string file = HelpPictureFile(name, m_);
        Flush();
        NewLine();
        int32_t w = 0, h = 0;
        m_.PictureSize(file, w, h);
        THelpItem item;
        item.picture = true;
        item.x = left_;
        item.y = top_;
        item.file = file;
        item.colorKey = kind == 0 ? 0x6A6A6A : 255;
        page_.items.push_back(item);
        if (kind == 0) {
            for (int32_t n = h / Step() + 1; n > 0; --n) NewLine();
            return;
        }
        EndPicture(true);
        savedLeft_ = left_;
        savedLineWidth_ = lineWidth_;
        left_ += w + f_.gapWidth;
        lineWidth_ -= w + f_.gapWidth;
        pictureBottom_ = top_ + (h / Step()) * Step();
        (kind == 1 ? icon_ : cursor_) = true;
        x_ = left_;
    }

    void Tag(std::u16string_view raw, const std::u16string& text, size_t after) {
        // The tag in upper case, in a buffer kept from tag to tag.
        upperTag_.assign(raw);
        for (char16_t& c : upperTag_) c = UpperChar(c);
        const std::u16string_view t = upperTag_;
        if (t == u"<H>") {
            Flush();
            font_ = 1;
            if (!f_.selectedKey.empty() && text.compare(after, f_.selectedKey.size() + 1, f_.selectedKey + u" ") == 0)
                page_.scrollTo = top_;
            Push(2);
        } else if (t == u"<P>") {
            Flush();
            font_ = 1;
        } else if (t == u"<B>" || t == u"<I>" || t == u"<CAPTION>") {
            Flush();
            Push(t == u"<B>" ? 4 : t == u"<I>" ? 5 : 6);
        } else if (t == u"</B>" || t == u"</I>" || t == u"</CAPTION>") {
            Flush();
            Pop();
        } else if (t == u"</P>" || t == u"<BR>") {
            LineEnd();
        } else if (t == u"</H>") {
            LineEnd();
            NewLine();
        } else if (StartsWith(t, u"<GOTO ")) {
            Flush();
            Push(3);
            CloseLinkRect();
            link_ = true;
            target_.assign(raw.substr(6, raw.size() > 7 ? raw.size() - 7 : 0));
            linkX_ = x_, linkY_ = top_;
        } else if (t == u"</GOTO>") {
            Flush();
            CloseLinkRect();
            link_ = false;
            Pop();
        } else if (StartsWith(t, u"<IMAGE: ")) {
            Picture(raw, 8, 0);
        } else if (StartsWith(t, u"<ICON: ")) {
            Picture(raw, 7, 1);
        } else if (StartsWith(t, u"<CURSOR: ")) {
            Picture(raw, 9, 2);
        } else if (StartsWith(t, u"<TABWIDTH: ")) {
            int64_t n = -1;
            for (size_t i = 11; i < t.size(); ++i) {
                if (t[i] >= u'0' && t[i] <= u'9') {
                    n = std::min<int64_t>((n < 0 ? 0 : n) * 10 + (t[i] - u'0'), 1000);
                } else if (n >= 0) {
                    widths_.push_back(static_cast<int32_t>(n));
                    n = -1;
                }
            }
            if (n >= 0) widths_.push_back(static_cast<int32_t>(n));
        } else if (StartsWith(t, u"<TABLE")) {
            Flush();
            NewLine();
            table_ = true;
            tableLeft_ = left_;
            tableLineWidth_ = lineWidth_;
            rowTop_ = rowBottom_ = top_;
            cell_ = 0;
        } else if (t == u"<TD>") {
            if (!table_) return;
            const int32_t used = left_ - tableLeft_;
            if (cell_ < widths_.size()) {
                // Never less than nothing: a table beside an icon wider than
                // its line has no width, and a cell must not move left. Never
                // more than kMaxCellWidth: widths over 100 % in nested tables
                // grow tenfold a level and would leave the range of int.
                const double want = widths_[cell_] / 100.0 * tableLineWidth_;
                column_ = static_cast<int32_t>(std::nearbyint(std::clamp(want, 0.0, double(kMaxCellWidth))));
            } else {
                // A cell with no width left takes the rest of the row.
                column_ = std::max(0, tableLineWidth_ - used);
            }
            ++cell_;
            lineWidth_ = column_;
            x_ = left_;
        } else if (t == u"</TD>") {
            if (!table_) return;
            Flush();
            EndPicture(true);
            left_ += column_;
            rowBottom_ = std::max(rowBottom_, top_);
            top_ = rowTop_;
            x_ = left_;
        } else if (t == u"</TR>") {
            if (!table_) return;
            top_ = rowBottom_;
            left_ = tableLeft_;
            lineWidth_ = tableLineWidth_;
            NewLine();
            rowTop_ = rowBottom_ = top_;
            cell_ = 0;
        } else if (t == u"</TABLE>") {
            if (!table_) return;
            table_ = false;
            lineWidth_ = tableLineWidth_;
            left_ = tableLeft_;
            NewLine();
            widths_.clear();
        }
    }

    const THelpPageFrame& f_;
    THelpMetrics& m_;
    THelpPage page_;
    TPendingRun pending_;
    std::u16string upperTag_;
    std::vector<int32_t> stack_;
    int32_t font_ = 1;
    int32_t left_ = 0, top_ = 0, lineWidth_ = 0, x_ = 0;
    bool link_ = false;
    std::u16string target_;
    int32_t linkX_ = 0, linkY_ = 0;
    bool icon_ = false, cursor_ = false;
    int32_t savedLeft_ = 0, savedLineWidth_ = 0, pictureBottom_ = 0;
    bool table_ = false;
    int32_t tableLeft_ = 0, tableLineWidth_ = 0, rowTop_ = 0, rowBottom_ = 0, column_ = 0;
    size_t cell_ = 0;
    std::vector<int32_t> widths_;
};

} // namespace

int32_t KeyLevel(const std::u16string& key) { return static_cast<int32_t>(std::count(key.begin(), key.end(), u'.')); }

void THelpTopics::Load(const std::vector<std::u16string>& lines) {
    topics_.clear();
    for (const std::u16string& line : lines) {
        const size_t lt = line.find(u'<');
        if (lt == std::u16string::npos) continue;
        std::u16string key = line.substr(0, lt);
        while (!key.empty() && key.back() == u' ') key.pop_back();
        if (!ValidKey(key) || topics_.count(key)) continue;
        THelpTopic t;
        t.key = key;
        t.text = line.substr(lt);
        // The title: the heading's text after its first ". ".
        const size_t end = FindHeadingEnd(t.text);
        const std::u16string heading = t.text.substr(0, end == std::u16string::npos ? t.text.size() : end);
        const size_t dot = heading.find(u". ");
        t.title = dot == std::u16string::npos ? heading : heading.substr(dot + 2);
        topics_.emplace(key, std::move(t));
    }
    for (auto& [key, t] : topics_) t.leaf = topics_.count(key + u"1.") == 0;
}

const THelpTopic* THelpTopics::Find(const std::u16string& key) const {
    const auto it = topics_.find(key);
    return it == topics_.end() ? nullptr : &it->second;
}

THelpTopic* THelpTopics::Find(const std::u16string& key) {
    const auto it = topics_.find(key);
    return it == topics_.end() ? nullptr : &it->second;
}

std::vector<std::u16string> THelpTopics::Children(const std::u16string& key) const {
    std::vector<std::u16string> out;
    for (int32_t i = 1;; ++i) {
        const std::u16string child = key + Number(i) + u".";
        if (!topics_.count(child)) break;
        out.push_back(child);
    }
    return out;
}

std::u16string THelpTopics::PageText(const std::u16string& key) const {
    const THelpTopic* t = Find(key);
    if (t == nullptr) return {};
    if (KeyLevel(key) < 3) {
        std::u16string page = t->text;
        page += u"<BR>";
        for (const std::u16string& c : Children(key)) {
            // "<GOTO " key " >" key " " title "</GOTO><BR>", put together in place.
            page.append(u"<GOTO ").append(c).append(u" >").append(c).append(u" ");
            page.append(Find(c)->title).append(u"</GOTO><BR>");
        }
        return page;
    }
    size_t cut = 0;
    for (int32_t dots = 0; cut < key.size() && dots < 3; ++cut)
        if (key[cut] == u'.') ++dots;
    const std::u16string base = key.substr(0, cut);
    const THelpTopic* b = Find(base);
    if (b == nullptr) return t->text;
    std::u16string page = b->text;
    for (const std::u16string& c : Children(base)) page.append(u"<BR><BR>").append(Find(c)->text);
    return page;
}

std::string HelpPictureFile(const std::u16string& name, THelpMetrics& metrics) {
    static const std::string kMissing = "help\\Images\\NoImg.tga";
    if (name.empty() || name.size() > 64) return kMissing;
    for (char16_t c : name)
        if (c < 0x20 || c == u'\\' || c == u'/' || c == u':' || c > 0x7E) return kMissing;
    if (name.find(u"..") != std::u16string::npos) return kMissing;
    const std::string file = "help\\Images\\" + platform::Utf16ToCp1252(name) + ".tga";
    int32_t w = 0, h = 0;
    return metrics.PictureSize(file, w, h) ? file : kMissing;
}

THelpPage LayoutHelpPage(const std::u16string& text, const THelpPageFrame& frame, THelpMetrics& metrics) {
    return TLayout(frame, metrics).Run(text);
}

} // namespace korv::frontend
