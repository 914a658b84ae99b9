#include "core/textfile.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <unistd.h>

#include "core/datafile.h"
#include "core/decimal.h"
#include "core/pakpath.h"
#include "platform/codepage.h"
#include "platform/error.h"

namespace korv {

namespace {

[[noreturn]] void RaiseIOError(const std::string& what, const std::string& name) {
    throw Error("I/O error: " + what + " (" + name + ")");
}

bool IsHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return c - 'a' + 10;
}

// Inside quoted strings the writer spells the bytes the reader cannot carry
// (NUL, TAB, CR, LF, and an "&" that would pair with the closing quote or
// start such a spelling) as "&#hh;" with two upper-case hex digits.
std::string DecodeEscapes(const std::string& raw) {
    if (raw.find("&#") == std::string::npos) return raw;
    std::string out;
    out.reserve(raw.size());
    for (size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == '&' && i + 4 < raw.size() && raw[i + 1] == '#' && IsHexDigit(raw[i + 2]) &&
            IsHexDigit(raw[i + 3]) && raw[i + 4] == ';') {
            out.push_back(static_cast<char>(HexValue(raw[i + 2]) * 16 + HexValue(raw[i + 3])));
            i += 4;
        } else {
            out.push_back(raw[i]);
        }
    }
    return out;
}

void AppendEscape(std::string& out, uint8_t b) {
    static const char digits[] = "0123456789ABCDEF";
    out += "&#";
    out.push_back(digits[b >> 4]);
    out.push_back(digits[b & 15]);
    out.push_back(';');
}

// A NUL byte ends the text, as the end of the file does: the reader stops
// there (ch 0, the end mark) and never reads what follows, as stored files
// have always been read.
void EndAtNul(tsoubor& f) {
    f.ch = 0;
    f.pos = f.record.bytes.size();
}

void ResetForReading(tsoubor& f) {
    f.pos = 0;
    f.line = 1;
    f.ch = 0;
    f.reading = true;
    // The first character is taken without comment test (a brace here starts
    // a word) and without line count; a line end or TAB there is a blank, as
    // everywhere else, so that a file may begin with an empty line.
    if (!f.record.bytes.empty()) {
        f.ch = f.record.bytes[f.pos++];
        if (f.ch == 0) EndAtNul(f);
        if (f.ch == '\r' || f.ch == '\n' || f.ch == '\t') f.ch = ' ';
    }
}

void OpenBound(tsoubor& f, const std::string& name) {
    if (!f.record.bound) RaiseIOError("file not found", name);
    f.missing = false;
    ResetForReading(f);
}

void WriteRaw(tsoubor& f, const std::string& text) {
    if (!f.out) RaiseIOError("file not open for writing", f.record.name);
    if (std::fwrite(text.data(), 1, text.size(), f.out) != text.size())
        RaiseIOError(std::strerror(errno), f.record.name);
}

void Flush(tsoubor& f) {
    if (std::fflush(f.out) != 0) RaiseIOError(std::strerror(errno), f.record.name);
}

std::string HexDigits(uint32_t value) {
    static const char digits[] = "0123456789ABCDEF";
    std::string s;
    while (value) {
        s.insert(s.begin(), digits[value & 15]);
        value >>= 4;
    }
    return s;
}

} // namespace

tsoubor::~tsoubor() {
    if (out) std::fclose(out);
}

// ---- Opening and closing ----

void TextFileOpen(tsoubor& f, const std::string& name) {
    TextFileClose(f);
    f.record = TTextRecord{};
    if (!DataFileExists(name)) {
        f.line = 1;
        f.ch = 0;
        f.missing = true;
        f.reading = false;
        return;
    }
    AssignDataFile(f.record, name);
    OpenBound(f, name);
}

void TextFileOpenFaceData(tsoubor& f, const std::string& name) {
    TextFileClose(f);
    f.record = TTextRecord{};
    AssignFaceDataFile(f.record, name);
    OpenBound(f, name);
}

void TextFileOpenBytes(tsoubor& f, std::vector<uint8_t> bytes, const std::string& name) {
    TextFileClose(f);
    f.record.name = name;
    f.record.bytes = std::move(bytes);
    f.record.bound = true;
    OpenBound(f, name);
}

void TextFileCreate(tsoubor& f, const std::string& name) {
    TextFileClose(f);
    const std::string path = DiskPath(ResolveDataPath(name));
    std::error_code ec;
    const auto parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    f.record = TTextRecord{};
    f.record.name = path;
    f.out = std::fopen(path.c_str(), "wb");
    if (!f.out) RaiseIOError(std::strerror(errno), path);
    f.missing = false;
    f.reading = false;
    f.at_line_start = true;
    f.indent.clear();
    f.line = 1;
    f.ch = 0;
}

void TextFileClose(tsoubor& f) {
    if (f.out) {
        std::FILE* out = f.out;
        f.out = nullptr;
        if (std::fclose(out) != 0) RaiseIOError(std::strerror(errno), f.record.name);
    }
    if (f.reading) {
        f.record.bytes.clear();
        f.record.bytes.shrink_to_fit();
        f.record.bound = false;
        f.reading = false;
    }
}

void CopyUtf16Le(const uint8_t* bytes, size_t units, char16_t* out) {
    // On a little-endian machine the code units are copied as they stand.
    if constexpr (std::endian::native == std::endian::little) {
        if (units != 0) std::memcpy(out, bytes, 2 * units);
    } else {
        for (size_t i = 0; i < units; ++i) out[i] = static_cast<char16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    }
}

void UniFileOpenBytes(TUniSoubor& u, std::span<const uint8_t> bytes) {
    const size_t units = bytes.size() < 2 ? 0 : (bytes.size() - 2) / 2;
    u.text.resize(units);
    if (units != 0) CopyUtf16Le(bytes.data() + 2, units, u.text.data());
    u.length = static_cast<int32_t>(units);
    u.position = 0;
}

void UniFileOpen(TUniSoubor& u, const std::string& name) {
    int32_t size = 0;
    auto block = LoadDataFileSized(name, size);
    if (!block) {
        UniFileClose(u);
        return;
    }
    if (size >= 0 && static_cast<size_t>(size) < block->size()) block->resize(static_cast<size_t>(size));
    UniFileOpenBytes(u, *block);
}

void UniFileClose(TUniSoubor& u) {
    u.text.clear();
    u.length = 0;
    u.position = 0;
}

// ---- Reading single-byte files ----

void TextFileNextChar(tsoubor& f, bool skipComments) {
    const auto& bytes = f.record.bytes;
    const size_t size = f.reading ? bytes.size() : 0;
    if (f.pos >= size) {
        f.ch = 0;
        return;
    }
    uint8_t c = bytes[f.pos++];
    if (skipComments && c == '{') {
        c = 0;
        while (f.pos < size) {
            if (bytes[f.pos++] == '}') {
                if (f.pos < size) c = bytes[f.pos++];
                break;
            }
        }
    }
    if (c == 0) {
        EndAtNul(f);
        return;
    }
    // Lines are counted by their carriage returns (a file of LF line ends
    // counts none).
    if (c == '\r') ++f.line;
    if (c == '\r' || c == '\n' || c == '\t') c = ' ';
    f.ch = c;
}

std::string ReadToken(tsoubor& f) {
    while (f.ch == ' ') TextFileNextChar(f, true);
    if (f.ch == 0) return EndMark();
    if (f.ch != '"') {
        std::string token(1, static_cast<char>(f.ch));
        for (;;) {
            TextFileNextChar(f, true);
            if (f.ch == ' ' || f.ch == 0) break;
            token.push_back(static_cast<char>(f.ch));
        }
        return token;
    }
    std::string raw;
    for (;;) {
        TextFileNextChar(f, false);
        if (f.ch == 0) return DecodeEscapes(raw);
        if (f.ch == '"') {
            if (raw.empty() || raw.back() != '&') break;
            raw.back() = '"';
            continue;
        }
        raw.push_back(static_cast<char>(f.ch));
    }
    TextFileNextChar(f, false);
    return DecodeEscapes(raw);
}

bool TryTokenToInt(std::string_view token, int32_t& value) {
    const char* p = token.data();
    const char* end = p + token.size();
    if (p != end && *p == '+') ++p;
    value = 0;
    auto r = std::from_chars(p, end, value, 10);
    return p != end && r.ec == std::errc() && r.ptr == end && !(*p == '-' && p + 1 == end);
}

int32_t TokenToInt(const std::string& token) {
    int32_t value = 0;
    if (!TryTokenToInt(token, value)) throw Error("'" + token + "' is not a valid integer value");
    return value;
}

double TokenToReal(const std::string& token) {
    std::string t = token;
    for (auto& c : t)
        if (c == ',') c = '.';
    return static_cast<double>(StrToFloatDot(t));
}

int32_t TokenToHex(const std::string& token) {
    uint32_t value = 0;
    for (char c : token)
        if (IsHexDigit(c)) value = value * 16 + static_cast<uint32_t>(HexValue(c));
    return static_cast<int32_t>(value);
}

int32_t ReadInt(tsoubor& f) { return TokenToInt(ReadToken(f)); }
double ReadReal(tsoubor& f) { return TokenToReal(ReadToken(f)); }
int32_t ReadHex(tsoubor& f) { return TokenToHex(ReadToken(f)); }

// ---- Reading UTF-16 files ----

namespace {

bool IsUniBlank(char16_t c) { return c == '\r' || c == '\n' || c == ' ' || c == '\t'; }

// The scans of a token's runs, kept out of line: the fuzz build leaves them
// out of its coverage and comparison tracing, as each of their tests is made
// again for every code unit and decides nothing the token read does not show.
[[gnu::noinline]] size_t SkipUniBlanks(const char16_t* text, size_t pos, size_t end) {
    while (pos < end && IsUniBlank(text[pos])) ++pos;
    return pos;
}
// The end of a word's run: a blank, a quote, a brace or the end.
[[gnu::noinline]] size_t UniWordEnd(const char16_t* text, size_t pos, size_t end) {
    while (pos < end && !IsUniBlank(text[pos]) && text[pos] != '"' && text[pos] != '{') ++pos;
    return pos;
}
// The first unit at or after pos that equals unit, or the end.
[[gnu::noinline]] size_t FindUniUnit(const char16_t* text, size_t pos, size_t end, char16_t unit) {
    while (pos < end && text[pos] != unit) ++pos;
    return pos;
}

} // namespace

// A token is read a run at a time: blanks before it, the characters of a
// word up to a blank, quote or brace, a quoted string, a brace comment. A
// word goes on after a comment or an opening quote; a closing quote ends the
// token.
void ReadUniToken(TUniSoubor& u, std::u16string& token) {
    token.clear();
    const size_t length = static_cast<size_t>(std::clamp<int32_t>(u.length, 0, static_cast<int32_t>(u.text.size())));
    const char16_t* text = u.text.data();
    size_t pos = static_cast<size_t>(std::max<int32_t>(u.position, 0));
    for (;;) {
        if (token.empty()) pos = SkipUniBlanks(text, pos, length);
        if (pos >= length) break;
        const char16_t c = text[pos];
        if (IsUniBlank(c)) {
            // Only after a word: its end.
            u.position = static_cast<int32_t>(pos + 1);
            return;
        }
        if (c == '{') {
            const size_t close = FindUniUnit(text, pos + 1, length, '}');
            pos = close < length ? close + 1 : length;
        } else if (c == '"') {
            const size_t close = FindUniUnit(text, pos + 1, length, '"');
            token.append(text + pos + 1, close - pos - 1);
            if (close >= length) {
                pos = length;
                break;
            }
            u.position = static_cast<int32_t>(close + 1);
            // An empty string that ends the file reads as the end mark.
            if (token.empty() && close + 1 >= length) token.assign(1, 0);
            return;
        } else {
            const size_t end = UniWordEnd(text, pos, length);
            token.append(text + pos, end - pos);
            pos = end;
        }
    }
    u.position = static_cast<int32_t>(pos);
    if (token.empty()) token.assign(1, 0);
}

std::u16string ReadUniToken(TUniSoubor& u) {
    std::u16string token;
    ReadUniToken(u, token);
    return token;
}

int32_t ReadUniInt(TUniSoubor& u) { return TokenToInt(platform::Utf16ToCp1252(ReadUniToken(u))); }

bool ReadUniBool(TUniSoubor& u) {
    const std::u16string token = ReadUniToken(u);
    if (token == u"TRUE") return true;
    if (token == u"FALSE") return false;
    throw Error("Expected 'TRUE' or 'FALSE', but '" + platform::Utf16ToCp1252(token) + "' found.");
}

// ---- Writing ----

std::string EncodeToken(const std::string& text) {
    bool quote = text.empty();
    for (char c : text) {
        if (c == ' ' || c == '"' || c == '\t' || c == '\r' || c == '\n' || c == '{' || c == '}' || c == '\0') {
            quote = true;
            break;
        }
    }
    if (!quote) return text;
    std::string out;
    out.reserve(text.size() + 2);
    out.push_back('"');
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            out += "&\"";
        } else if (c == '\t' || c == '\r' || c == '\n' || c == '\0') {
            AppendEscape(out, static_cast<uint8_t>(c));
        } else if (c == '&' && (i + 1 == text.size() || text[i + 1] == '#')) {
            AppendEscape(out, '&');
        } else {
            out.push_back(c);
        }
    }
    out.push_back('"');
    return out;
}

void WriteToken(tsoubor& f, const std::string& text) {
    std::string out;
    if (f.at_line_start) {
        out = f.indent;
        f.at_line_start = false;
    } else {
        out = " ";
    }
    out += EncodeToken(text);
    WriteRaw(f, out);
    Flush(f);
}

void WriteInt(tsoubor& f, int32_t value) { WriteToken(f, std::to_string(value)); }

void WriteReal(tsoubor& f, double value) { WriteToken(f, FloatToStrDot(value)); }

void WriteHexWidth(tsoubor& f, int32_t value, int32_t digits) {
    std::string s = HexDigits(static_cast<uint32_t>(value));
    while (static_cast<int32_t>(s.size()) < digits) s.insert(s.begin(), '0');
    WriteToken(f, s);
}

void WriteHexPadded(tsoubor& f, int32_t value, int32_t width) {
    std::string s = value > 0 ? HexDigits(static_cast<uint32_t>(value)) : std::string();
    while (static_cast<int32_t>(s.size()) < width) s.insert(s.begin(), '0');
    WriteToken(f, s);
}

void WriteNewLine(tsoubor& f) {
    WriteRaw(f, "\r\n");
    f.at_line_start = true;
}

void WriteTokenLn(tsoubor& f, const std::string& text) {
    WriteToken(f, text);
    WriteNewLine(f);
}

void IncIndent(tsoubor& f, int32_t n) {
    if (n > 0) f.indent.append(static_cast<size_t>(n), ' ');
}

void DecIndent(tsoubor& f, int32_t n) {
    if (n < 0) return;
    if (f.indent.size() <= static_cast<size_t>(n)) f.indent.clear();
    else f.indent.resize(f.indent.size() - static_cast<size_t>(n));
}

// ---- Raw writes ----

size_t FileWriteChecked(int handle, const void* buffer, size_t count) {
    const auto* p = static_cast<const uint8_t*>(buffer);
    size_t done = 0;
    while (done < count) {
        const ssize_t n = ::write(handle, p + done, count - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    if (done < count) throw Error("Cannot write to file. Disk full ?");
    return count;
}

void FileWriteWord(int handle, uint16_t value) {
    const uint8_t bytes[2] = {static_cast<uint8_t>(value & 0xFF), static_cast<uint8_t>(value >> 8)};
    FileWriteChecked(handle, bytes, 2);
}

void FileWriteString16(int handle, const std::string& text) {
    // The length word cannot describe a longer text; such a file would not
    // read back, so it is refused before anything is written.
    if (text.size() > 0xFFFF) throw Error("Cannot write a text of more than 65535 characters");
    FileWriteWord(handle, static_cast<uint16_t>(text.size()));
    if (!text.empty()) FileWriteChecked(handle, text.data(), text.size());
}

} // namespace korv
