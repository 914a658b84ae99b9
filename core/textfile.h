#pragma once
// Game data text files: one small tokenizer for every text file of the game
// (rule definitions, interface definitions, missions, saved-game text, name
// tables) and its matching writer.
//
// A text data file is a run of tokens separated by blanks and line breaks. A
// token is a word (any run of non-blank characters) or a double-quoted
// string; brace comments may stand between tokens. Numbers, booleans and hex
// values are words the caller converts.
//
// Once a file is used up both readers return the end mark: a token of exactly
// one character whose code is 0 (not the empty text, which is a legitimate
// token: an empty quoted string). Callers loop until IsEndMark(token).
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace korv {

// The bytes a text file record reads from: a data file's contents, bound by
// the data-file lookup (a pak member or a loose file) or given directly.
struct TTextRecord {
    std::string name;
    std::vector<uint8_t> bytes;
    bool bound = false;
};

// One single-byte text data file being read or written.
struct tsoubor {
    // Reading.
    TTextRecord record;
    size_t pos = 0;           // next byte of record.bytes to read
    bool reading = false;     // opened for reading
    // Writing.
    std::FILE* out = nullptr;
    std::string indent;       // blanks written before the first token of a line
    bool at_line_start = true;
    // Both.
    uint8_t ch = 0;           // the current character; 0 at the end of the file
    int32_t line = 1;         // line number for error messages: 1 + the carriage returns read
    bool missing = false;     // the file did not exist when it was opened

    tsoubor() = default;
    tsoubor(const tsoubor&) = delete;
    tsoubor& operator=(const tsoubor&) = delete;
    ~tsoubor();
};

// One UTF-16 text data file held whole in memory.
struct TUniSoubor {
    std::u16string text;      // the code units after the file's first two bytes
    int32_t length = 0;
    int32_t position = 0;     // code units already consumed
};

// The end mark both readers return once the file is used up.
inline const std::string& EndMark() {
    static const std::string mark(1, '\0');
    return mark;
}
inline bool IsEndMark(const std::string& token) { return token.size() == 1 && token[0] == '\0'; }
inline bool IsEndMark(const std::u16string& token) { return token.size() == 1 && token[0] == 0; }

// Opening and closing.
// Opens a data file for reading through the data-file lookup. A missing file
// is no error: its first token is the end mark and f.missing is set.
void TextFileOpen(tsoubor& f, const std::string& name);
// Opens a face data file (mod pak, then face pak); a missing file raises.
void TextFileOpenFaceData(tsoubor& f, const std::string& name);
// Opens a reader over bytes given directly (tools, tests, fuzzing). The name
// is used in error texts only.
void TextFileOpenBytes(tsoubor& f, std::vector<uint8_t> bytes, const std::string& name = "");
// Creates (or empties) the disk file of a data name for writing, with its
// missing parent folders.
void TextFileCreate(tsoubor& f, const std::string& name);
// Closes a file opened for reading or writing; nothing for a missing file.
void TextFileClose(tsoubor& f);

void UniFileOpen(TUniSoubor& u, const std::string& name);
// The same over a file's bytes given directly (byte-order mark included).
void UniFileOpenBytes(TUniSoubor& u, std::span<const uint8_t> bytes);
// Copies `units` little-endian UTF-16 code units from bytes.
void CopyUtf16Le(const uint8_t* bytes, size_t units, char16_t* out);
void UniFileClose(TUniSoubor& u);

// Reading single-byte files.
void TextFileNextChar(tsoubor& f, bool skipComments);
std::string ReadToken(tsoubor& f);
int32_t ReadInt(tsoubor& f);   // raises "'%s' is not a valid integer value"
double ReadReal(tsoubor& f);   // "," taken as "."; raises "'%s' is not a valid floating point value"
int32_t ReadHex(tsoubor& f);   // every hex digit counts, anything else is skipped

// The conversions the readers use, for callers that hold a token already.
int32_t TokenToInt(const std::string& token);
// The same test without raising: false where TokenToInt would raise.
bool TryTokenToInt(std::string_view token, int32_t& value);
double TokenToReal(const std::string& token);
int32_t TokenToHex(const std::string& token);

// Reading UTF-16 files.
std::u16string ReadUniToken(TUniSoubor& u);
// The same into token, whose storage is kept for the next token.
void ReadUniToken(TUniSoubor& u, std::u16string& token);
int32_t ReadUniInt(TUniSoubor& u);
bool ReadUniBool(TUniSoubor& u); // raises "Expected 'TRUE' or 'FALSE', but '...' found."

// Writing. Every token written reads back as the same token (see WriteToken).
void WriteToken(tsoubor& f, const std::string& text);
void WriteInt(tsoubor& f, int32_t value);
void WriteReal(tsoubor& f, double value);
void WriteHexWidth(tsoubor& f, int32_t value, int32_t digits);
void WriteHexPadded(tsoubor& f, int32_t value, int32_t width);
void WriteNewLine(tsoubor& f);
void WriteTokenLn(tsoubor& f, const std::string& text);
void IncIndent(tsoubor& f, int32_t n);
void DecIndent(tsoubor& f, int32_t n);

// The text a token is written as (quoted and escaped when needed).
std::string EncodeToken(const std::string& text);

// Raw writes to an open file descriptor; a short write raises
// "Cannot write to file. Disk full ?".
size_t FileWriteChecked(int handle, const void* buffer, size_t count);
void FileWriteString16(int handle, const std::string& text);
void FileWriteWord(int handle, uint16_t value);

} // namespace korv
