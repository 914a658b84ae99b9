#include "frontend/dialogs/help_layout.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string_view>

namespace korv::frontend {

namespace {

// The widest a table cell is laid out: far past any page, and a row of tens
// of thousands of such cells still adds up within int.
constexpr int32_t kMaxCellWidth = 1 << 16;

char16_t UpperChar(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c; }

bool StartsWith(std::u16string_view s, std::u16string_view p) { return s.starts_with(p); }

// A tag in upper case, into a buffer kept from tag to tag.
void UpperCaseInto(std::u16string_view raw, std::u16string& upper) {
    upper.assign(raw);
    for (char16_t& c : upper) c = UpperChar(c);
}

// Where the heading's end "</H>" (of either case) first is in a topic's text.
size_t FindHeadingEnd(std::u16string_view text) {
    for (size_t at = text.find(u"</"); at != std::u16string::npos; at = text.find(u"</", at + 1))
        if (at + 3 < text.size() && UpperChar(text[at + 2]) == u'H' && text[at + 3] == u'>') return at;
    return std::u16string::npos;
}

// Appends the decimal digits of a number of 0 or more.
void AppendNumber(std::u16string& s, int32_t v) {
    char16_t digits[10];
    size_t n = 0;
    do {
        digits[n++] = static_cast<char16_t>(u'0' + v % 10);
        v /= 10;
    } while (v > 0);
    while (n > 0) s += digits[--n];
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

// The picture file of a tag's name into `file`, true with its size when the
// metrics have it; NoImg.tga and false for a name that would leave the
// folder, names no picture or is missing.
bool PictureFile(std::u16string_view name, THelpMetrics& metrics, std::string& file, int32_t& w, int32_t& h) {
    constexpr std::string_view kFolder = "help\\Images\\";
    file.assign(kFolder);
    const auto missing = [&] {
        file.append("NoImg.tga");
        return false;
    };
    if (name.empty() || name.size() > 64) return missing();
    for (char16_t c : name)
        if (c < 0x20 || c == u'\\' || c == u'/' || c == u':' || c > 0x7E) return missing();
    if (name.find(u"..") != std::u16string_view::npos) return missing();
    // Every character is printable ASCII, the same in the file names' code page.
    for (char16_t c : name) file += static_cast<char>(c);
    file.append(".tga");
    if (metrics.PictureSize(file, w, h)) return true;
    file.resize(kFolder.size());
    return missing();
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
    std::u16string_view Text() const { return std::u16string_view(withGap_).substr(0, Size()); }
    const std::u16string& WithGap() const { return withGap_; }
    void Add(char16_t c) {
        withGap_.back() = c;
        withGap_ += u'M';
        if (c == u' ') lastBlank_ = Size() - 1;
    }
    void Reserve(size_t n) { withGap_.reserve(n); }
    void Clear() {
        withGap_.assign(1, u'M');
        lastBlank_ = std::u16string::npos;
    }
    bool HasBlank() const { return lastBlank_ != std::u16string::npos; }
    // Cuts the run at its last blank: the run keeps what went before it, the
    // words after it are kept aside until TakeTail.
    void CutAtLastBlank() {
        tail_.assign(withGap_, lastBlank_ + 1, Size() - lastBlank_ - 1);
        withGap_.resize(lastBlank_);
        withGap_ += u'M';
        lastBlank_ = std::u16string_view(withGap_).substr(0, Size()).rfind(u' ');
    }
    // The run becomes the words last cut off, with a blank after them when
    // asked.
    void TakeTail(bool blank) {
        withGap_.assign(tail_);
        if (blank) withGap_ += u' ';
        withGap_ += u'M';
        lastBlank_ = std::u16string_view(withGap_).substr(0, Size()).rfind(u' ');
    }

private:
    std::u16string withGap_ = u"M";
    std::u16string tail_;
    size_t lastBlank_ = std::u16string::npos;
};

class TLayout {
public:
    TLayout(const THelpPageFrame& f, THelpMetrics& m, THelpPage& page) : f_(f), m_(m), page_(page) {
        left_ = f.left;
        top_ = f.top;
        lineWidth_ = f.lineWidth;
        x_ = left_;
        page_.scrollTo = -1;
        // Room for a line of text, a long tag and nested fonts, made at once
        // rather than grown a step at a time.
        pending_.Reserve(64);
        upperTag_.reserve(32);
        stack_.reserve(16);
    }

    void Run(const std::u16string& text) {
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] == u'<') {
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
            i = AddWhileItFits(text, i);
            // At the end, or before a tag: the loop's step brings it back to it.
            if (i == text.size()) break;
            if (text[i] == u'<') {
                --i;
                continue;
            }
            // The character at i made the run overflow its line.
            if (i + 1 < text.size() && text[i + 1] == u' ') {
                // A whole word that does not fit: to the next line when it
                // fits a line, else drawn overflowing on its own.
                ++i;
                // Of a run of words only the last one moves.
                if (pending_.HasBlank()) {
                    pending_.CutAtLastBlank();
                    Flush();
                    NewLine();
                    pending_.TakeTail(true);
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
                pending_.CutAtLastBlank();
                Flush();
                pending_.TakeTail(false);
                NewLine();
                continue;
            }
            // A word still being read: to the next line; at the left margin
            // it goes on overflowing until it ends.
            if (x_ != left_) NewLine();
        }
        Flush();
        page_.items.resize(items_);
        page_.links.resize(links_);
        page_.width = left_ + lineWidth_;
        page_.height = top_ + f_.lineHeight + 2;
    }

private:
    // Adds the characters from i on to the pending run as long as it fits
    // its line, leaving out blanks before a run. Returns where it stopped:
    // the text's end, a tag, or the character that made the run overflow
    // (added to it). Kept out of line, so that the fuzz build can leave its
    // tests of every character out of its coverage.
    [[gnu::noinline]] size_t AddWhileItFits(const std::u16string& text, size_t i) {
        for (; i < text.size(); ++i) {
            const char16_t c = text[i];
            if (c == u'<') break;
            if (c == u' ' && pending_.Empty()) continue;
            pending_.Add(c);
            if (!(x_ + WidthWithGap() <= left_ + lineWidth_)) break;
        }
        return i;
    }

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

    // The page's next item, its strings' room kept from an earlier layout
    // into the same page.
    THelpItem& NextItem(bool picture) {
        if (items_ == page_.items.size()) page_.items.emplace_back();
        THelpItem& item = page_.items[items_++];
        item.picture = picture;
        item.font = 1;
        item.link = false;
        item.text.clear();
        item.file.clear();
        item.colorKey = -1;
        return item;
    }

    void Flush() {
        if (pending_.Empty()) return;
        THelpItem& item = NextItem(false);
        item.x = x_;
        item.y = top_ + f_.lineHeight - m_.FontHeight(font_);
        item.font = font_;
        item.link = link_;
        item.text.assign(pending_.Text());
        // The gap after a run is one "M"; a run that ends in a blank has it already.
        x_ += pending_.Back() == u' ' ? Width(item.text) : WidthWithGap();
        pending_.Clear();
    }

    void CloseLinkRect() {
        if (!link_) return;
        if (links_ == page_.links.size()) page_.links.emplace_back();
        THelpLink& l = page_.links[links_++];
        l.target.assign(target_);
        l.x = linkX_, l.y = linkY_, l.width = std::max(0, x_ - linkX_), l.height = f_.lineHeight;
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
        std::u16string_view name = tag.size() > prefix + 2 ? tag.substr(prefix + 1, tag.size() - prefix - 2) : u"";
        if (!name.empty() && name.back() == u'>') name.remove_suffix(1);
        int32_t w = 0, h = 0;
        if (!PictureFile(name, m_, file_, w, h)) m_.PictureSize(file_, w, h);
        Flush();
        NewLine();
        THelpItem& item = NextItem(true);
        item.x = left_;
        item.y = top_;
        item.file.assign(file_);
        item.colorKey = kind == 0 ? 0x6A6A6A : 255;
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
        UpperCaseInto(raw, upperTag_);
        const std::u16string_view t = upperTag_;
        if (t == u"<H>") {
            Flush();
            font_ = 1;
            // The heading of the selected key: the key and a blank.
            const std::u16string& key = f_.selectedKey;
            if (!key.empty() && text.size() - after > key.size() && text.compare(after, key.size(), key) == 0 &&
                text[after + key.size()] == u' ')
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
    THelpPage& page_;
    size_t items_ = 0, links_ = 0;
    TPendingRun pending_;
    std::string file_;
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
    // The topics loaded before give their nodes, with their texts' room, to
    // the new ones.
    while (!topics_.empty()) spare_.push_back(topics_.extract(topics_.begin()));
    std::u16string key;
    for (const std::u16string& line : lines) {
        const size_t lt = line.find(u'<');
        if (lt == std::u16string::npos) continue;
        const std::u16string_view whole(line);
        std::u16string_view k = whole.substr(0, lt);
        while (!k.empty() && k.back() == u' ') k.remove_suffix(1);
        key.assign(k);
        if (!ValidKey(key) || topics_.contains(key)) continue;
        THelpTopic* made = nullptr;
        if (spare_.empty()) {
            made = &topics_.try_emplace(key).first->second;
        } else {
            auto node = std::move(spare_.back());
            spare_.pop_back();
            node.key() = key;
            made = &topics_.insert(std::move(node)).position->second;
        }
        THelpTopic& t = *made;
        t.key = key;
        t.expanded = false;
        const std::u16string_view text = whole.substr(lt);
        t.text.assign(text);
        // The title: the heading's text after its first ". ".
        const std::u16string_view heading = text.substr(0, FindHeadingEnd(text));
        const size_t dot = heading.find(u". ");
        t.title.assign(dot == std::u16string::npos ? heading : heading.substr(dot + 2));
    }
    for (auto& [k, t] : topics_) {
        key.assign(k).append(u"1.");
        t.leaf = !topics_.contains(key);
    }
}

const THelpTopic* THelpTopics::Find(const std::u16string& key) const {
    const auto it = topics_.find(key);
    return it == topics_.end() ? nullptr : &it->second;
}

THelpTopic* THelpTopics::Find(const std::u16string& key) {
    const auto it = topics_.find(key);
    return it == topics_.end() ? nullptr : &it->second;
}

template <class F>
void THelpTopics::ForEachChild(const std::u16string& key, F&& f) const {
    std::u16string child = key;
    for (int32_t i = 1;; ++i) {
        child.resize(key.size());
        AppendNumber(child, i);
        child += u'.';
        const auto it = topics_.find(child);
        if (it == topics_.end()) break;
        f(it->second);
    }
}

std::vector<std::u16string> THelpTopics::Children(const std::u16string& key) const {
    std::vector<std::u16string> out;
    ForEachChild(key, [&](const THelpTopic& c) { out.push_back(c.key); });
    return out;
}

std::u16string THelpTopics::PageText(const std::u16string& key) const {
    std::u16string page;
    PageText(key, page);
    return page;
}

void THelpTopics::PageText(const std::u16string& key, std::u16string& page) const {
    page.clear();
    const THelpTopic* t = Find(key);
    if (t == nullptr) return;
    if (KeyLevel(key) < 3) {
        page.assign(t->text).append(u"<BR>");
        ForEachChild(key, [&](const THelpTopic& c) {
            // "<GOTO " key " >" key " " title "</GOTO><BR>", put together in place.
            page.append(u"<GOTO ").append(c.key).append(u" >").append(c.key).append(u" ");
            page.append(c.title).append(u"</GOTO><BR>");
        });
        return;
    }
    size_t cut = 0;
    for (int32_t dots = 0; cut < key.size() && dots < 3; ++cut)
        if (key[cut] == u'.') ++dots;
    const THelpTopic* b = Find(key.substr(0, cut));
    if (b == nullptr) {
        page.assign(t->text);
        return;
    }
    page.assign(b->text);
    ForEachChild(b->key, [&](const THelpTopic& c) { page.append(u"<BR><BR>").append(c.text); });
}

std::string HelpPictureFile(std::u16string_view name, THelpMetrics& metrics) {
    std::string file;
    int32_t w = 0, h = 0;
    PictureFile(name, metrics, file, w, h);
    return file;
}

THelpPage LayoutHelpPage(const std::u16string& text, const THelpPageFrame& frame, THelpMetrics& metrics) {
    THelpPage page;
    LayoutHelpPage(text, frame, metrics, page);
    return page;
}

void LayoutHelpPage(const std::u16string& text, const THelpPageFrame& frame, THelpMetrics& metrics, THelpPage& page) {
    TLayout(frame, metrics, page).Run(text);
}

} // namespace korv::frontend
