/*
 * Keeps the settings in memory as sorted maps and mirrors them to one text file that several
 * processes may share. Queries and changes take the store's mutex, then the lock on the ".lock"
 * file, then call RefreshLocked, which parses the file again when its stamp differs from the
 * remembered one. A change runs through Commit on a copy of the content, which is formatted,
 * written, and only then made current. Lookups use folded paths and names, while the first
 * spelling is kept for the file. A file that doesn't parse is renamed aside or, failing that,
 * makes the store read-only.
 */
#include "platform/registry.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/atomic_file.h"
#include "platform/codepage.h"

namespace korv::platform {
namespace {

constexpr std::string_view kHeader = "Korvath settings 1";
constexpr std::string_view kEnd = "end";

std::mutex g_hookLock;
TRegistryWarningHook g_hook = nullptr;

// The hook is copied under its lock and called after the lock is released, so a hook may itself
// call SetRegistryWarningHook. The store warns while holding its own mutex, so a hook must not
// call back into the same store.
void Warn(const std::string& text) {
    std::fprintf(stderr, "korvath: %s\n", text.c_str());
    TRegistryWarningHook hook;
    {
        std::lock_guard<std::mutex> l(g_hookLock);
        hook = g_hook;
    }
    if (hook) hook(text);
}

bool IsHigh(char16_t u) { return u >= 0xD800 && u < 0xDC00; }
bool IsLow(char16_t u) { return u >= 0xDC00 && u < 0xE000; }

// Appends a string's code units in the file's quoted form.
void AppendQuoted(std::string& out, std::u16string_view s) {
    out += '"';
    static const char hex[] = "0123456789abcdef";
    for (size_t i = 0; i < s.size(); ++i) {
        const char16_t u = s[i];
        if (u == u'\\') {
            out += "\\\\";
        } else if (u == u'"') {
            out += "\\\"";
        } else if (IsHigh(u) && i + 1 < s.size() && IsLow(s[i + 1])) {
            // A surrogate pair is one character, so both units are converted together and the low
            // one is skipped.
            out += Utf16ToUtf8(s.substr(i, 2));
            ++i;
        } else if (u < 0x20 || u == 0x7F || IsHigh(u) || IsLow(u)) {
            out += "\\u";
            for (int k = 3; k >= 0; --k) out += hex[(u >> (4 * k)) & 0xF];
        } else if (u < 0x80) {
            out += static_cast<char>(u);
        } else {
            out += Utf16ToUtf8(s.substr(i, 1));
        }
    }
    out += '"';
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads a quoted string at line[pos]; pos ends after the closing quote.
bool ParseQuoted(std::string_view line, size_t& pos, std::u16string& out, size_t maxUnits) {
    out.clear();
    if (pos >= line.size() || line[pos] != '"') return false;
    ++pos;
    // Start of the unescaped run not yet copied to out. Runs are converted whole, so a UTF-8
    // character of several bytes is not split.
    size_t plainStart = pos;
    // Plain text up to end: ASCII as it is, the rest from its first other
    // byte on through the UTF-8 decoder.
    auto flushPlain = [&](size_t end) {
        size_t at = plainStart;
        while (at < end && static_cast<unsigned char>(line[at]) < 0x80) out += static_cast<char16_t>(line[at++]);
        if (at == end) return true;
        auto units = Utf8ToUtf16(line.substr(at, end - at));
        if (!units) return false;
        out += *units;
        return true;
    };
    while (pos < line.size()) {
        const char c = line[pos];
        // The writer escapes control characters, so a raw one marks text it did not write.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
        if (c == '"') {
            if (!flushPlain(pos)) return false;
            ++pos;
            // The limit counts UTF-16 units after decoding, not bytes of the line.
            return out.size() <= maxUnits;
        }
        if (c == '\\') {
            if (!flushPlain(pos)) return false;
            if (pos + 1 >= line.size()) return false;
            const char e = line[pos + 1];
            if (e == '\\' || e == '"') {
                out += static_cast<char16_t>(e);
                pos += 2;
            } else if (e == 'u') {
                // The backslash, the 'u' and four digits take six bytes from pos on.
                if (pos + 6 > line.size()) return false;
                unsigned v = 0;
                for (int k = 0; k < 4; ++k) {
                    const int d = HexDigit(line[pos + 2 + k]);
                    if (d < 0) return false;
                    v = v * 16 + static_cast<unsigned>(d);
                }
                out += static_cast<char16_t>(v);
                pos += 6;
            } else {
                return false;
            }
            plainStart = pos;
            // Checked after each escape as well, so a long run of escapes stops early instead of
            // growing out to the end of the line.
            if (out.size() > maxUnits) return false;
            continue;
        }
        ++pos;
    }
    return false; // no closing quote
}

// Accepts only the form std::to_string gives: digits, with no leading zero except in "0" itself.
// Ten digits are enough for 4294967295 and cannot overflow the 64-bit x; 4294967296 fails the
// range check. On failure v is left as it was.
bool ParseDecimal(std::string_view s, uint32_t& v) {
    if (s.empty() || s.size() > 10 || (s.size() > 1 && s[0] == '0')) return false;
    unsigned long long x = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        x = x * 10 + static_cast<unsigned>(c - '0');
    }
    if (x > 0xFFFFFFFFull) return false;
    v = static_cast<uint32_t>(x);
    return true;
}

bool ParseValueLine(std::string_view line, TRegContent::Value& v, std::string& why) {
    size_t pos = 0;
    if (!ParseQuoted(line, pos, v.name, kRegMaxValueName)) {
        why = "bad value name";
        return false;
    }
    // substr at the very end of the line gives an empty view, so a line that stops after the name
    // fails here without a read past its end.
    if (line.substr(pos, 1) != "=") {
        why = "missing '='";
        return false;
    }
    ++pos;
    const std::string_view rest = line.substr(pos);
    if (rest.substr(0, 3) == "sz:") {
        pos += 3;
        std::u16string text;
        // A code unit takes two bytes, so the text may have 1048576 / 2 = 524288 units. The
        // position check refuses anything after the closing quote.
        if (!ParseQuoted(line, pos, text, kRegMaxValueData / 2) || pos != line.size()) {
            why = "bad string value";
            return false;
        }
        v.value = RegStringValue(text);
        return true;
    }
    if (rest.substr(0, 4) == "hex(") {
        const size_t close = rest.find("):");
        uint32_t type;
        if (close == std::string_view::npos || !ParseDecimal(rest.substr(4, close - 4), type)) {
            why = "bad value type";
            return false;
        }
        v.value.type = type;
        v.value.data.clear();
        std::string_view bytes = rest.substr(close + 2);
        // The writer leaves the list empty for a value without bytes, so this is valid data.
        if (bytes.empty()) return true;
        // n bytes are written as 2n digits and n - 1 commas, 3n - 1 characters in all: "00,7f,ff"
        // has 8, and (8 + 1) / 3 gives 3 bytes.
        if ((bytes.size() + 1) % 3 != 0 || (bytes.size() + 1) / 3 > kRegMaxValueData) {
            why = "bad byte list";
            return false;
        }
        // The length check above guarantees both digits of each group. A comma is demanded after
        // every byte but the last, where i + 2 equals the size.
        for (size_t i = 0; i < bytes.size(); i += 3) {
            const int hi = HexDigit(bytes[i]), lo = HexDigit(bytes[i + 1]);
            if (hi < 0 || lo < 0 || (i + 2 < bytes.size() && bytes[i + 2] != ',')) {
                why = "bad byte list";
                return false;
            }
            v.value.data += static_cast<char>(hi * 16 + lo);
        }
        return true;
    }
    why = "unknown value kind";
    return false;
}

} // namespace

// Stores the low byte of each unit first, whatever the machine's byte order: 0x20AC becomes AC 20.
// No terminating zero unit is added.
TRegValue RegStringValue(std::u16string_view text) {
    TRegValue v;
    v.type = kRegSz;
    v.data.resize(text.size() * 2);
    for (size_t i = 0; i < text.size(); ++i) {
        v.data[2 * i] = static_cast<char>(text[i] & 0xFF);
        v.data[2 * i + 1] = static_cast<char>(text[i] >> 8);
    }
    return v;
}

std::u16string RegValueUnits(const TRegValue& value) {
    std::u16string out;
    out.reserve(value.data.size() / 2);
    // The casts to unsigned char keep a byte of 0x80 or more from being sign-extended into the
    // upper half of the unit.
    for (size_t i = 0; i + 1 < value.data.size(); i += 2)
        out += static_cast<char16_t>(static_cast<unsigned char>(value.data[i]) |
                                     (static_cast<unsigned char>(value.data[i + 1]) << 8));
    return out;
}

// The loop goes one step past the end, so the last component meets the same check as one followed
// by a backslash. An empty path, a backslash at either end or two in a row leave a component of
// length 0, which fails.
bool ValidKeyPath(std::u16string_view path) {
    size_t part = 1, length = 0; // the component being read, its code units so far
    for (size_t i = 0; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == u'\\') {
            if (length == 0 || length > kRegMaxKeyComponent || part > kRegMaxKeyDepth) return false;
            ++part;
            length = 0;
            continue;
        }
        const char16_t u = path[i];
        // Key lines hold the path without escapes, so a line feed in it would split the line in
        // the file.
        if (u < 0x20 || u == 0x7F || IsLow(u)) return false;
        if (IsHigh(u)) {
            // A high half needs its low half right after it; the pair then counts as two units
            // towards the component's limit.
            if (i + 1 >= path.size() || !IsLow(path[i + 1])) return false;
            ++i;
            ++length;
        }
        ++length;
    }
    return true;
}

namespace {

// Whether a key below the folded path is held: the first held key after
// "<folded>\\" begins with it.
bool HoldsKeyBelow(const TRegContent& content, const std::u16string& folded) {
    std::u16string below = folded;
    below += u'\\';
    // The map is sorted, so keys with the same beginning stand together and the first one not less
    // than the prefix decides. The added backslash keeps "ab" from passing as a key below "a".
    const auto sub = content.keys.lower_bound(below);
    return sub != content.keys.end() && sub->first.compare(0, below.size(), below) == 0;
}

bool HasFoldedKey(const TRegContent& content, const std::u16string& folded) {
    return content.keys.count(folded) != 0 || HoldsKeyBelow(content, folded);
}

// The held record of an existing key, made when the key exists only as the
// parent of others; null when the key does not exist.
TRegContent::Key* HeldKey(TRegContent& content, std::u16string_view path, const std::u16string& folded) {
    auto k = content.keys.find(folded);
    if (k != content.keys.end()) return &k->second;
    // A parent known only through its children gets an empty record of its own from here on, in
    // the caller's spelling, so that it can take values.
    if (!HoldsKeyBelow(content, folded)) return nullptr;
    return &content.keys.emplace(folded, TRegContent::Key{std::u16string(path), {}}).first->second;
}

} // namespace

bool AddKey(TRegContent& content, std::u16string_view path) {
    if (!ValidKeyPath(path)) return false;
    // A key that already exists as a parent gets no record: with "a\b" held, adding "a" changes
    // nothing and still returns true.
    std::u16string folded = FoldedCopy(path);
    if (!HasFoldedKey(content, folded))
        content.keys.emplace(std::move(folded), TRegContent::Key{std::u16string(path), {}});
    return true;
}

bool HasKey(const TRegContent& content, std::u16string_view path) {
    return HasFoldedKey(content, FoldedCopy(path));
}

// The maps are walked in folded order, so the text doesn't depend on the order in which keys and
// values were added, and the parser can place each item right after the last.
std::string FormatRegistryText(const TRegContent& content) {
    std::string out(kHeader);
    out += '\n';
    for (const auto& [folded, key] : content.keys) {
        out += '[';
        out += Utf16ToUtf8(key.path);
        out += "]\n";
        for (const auto& [fname, v] : key.values) {
            AppendQuoted(out, v.name);
            out += '=';
            // An odd number of bytes can't be split into code units, so such a string value is
            // written as hex(1), which keeps its last byte.
            if (v.value.type == kRegSz && v.value.data.size() % 2 == 0) {
                out += "sz:";
                AppendQuoted(out, RegValueUnits(v.value));
            } else {
                out += "hex(" + std::to_string(v.value.type) + "):";
                static const char hex[] = "0123456789abcdef";
                for (size_t i = 0; i < v.value.data.size(); ++i) {
                    if (i) out += ',';
                    const unsigned char b = static_cast<unsigned char>(v.value.data[i]);
                    out += hex[b >> 4];
                    out += hex[b & 0xF];
                }
            }
            out += '\n';
        }
    }
    out += kEnd;
    out += '\n';
    return out;
}

std::optional<TRegContent> ParseRegistryText(std::string_view text, std::string* error) {
    // Line number 0 stands for the text as a whole.
    auto fail = [&](size_t lineNo, const std::string& why) -> std::optional<TRegContent> {
        if (error) *error = "line " + std::to_string(lineNo) + ": " + why;
        return std::nullopt;
    };
    if (text.size() > kRegMaxFileSize) return fail(0, "file too large");
    TRegContent content;
    // Each key and value is placed right after the one before it when it
    // belongs there, as in a file the writer wrote (sorted) and in runs of a
    // hand-made one, and looked up in the map otherwise.
    TRegContent::Key* current = nullptr;
    auto keyHint = content.keys.end();
    // Given a position at each key line; the test of current below keeps it from being used before
    // that.
    std::map<std::u16string, TRegContent::Value>::iterator valueHint;
    size_t pos = 0, lineNo = 0;
    bool ended = false;
    std::string why;
    while (pos < text.size()) {
        const size_t nl = text.find('\n', pos);
        ++lineNo;
        // The writer ends each line, the last included, with a line feed, so a line without one
        // shows a file cut short.
        if (nl == std::string_view::npos) return fail(lineNo, "cut off");
        const std::string_view line = text.substr(pos, nl - pos);
        pos = nl + 1;
        // This comes before the blank-line rule, so even an empty line after the end line is
        // refused.
        if (ended) return fail(lineNo, "text after the end line");
        if (lineNo == 1) {
            if (line != kHeader) return fail(lineNo, "not a settings file");
            continue;
        }
        if (line.empty()) continue;
        if (line == kEnd) {
            ended = true;
            continue;
        }
        if (line[0] == '[') {
            if (line.size() < 2 || line.back() != ']') return fail(lineNo, "bad key line");
            // Only the outer brackets are cut off; a ']' within the path remains part of it.
            auto path = Utf8ToUtf16(line.substr(1, line.size() - 2));
            if (!path || !ValidKeyPath(*path)) return fail(lineNo, "bad key path");
            // Every key line's key is held, so that its values have their place.
            const auto k = content.keys.try_emplace(keyHint, FoldedCopy(*path), TRegContent::Key{*path, {}});
            keyHint = std::next(k);
            // For a key line seen before, k is the earlier record, so the values that follow join
            // those already there.
            current = &k->second;
            valueHint = current->values.end();
            continue;
        }
        if (!current) return fail(lineNo, "value outside a key");
        TRegContent::Value v;
        if (!ParseValueLine(line, v, why)) return fail(lineNo, why);
        auto& values = current->values;
        const size_t before = values.size();
        // v.name is still whole for FoldedCopy: std::move is only a cast, and v is emptied when
        // the map builds its node, after both arguments are evaluated.
        const auto placed = values.emplace_hint(valueHint, FoldedCopy(v.name), std::move(v));
        // emplace_hint returns just an iterator, so an unchanged size is the sign that the name
        // was already there, perhaps in another case.
        if (values.size() == before) return fail(lineNo, "value given twice");
        valueHint = std::next(placed);
    }
    if (lineNo == 0) return fail(0, "empty file");
    // Without the end line, a file cut exactly between two lines would pass as complete.
    if (!ended) return fail(lineNo, "no end line (cut off)");
    return content;
}

// ---- the store -------------------------------------------------------------

namespace {

// Holds an exclusive lock on the store's lock file while it lives.
class FileLock {
public:
    explicit FileLock(const std::string& name) {
        // The lock is on a file of its own because the settings file is replaced on each write,
        // and a lock on it would stay with the old inode. O_CLOEXEC keeps a program started
        // meanwhile from inheriting the descriptor and holding the lock longer.
        fd_ = ::open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd_ >= 0) {
            // A signal can interrupt the wait before the lock is granted; the loop then waits
            // again.
            while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
            }
        }
    }
    ~FileLock() {
        // Closing the descriptor releases the lock. The lock file stays, since removing it could
        // let two processes lock different files under one name.
        if (fd_ >= 0) ::close(fd_);
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    int fd_ = -1;
};

// The slash is kept: "a/b.txt" gives "a/", and a bare name gives the current folder.
std::string FolderOf(const std::string& name) {
    const auto slash = name.rfind('/');
    return slash == std::string::npos ? std::string(".") : name.substr(0, slash + 1);
}

bool EnsureFolder(const std::string& file) {
    std::error_code ec;
    std::filesystem::create_directories(FolderOf(file), ec);
    return !ec;
}

} // namespace

TRegistryStore::TRegistryStore(std::string fileName) : file_(std::move(fileName)) {
    std::lock_guard<std::mutex> l(mutex_);
    if (!std::filesystem::exists(FolderOf(file_))) {
        // The lock file has no place either until the first change creates the folder. The default
        // stamp says "no file", so one that appears later differs from it and is read.
        loaded_ = true; // nothing there yet: an empty store
        return;
    }
    FileLock lock(file_ + ".lock");
    RemoveStaleTempFiles();
    RefreshLocked();
}

// Every write happens under the lock, so a temporary file found while holding
// it was left by a writer that died before its rename.
void TRegistryStore::RemoveStaleTempFiles() const {
    const auto slash = file_.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : file_.substr(0, slash + 1);
    const std::string prefix = (slash == std::string::npos ? file_ : file_.substr(slash + 1)) + ".tmp";
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec)) {
        const std::string n = e.path().filename().string();
        // Only the prefix followed by digits alone is removed: "registry.txt.tmp42" goes,
        // "registry.txt.tmp" and "registry.txt.tmp4a" stay.
        if (n.size() <= prefix.size() || n.compare(0, prefix.size(), prefix) != 0) continue;
        if (n.find_first_not_of("0123456789", prefix.size()) != std::string::npos) continue;
        std::error_code rm;
        std::filesystem::remove(e.path(), rm);
    }
}

// Gathers what tells one state of the file from another without reading it: a replacement brings
// another inode, an edit in place moves the size or the times. When stat fails, the result is the
// default stamp with exists false.
TRegistryStore::Stamp TRegistryStore::CurrentStamp() const {
    struct stat st;
    Stamp s;
    if (::stat(file_.c_str(), &st) != 0) return s;
    s.exists = true;
    s.dev = st.st_dev;
    s.ino = st.st_ino;
    s.size = static_cast<unsigned long long>(st.st_size);
    s.mtimeSec = st.st_mtim.tv_sec;
    s.mtimeNsec = st.st_mtim.tv_nsec;
    s.ctimeSec = st.st_ctim.tv_sec;
    s.ctimeNsec = st.st_ctim.tv_nsec;
    return s;
}

// Picks up the file when it changed since it was last read or written.
void TRegistryStore::RefreshLocked() {
    if (readOnly_) return;
    const Stamp now = CurrentStamp();
    if (loaded_ && now == stamp_) return;
    loaded_ = true;
    // The stamp is taken before the file is read, so a write that ignores the lock and lands in
    // between shows as a difference at the next refresh.
    stamp_ = now;
    // A file that has disappeared empties the content in memory too.
    if (!now.exists) {
        content_ = TRegContent{};
        return;
    }
    std::string text;
    // This text stands when the file can't be read; the parser puts its own reason in its place.
    std::string why = "cannot be read or is too large";
    std::optional<TRegContent> parsed;
    if (ReadWholeFile(file_, kRegMaxFileSize, text)) parsed = ParseRegistryText(text, &why);
    if (parsed) {
        content_ = std::move(*parsed);
        return;
    }
    content_ = TRegContent{};
    std::string aside;
    // Takes the first free name from ".damaged" through ".damaged1" to ".damaged999", so damaged
    // files kept earlier are not overwritten.
    for (int n = 0; n < 1000; ++n) {
        const std::string candidate = file_ + ".damaged" + (n ? std::to_string(n) : std::string());
        if (!std::filesystem::exists(candidate)) {
            aside = candidate;
            break;
        }
    }
    if (!aside.empty() && ::rename(file_.c_str(), aside.c_str()) == 0) {
        Warn("the settings file " + file_ + " is damaged (" + why + "); it was kept as " + aside +
             " and the settings start empty");
        // The rename took the file away, so the stamp is renewed; otherwise the next refresh would
        // see a difference.
        stamp_ = CurrentStamp();
    } else {
        // From now on RefreshLocked returns at once and Commit refuses, which leaves the damaged
        // file as it is.
        readOnly_ = true;
        Warn("the settings file " + file_ + " is damaged (" + why +
             ") and could not be put aside; settings will not be saved");
    }
}

// Runs one change on a copy of the content. When change returns false, the copy is dropped and the
// call fails; when it returns true without setting changed, the call succeeds and nothing is
// written. The refresh comes before the copy because the whole content is written back, which
// would otherwise undo what another process had saved.
template <class Change>
bool TRegistryStore::Commit(Change change) {
    std::lock_guard<std::mutex> l(mutex_);
    if (!EnsureFolder(file_)) {
        Warn("cannot create the folder of " + file_);
        return false;
    }
    FileLock lock(file_ + ".lock");
    RefreshLocked();
    if (readOnly_) return false;
    TRegContent next = content_;
    bool changed = false;
    if (!change(next, changed)) return false;
    if (!changed) return true;
    std::string error;
    if (!WriteFileAtomic(file_, FormatRegistryText(next), &error)) {
        Warn("settings not saved: " + error);
        return false;
    }
    // Memory follows only after the write has succeeded, so a failed one leaves the old content in
    // place. The new stamp, taken while the lock is held, spares reading back our own file.
    content_ = std::move(next);
    stamp_ = CurrentStamp();
    return true;
}

bool TRegistryStore::CreateKey(std::u16string_view path) {
    if (!ValidKeyPath(path)) return false;
    return Commit([&](TRegContent& c, bool& changed) {
        // AddKey also returns true for a key that exists, so the number of records tells whether
        // there is anything to write.
        const size_t before = c.keys.size();
        AddKey(c, path);
        changed = c.keys.size() != before;
        return true;
    });
}

bool TRegistryStore::KeyExists(std::u16string_view path) {
    std::lock_guard<std::mutex> l(mutex_);
    FileLock lock(file_ + ".lock");
    RefreshLocked();
    return HasKey(content_, path);
}

std::optional<TRegValue> TRegistryStore::QueryValue(std::u16string_view path, std::u16string_view name) {
    std::lock_guard<std::mutex> l(mutex_);
    {
        FileLock lock(file_ + ".lock");
        RefreshLocked();
    }
    // The file lock is already released here; the mutex still guards content_. A parent without a
    // record of its own has no values, so it ends in nullopt like a missing key.
    auto k = content_.keys.find(FoldedCopy(path));
    if (k == content_.keys.end()) return std::nullopt;
    auto v = k->second.values.find(FoldedCopy(name));
    if (v == k->second.values.end()) return std::nullopt;
    return v->second.value;
}

bool TRegistryStore::SetValue(std::u16string_view path, std::u16string_view name, const TRegValue& value) {
    // These are the parser's limits too; a longer value would be written and then make the file
    // unreadable at the next load.
    if (name.size() > kRegMaxValueName || value.data.size() > kRegMaxValueData) return false;
    return Commit([&](TRegContent& c, bool& changed) {
        TRegContent::Key* k = HeldKey(c, path, FoldedCopy(path));
        if (!k) return false;
        auto [it, inserted] =
            k->values.try_emplace(FoldedCopy(name), TRegContent::Value{std::u16string(name), value});
        if (inserted) {
            changed = true;
        } else if (!(it->second.value == value)) {
            // Only the value is replaced, so the name keeps its first spelling. An equal type and
            // equal bytes leave changed false and save a write.
            it->second.value = value;
            changed = true;
        }
        return true;
    });
}

bool TRegistryStore::DeleteValue(std::u16string_view path, std::u16string_view name) {
    return Commit([&](TRegContent& c, bool& changed) {
        auto k = c.keys.find(FoldedCopy(path));
        if (k == c.keys.end()) return false; // missing, or a parent without values
        // A name that isn't there makes the call fail, and nothing is written.
        changed = k->second.values.erase(FoldedCopy(name)) != 0;
        return changed;
    });
}

bool TRegistryStore::DeleteKey(std::u16string_view path) {
    return Commit([&](TRegContent& c, bool& changed) {
        const std::u16string folded = FoldedCopy(path);
        auto k = c.keys.find(folded);
        // A key that exists only as a parent has keys below it.
        if (k == c.keys.end() || HoldsKeyBelow(c, folded)) return false;
        c.keys.erase(k);
        // Its parent stays, held of its own when no other key holds it.
        const size_t cut = path.rfind(u'\\');
        // Deleting "a\b" when nothing else is below "a" gives "a" a record of its own; while "a\c"
        // is held, "a" exists through it and needs none. A path without a backslash has no parent
        // to keep.
        if (cut != std::u16string_view::npos) {
            const std::u16string_view parent = path.substr(0, cut);
            // The position found in path is used on the folded text as well, which requires
            // folding to keep the number of code units.
            std::u16string foldedParent = folded.substr(0, cut);
            if (!HasFoldedKey(c, foldedParent))
                c.keys.emplace(std::move(foldedParent), TRegContent::Key{std::u16string(parent), {}});
        }
        changed = true;
        return true;
    });
}

// ---- the default store -----------------------------------------------------

namespace {
// Guards the two variables below it.
std::mutex g_defaultLock;
std::string g_folderOverride;
std::unique_ptr<TRegistryStore> g_default;
} // namespace

std::string RegistryFolder() {
    std::lock_guard<std::mutex> l(g_defaultLock);
    if (!g_folderOverride.empty()) return g_folderOverride;
    std::string base;
    // A relative XDG_CONFIG_HOME is passed over, as the XDG rules ask, and HOME is tried next.
    if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x == '/') {
        base = x;
    } else if (const char* h = std::getenv("HOME"); h && *h) {
        base = std::string(h) + "/.config";
    } else {
        base = "/tmp";
    }
    return base + "/korvath/";
}

TRegistryStore& Registry() {
    // RegistryFolder takes g_defaultLock itself, so it must be called before the lock is taken
    // here; a std::mutex can't be locked twice by one thread.
    const std::string folder = RegistryFolder();
    std::lock_guard<std::mutex> l(g_defaultLock);
    if (!g_default) g_default = std::make_unique<TRegistryStore>(folder + "registry.txt");
    return *g_default;
}

void OverrideRegistryFolder(const std::string& folder) {
    std::lock_guard<std::mutex> l(g_defaultLock);
    g_folderOverride = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    // This destroys the open store, so a reference obtained from Registry() earlier must not be
    // used after this call.
    g_default.reset();
}

void SetRegistryWarningHook(TRegistryWarningHook hook) {
    std::lock_guard<std::mutex> l(g_hookLock);
    g_hook = hook;
}

} // namespace korv::platform
