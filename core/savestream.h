#pragma once
// The save stream: keyword-tagged records written and read in a compact
// binary form (a keyword is one byte, numbers are raw little-endian values)
// or an indented text form (a keyword is its name, values are tokens of the
// text data format). SaveBinaryMode chooses the form before a stream is
// opened; the record structure is the caller's and the same in both forms.
//
// A stream that does not parse raises SaveLoadError (a korv::Error) with the
// reason, " at line n" in the text form or " at byte n" in the binary form;
// the text is also logged on log channel 16. The caller decides what to do:
// a bad saved game never ends the program.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/error.h"

namespace korv {

class SaveLoadError : public Error {
public:
    using Error::Error;
};

constexpr int kSaveKeywordCount = 244;
constexpr uint8_t kSaveEndMarker = 255;

// The 244 keyword names; a keyword's number is its index (1..244), entry 0
// is empty. The numbers are part of every stored file: the order is fixed.
extern const char* const SaveKeywordTable[kSaveKeywordCount + 1];

// True selects the binary form, false the text form.
extern bool SaveBinaryMode;

// Fills the case-insensitive name-to-number lookup (runs by itself on first use).
void InitSaveKeywordLookup();
// 255 for the end mark, the keyword's number for a keyword name in any
// letter case, 0 for any other token.
uint8_t KeywordIndex(const std::string& token);

// Writing.
void SaveOpen(const std::string& name);
void SaveClose();
void SaveWriteKeyword(uint8_t n);
void SaveWriteKeywordLn(uint8_t n);
void SaveNewLine();
void SaveWriteInt(int32_t value);
void SaveWriteReal(double value);
void SaveWriteHex(int32_t value, int32_t width);
void SaveWriteBool(bool value);
void SaveWriteString(const std::string& text); // at most 255 characters in the binary form
void SaveIndent();
void SaveUnindent();

// Reading.
void LoadOpen(const std::string& name);
// Reads a stream from bytes given directly (tests, tools, fuzzing).
void LoadOpenBytes(std::vector<uint8_t> bytes, const std::string& name = "");
void LoadClose();
uint8_t LoadReadKeyword();
int32_t LoadReadInt();
double LoadReadReal();
int32_t LoadReadHex();
std::string LoadReadString();
char LoadReadChar();
bool LoadReadBool();

// Parse errors: each raises SaveLoadError.
[[noreturn]] void RaiseSaveError(const std::string& message);
[[noreturn]] void RaiseUnknownKeyword();
[[noreturn]] void RaiseUnexpectedKeyword(uint8_t n);
[[noreturn]] void RaiseKeywordExpected(const std::string& word);

// Packed bytes: many small numbers stored as one string of at most 200 characters.
void PackClear();
void PackAppendChar(char c);
void PackAppendByte(uint8_t b);
void PackAppendCharByte(char c, uint8_t b);
void PackFlush();
void UnpackLoad();
char UnpackChar();   // 0 beyond the end
uint8_t UnpackByte();
bool UnpackAtEnd();
// The packed buffer as it stands (for tests and tools).
const std::string& PackBuffer();
void UnpackSet(const std::string& text);

// The binary file layer: one file written and one block read at a time.
void BinCreate(const std::string& name);
void BinClose();
void BinWriteInt(int32_t value);
void BinWriteDouble(double value);
void BinWriteByte(uint8_t value);
void BinWriteBool(bool value);
void BinWriteShortString(const std::string& text);    // at most 255 characters
void BinWriteWideString(const std::u16string& text);  // at most 32767 characters
void BinOpenRead(const std::string& name);
void BinOpenReadBytes(std::vector<uint8_t> bytes);
void BinFreeRead();
int32_t BinReadInt();
double BinReadDouble();
uint8_t BinReadByte();
bool BinReadBool();
std::string BinReadShortString();
std::u16string BinReadWideString();
// Bytes of the loaded block not yet read.
size_t BinReadRemaining();

} // namespace korv
