/*
 * Writes and reads a save as a run of keywords and values, either as text tokens or as
 * little-endian binary, with the form taken from SaveBinaryMode when the stream opens. The save
 * and load functions branch on that form, so one calling sequence serves both. Binary data carries
 * no type marks, so values must be read in the order and with the types they were written. Stream,
 * buffers and packing state are globals, so only one save or load can run at a time. A binary save
 * reaches the disk in SaveClose; parse errors pass through RaiseSaveError, which logs and throws.
 */
#include "core/savestream.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <unistd.h>

#include "core/datafile.h"
#include "core/log.h"
#include "core/pakpath.h"
#include "core/textfile.h"
#include "platform/codepage.h"

namespace korv {

// An entry's position is the byte the binary form stores, so inserting, removing or moving a word
// changes the meaning of binary saves already written. The text form stores the word itself, so
// the spellings must stay as they are. Entry 0 is empty because KeywordIndex returns 0 for an
// unknown word.
const char* const SaveKeywordTable[kSaveKeywordCount + 1] = {
    "",
    "MAIN_DEFINITIONS", "END_OF_MAIN_DEFINITIONS", "SIZE", "TICK", "HEXES", "END_OF_HEXES", "LINE",
    "NODES", "END_OF_NODES", "ENVIROMENT", "END_OF_ENVIROMENT", "ON_HEX", "SET", "TREE", "UNITS",
    "END_OF_UNITS", "UNIT", "POS", "SIDE", "HP", "SPEED", "ACTION", "STATE", "PLAN", "ATTACK",
    "SELECTION", "TASKS", "END_OF_TASKS", "TASK", "DRAW", "FROM_TO_POS", "FROM_TO_XY",
    "LAST_ACTION", "TYPE", "MOVE", "HUMAN", "NAME", "ATTR", "SKILLS", "INSIDE", "COLORS", "SEQ",
    "VEHICLE", "NATION", "DRIVER", "WEAPON_DEST_DIR", "ANIM", "LEAN", "SMOKE_INTENSITY",
    "SMOKE_ELEMENTS", "USER_INTERFACE", "END_OF_USER_INTERFACE", "ACTIVE_UNIT", "NUMBERED_GROUP",
    "VIEW", "DEFINITION", "END_OF_DEFINITION", "GAME_STATE", "END_OF_GAME_STATE", "BUILDING",
    "COLOR_CODE", "SEQ_REC", "IS_DRIVER", "IS_LAKE", "MOUSE_TEXTS", "PLAYER_NUMBER", "GRASS_COLOR",
    "RANDOMS", "END_OF_RANDOMS", "RANDOM_SEED", "WIND_TIME", "WIND_STRENGTH", "WIND_SCATTER",
    "FACE", "GROUND_BMP", "MAP_GBI", "WATER_BINIMAGE", "WATERFALL", "EAGLES", "WAVES", "NEW_UNITS",
    "END_OF_NEW_UNITS", "UNITMODE", "WEAPON_LOADING", "ANIM_STATES", "DYING", "CLASS", "SEX",
    "CHASSIS", "COMBINATION", "ANIM_BODY", "ANIM_LEGS", "BLOOD", "WATER_COLORS", "MUCHY_RECT",
    "ANIMGROUND", "END_OF_ANIMGROUND", "EXTERNAL_NODES", "LEVEL", "IS_MASON", "IS_INSIDE", "BASES",
    "END_OF_BASES", "BASE", "CANS", "OIL", "SIBERIUM", "POOL", "POOL_NUM", "PARAMS", "TECHS",
    "END_OF_TECHS", "AREAS", "END_OF_AREAS", "AREA", "COLOR", "SHORTCUT", "DATA", "ACTIVE",
    "VISIBLE", "ATTITUDES", "END_OF_ATTITUDES", "SPECS", "END_OF_SPECS", "UNPLACED", "IDENT",
    "LAST", "GALERY", "BUILDRETRIES", "IS_REMOTE_DRIVER", "REMOTECOUNT", "COLDMEAT",
    "END_OF_COLDMEAT", "MEAT_DEF", "END_OF_MEAT_DEF", "TASKDELAY", "AGGRESSIVITY", "APEMAN_PARAMS",
    "CRATE", "BSKILLS", "EXPERIENCES", "REQUEST", "SERVE_FOR", "FUEL", "TURRET_WEAPON", "CHARGE",
    "SPEAKER", "CRAWL", "CARGO", "CONSTRUCT", "RESEARCH", "SUSPEND", "FOG_TYPE", "RESTRICTS",
    "END_OF_RESTRICTS", "TRANSPORT", "IMPORTANCE", "EXTERNAL_SECTORS", "LINES", "LIMITS",
    "TELEPORT_EXIT", "ACTION_PARAMS", "PATROL", "REMEMBER", "LAST_MISSION", "FOGSIDES", "SEE_AREA",
    "END_OF_SEE_AREA", "NEW_FUEL", "CRATE_TYPE", "MISSION_OBJECTIVES", "MISSION_OBJECTIVES_FULL",
    "COLOR_MINIMAP", "FOGOBJ", "END_OF_FOGOBJ", "FOG_BUILDING", "FOG_CRATE", "END_OF_FOG_CRATE",
    "END_OF_FOG_BUILDING", "FOG_SHAPE", "MISSILES", "END_OF_MISSILES", "ONE_MISSILE",
    "END_OF_ONE_MISSILE", "EXPLOSIONS", "END_OF_EXPLOSIONS", "CRATERS", "END_OF_CRATERS",
    "ACTION_PARAMS2", "LAPSER_EFECTS", "END_OF_LAPSER_EFECTS", "TAMER", "ACTIVE_ATTACK",
    "LASER_EFECTS", "END_OF_LASER_EFECTS", "ATTACKS", "END_OF_ATTACKS", "SMALL_VERSION", "VOICE",
    "MC_COMMANDS", "END_OF_MC_COMMANDS", "UNSUITABLE", "MICROLOGIC", "REGID", "AREA_DONT_LEAVE",
    "AREA_TO_GUARD", "AREA_TO_PROTECT", "AREA_RETREAT_PEOPLE", "AREA_RETREAT_VEHICLES",
    "REFRESH_TIME", "UNITS_TO_PROTECT", "EXPIRE_STOPS_TO_ATTACK", "EXPIRE_LEAVES_AREA",
    "IGNORE_FOG", "ONLY_IMPORTANT", "ADVANTAGE", "CHANGE_TO_SOLDIERS", "CHANGE_TO_MECHANICS",
    "RETREAT_LIVES_PEOPLE", "RETREAT_LIVES_VEHICLES", "OUT_OF_FUEL", "DISTANCE", "ARTIFACT",
    "CEFF", "REFF", "SUM", "STRENGTH", "ENOUGH", "DEFEND", "FLAG", "PATH", "DEBRIEFING",
    "END_OF_DEBRIEFING", "COPY", "NOSTOP", "HIT", "OTHER", "DEADUNIT", "SORTNUM", "WENNA_FLAG",
    "DISMANTLE", "CRATERS_NEW", "END_OF_CRATERS_NEW", "LOADED",
};

bool SaveBinaryMode = false;

namespace {

std::map<std::string, uint8_t> g_lookup; // upper-cased name to number

// The one stream. The text form reads and writes through a tsoubor; the
// binary form writes through the binary file layer and reads a whole block.
tsoubor g_text;
// The form of the stream opened last, for saving and loading alike. It is a copy, so a change of
// SaveBinaryMode does not disturb a stream that is already open.
bool g_streamBinary = false;
// The line reached when the last text load was closed, for errors raised after that.
int32_t g_lastTextLine = 0;

// The binary file layer.
struct BinWriter {
    std::string path;
    // Output collects here and goes to the disk as a whole in BinClose.
    std::vector<uint8_t> bytes;
    bool open = false;
} g_binOut;

struct BinReader {
    std::vector<uint8_t> bytes;
    // Never greater than bytes.size(); the subtraction in Need relies on it.
    size_t pos = 0;
    bool open = false;
} g_binIn;

std::string UpperAscii(std::string text) {
    for (auto& c : text) c = platform::FoldAscii(c);
    return text;
}

// One buffer serves packing and unpacking, so one must be finished before the other starts.
std::string g_pack;
// Counts from 1: position p refers to g_pack[p - 1].
size_t g_packPos = 1;

void Need(size_t n) {
    if (!g_binIn.open) RaiseSaveError("No binary data open");
    // Comparing n with the bytes left avoids the overflow that pos + n could have.
    if (g_binIn.bytes.size() - g_binIn.pos < n) RaiseSaveError("Unexpected end of data");
}

template <typename T>
void PutLE(std::vector<uint8_t>& out, T value, int bytes) {
    uint64_t v = static_cast<uint64_t>(value);
    // The lowest byte goes first: 0x01020304 in 4 bytes becomes 04 03 02 01, whatever the byte
    // order of the machine.
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

uint64_t GetLE(int bytes) {
    // The whole width is checked first, so a value cut short raises the error without moving pos.
    Need(static_cast<size_t>(bytes));
    uint64_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= static_cast<uint64_t>(g_binIn.bytes[g_binIn.pos++]) << (8 * i);
    return v;
}

void RequireBinWriter() {
    if (!g_binOut.open) throw Error("No binary file open for writing");
}

// Reads one text-form token that must be there.
std::string TextToken() {
    std::string t = ReadToken(g_text);
    if (IsEndMark(t)) RaiseSaveError("Unexpected end of file");
    return t;
}

// Conversion errors of the text form become parse errors with the line.
template <typename F>
auto Converted(F convert) -> decltype(convert(std::string())) {
    const std::string t = TextToken();
    try {
        return convert(t);
    } catch (const SaveLoadError&) {
        // This error already carries its position; sending it through RaiseSaveError would append
        // a second one.
        throw;
    } catch (const Error& e) {
        RaiseSaveError(e.text());
    }
}

} // namespace

void InitSaveKeywordLookup() {
    if (!g_lookup.empty()) return;
    // emplace keeps the entry already there, so a word listed twice would resolve to its lower
    // number.
    for (int i = 1; i <= kSaveKeywordCount; ++i) g_lookup.emplace(UpperAscii(SaveKeywordTable[i]), static_cast<uint8_t>(i));
}

uint8_t KeywordIndex(const std::string& token) {
    // The end of a text gives the same number that SaveClose writes as the last byte of a binary
    // save, so loaders test for one end value in both forms.
    if (IsEndMark(token)) return kSaveEndMarker;
    InitSaveKeywordLookup();
    // Table words and token are folded alike, so the case of a keyword in a text save does not
    // matter.
    auto it = g_lookup.find(UpperAscii(token));
    return it == g_lookup.end() ? 0 : it->second;
}

// ---- Parse errors ----

void RaiseSaveError(const std::string& message) {
    std::string text = message;
    // A byte position is given when a binary block is open and either the stream is binary or no
    // text is being read, which covers the binary layer used on its own. Otherwise the error names
    // a line, the current one while text is being read or the remembered one after closing.
    if (g_binIn.open && (g_streamBinary || !g_text.reading)) text += " at byte " + std::to_string(g_binIn.pos);
    else text += " at line " + std::to_string(g_text.reading ? g_text.line : g_lastTextLine);
    DebugLog(16, text, true);
    throw SaveLoadError(text);
}

void RaiseUnknownKeyword() { RaiseSaveError("Unknown keyword found"); }

void RaiseUnexpectedKeyword(uint8_t n) {
    // A number outside the table is shown as digits instead of being used as an index.
    const std::string name = n >= 1 && n <= kSaveKeywordCount ? SaveKeywordTable[n] : std::to_string(n);
    RaiseSaveError("Unexpected keyword '" + name + "'");
}

void RaiseKeywordExpected(const std::string& word) { RaiseSaveError("Keyword '" + word + "' expected"); }

// ---- Writing ----

void SaveOpen(const std::string& name) {
    g_streamBinary = SaveBinaryMode;
    if (SaveBinaryMode) BinCreate(name);
    else TextFileCreate(g_text, name);
}

void SaveClose() {
    if (g_streamBinary) {
        // A second close does nothing, so no further end marker is written.
        if (!g_binOut.open) return;
        // The marker must come before BinClose, which writes out the buffer and refuses later
        // bytes.
        BinWriteByte(kSaveEndMarker);
        BinClose();
    } else {
        TextFileClose(g_text);
    }
}

void SaveWriteKeyword(uint8_t n) {
    // Protects the table lookup in the text form and keeps 0, the number for an unknown word, out
    // of the binary form.
    if (n < 1 || n > kSaveKeywordCount) throw Error("Invalid save keyword " + std::to_string(n));
    if (g_streamBinary) BinWriteByte(n);
    else WriteToken(g_text, SaveKeywordTable[n]);
}

void SaveWriteKeywordLn(uint8_t n) {
    SaveWriteKeyword(n);
    SaveNewLine();
}

void SaveNewLine() {
    // Line breaks and indentation exist only in the text form; the binary form stores nothing for
    // them.
    if (!g_streamBinary) WriteNewLine(g_text);
}

void SaveWriteInt(int32_t value) {
    if (g_streamBinary) BinWriteInt(value);
    else WriteInt(g_text, value);
}

void SaveWriteReal(double value) {
    if (g_streamBinary) BinWriteDouble(value);
    else WriteReal(g_text, value);
}

void SaveWriteHex(int32_t value, int32_t width) {
    // The width only shapes the text; the binary form always takes four bytes, which LoadReadHex
    // reads back as an integer.
    if (g_streamBinary) BinWriteInt(value);
    else WriteHexWidth(g_text, value, width);
}

void SaveWriteBool(bool value) {
    if (g_streamBinary) BinWriteBool(value);
    else WriteToken(g_text, value ? "T" : "F");
}

void SaveWriteString(const std::string& text) {
    if (g_streamBinary) BinWriteShortString(text);
    else WriteToken(g_text, text);
}

void SaveIndent() {
    if (!g_streamBinary) IncIndent(g_text, 2);
}

void SaveUnindent() {
    if (!g_streamBinary) DecIndent(g_text, 2);
}

// ---- Reading ----

void LoadOpen(const std::string& name) {
    // The old stream must be closed first, while g_streamBinary still tells which form it has.
    LoadClose();
    g_streamBinary = SaveBinaryMode;
    if (SaveBinaryMode) BinOpenRead(name);
    else TextFileOpen(g_text, name);
}

void LoadOpenBytes(std::vector<uint8_t> bytes, const std::string& name) {
    LoadClose();
    g_streamBinary = SaveBinaryMode;
    if (SaveBinaryMode) BinOpenReadBytes(std::move(bytes));
    else TextFileOpenBytes(g_text, std::move(bytes), name);
}

void LoadClose() {
    if (g_streamBinary) {
        BinFreeRead();
    } else if (g_text.reading || g_text.missing) {
        // The line is saved before the close so that RaiseSaveError can still report it.
        g_lastTextLine = g_text.line;
        TextFileClose(g_text);
        g_text.missing = false;
    }
}

uint8_t LoadReadKeyword() {
    // The binary form returns the stored byte unchanged, while the text form turns an unknown word
    // into 0.
    if (g_streamBinary) return BinReadByte();
    return KeywordIndex(ReadToken(g_text));
}

int32_t LoadReadInt() {
    if (g_streamBinary) return BinReadInt();
    return Converted(TokenToInt);
}

double LoadReadReal() {
    if (g_streamBinary) return BinReadDouble();
    return Converted(TokenToReal);
}

int32_t LoadReadHex() {
    if (g_streamBinary) return BinReadInt();
    return TokenToHex(TextToken());
}

std::string LoadReadString() {
    if (g_streamBinary) return BinReadShortString();
    return TextToken();
}

char LoadReadChar() {
    const std::string s = LoadReadString();
    // An empty string has no first character to return.
    if (s.empty()) RaiseSaveError("Char expected ");
    return s[0];
}

bool LoadReadBool() {
    // Any byte but 0 is true. In text only the first character counts: "T" and "true" are true,
    // "F" and "1" are false.
    if (g_streamBinary) return BinReadByte() != 0;
    const char c = LoadReadChar();
    return c == 'T' || c == 't';
}

// ---- Packed bytes ----

void PackClear() { g_pack.clear(); }

void PackAppendChar(char c) {
    // Characters beyond 200 are dropped. The cap stays below the 255 characters a binary short
    // string can hold, so PackFlush can write the buffer in either form.
    if (g_pack.size() < 200) g_pack.push_back(c);
}

void PackAppendByte(uint8_t b) {
    // Values 0..61 take one character from 0-9, A-Z and a-z. Larger ones take three, '#' and the
    // two hexadecimal digits: 200 is 12 * 16 + 8 and becomes "#C8". Both digits are at most 15, so
    // the recursion goes one level deep.
    if (b <= 9) PackAppendChar(static_cast<char>('0' + b));
    else if (b <= 35) PackAppendChar(static_cast<char>('A' + b - 10));
    else if (b <= 61) PackAppendChar(static_cast<char>('a' + b - 36));
    else {
        PackAppendChar('#');
        PackAppendByte(static_cast<uint8_t>(b / 16));
        PackAppendByte(static_cast<uint8_t>(b % 16));
    }
}

void PackAppendCharByte(char c, uint8_t b) {
    PackAppendChar(c);
    PackAppendByte(b);
}

void PackFlush() { SaveWriteString(g_pack); }

void UnpackLoad() { UnpackSet(LoadReadString()); }

void UnpackSet(const std::string& text) {
    // Cut to the same 200 characters that packing allows.
    g_pack = text.substr(0, 200);
    g_packPos = 1;
}

const std::string& PackBuffer() { return g_pack; }

char UnpackChar() {
    // Past the end this yields a zero character, which UnpackByte turns into 0, so missing
    // trailing values read as zeros. Callers that must tell the difference ask UnpackAtEnd.
    const char c = g_packPos <= g_pack.size() ? g_pack[g_packPos - 1] : '\0';
    ++g_packPos;
    return c;
}

uint8_t UnpackByte() {
    const char c = UnpackChar();
    if (c >= '0' && c <= '9') return static_cast<uint8_t>(c - '0');
    if (c >= 'A' && c <= 'Z') return static_cast<uint8_t>(c - 'A' + 10);
    if (c >= 'a' && c <= 'z') return static_cast<uint8_t>(c - 'a' + 36);
    if (c != '#') return 0;
    // The two digits are read in separate statements because one expression would leave the order
    // of the calls open. "#C8" gives 12 and 8, hence 200.
    const uint8_t h = UnpackByte();
    const uint8_t l = UnpackByte();
    return static_cast<uint8_t>(h * 16 + l);
}

// True at once for an empty text, and otherwise after the last character has been taken.
bool UnpackAtEnd() { return g_packPos > g_pack.size(); }

// ---- Binary file layer ----

void BinCreate(const std::string& name) {
    const std::string path = DiskPath(ResolveDataPath(name));
    // Create (or empty) the file now, so that a bad path fails at once.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) throw Error("Cannot create file " + path + ": " + std::strerror(errno));
    ::close(fd);
    // The resolved path is kept, so BinClose writes to the file created here. Until then that file
    // is empty on the disk.
    g_binOut.path = path;
    g_binOut.bytes.clear();
    g_binOut.open = true;
}

void BinClose() {
    if (!g_binOut.open) return;
    // Cleared before the disk is touched, so after a failure another close does not try to write
    // again.
    g_binOut.open = false;
    const int fd = ::open(g_binOut.path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) throw Error("Cannot create file " + g_binOut.path + ": " + std::strerror(errno));
    try {
        FileWriteChecked(fd, g_binOut.bytes.data(), g_binOut.bytes.size());
    } catch (...) {
        ::close(fd);
        // The descriptor is released before the write error travels on to the caller.
        throw;
    }
    g_binOut.bytes.clear();
    g_binOut.bytes.shrink_to_fit();
    // Some write errors only show when the file is closed, so this result counts as well.
    if (::close(fd) != 0) throw Error("Cannot write to file. Disk full ?");
}

void BinWriteInt(int32_t value) {
    RequireBinWriter();
    PutLE(g_binOut.bytes, static_cast<uint32_t>(value), 4);
}

void BinWriteDouble(double value) {
    RequireBinWriter();
    uint64_t bits;
    // Copies the bit pattern, so the value reads back exactly, without rounding through decimal
    // text.
    std::memcpy(&bits, &value, 8);
    PutLE(g_binOut.bytes, bits, 8);
}

void BinWriteByte(uint8_t value) {
    RequireBinWriter();
    g_binOut.bytes.push_back(value);
}

void BinWriteBool(bool value) { BinWriteByte(value ? 1 : 0); }

void BinWriteShortString(const std::string& text) {
    RequireBinWriter();
    // The length is stored in one byte. Testing before anything is appended leaves the buffer
    // unchanged on failure.
    if (text.size() > 255) throw Error("Cannot write a text of more than 255 characters");
    g_binOut.bytes.push_back(static_cast<uint8_t>(text.size()));
    g_binOut.bytes.insert(g_binOut.bytes.end(), text.begin(), text.end());
}

void BinWriteWideString(const std::u16string& text) {
    RequireBinWriter();
    // The length is stored in bytes as 16 bits: 32767 units make 65534, which still fits.
    if (text.size() > 32767) throw Error("Cannot write a text of more than 32767 characters");
    // The text "ab" is stored as 04 00 61 00 62 00.
    PutLE(g_binOut.bytes, static_cast<uint16_t>(text.size() * 2), 2);
    for (char16_t c : text) PutLE(g_binOut.bytes, static_cast<uint16_t>(c), 2);
}

void BinOpenRead(const std::string& name) {
    auto block = ReadDataFile(name);
    if (!block) {
        // Drops an earlier block, so that the error does not quote a byte position inside it.
        g_binIn = BinReader{};
        RaiseSaveError("Cannot open " + name);
    }
    BinOpenReadBytes(std::move(*block));
}

void BinOpenReadBytes(std::vector<uint8_t> bytes) {
    g_binIn.bytes = std::move(bytes);
    g_binIn.pos = 0;
    g_binIn.open = true;
}

void BinFreeRead() {
    g_binIn.bytes.clear();
    g_binIn.bytes.shrink_to_fit();
    g_binIn.pos = 0;
    g_binIn.open = false;
}

int32_t BinReadInt() { return static_cast<int32_t>(static_cast<uint32_t>(GetLE(4))); }

double BinReadDouble() {
    const uint64_t bits = GetLE(8);
    double value;
    std::memcpy(&value, &bits, 8);
    return value;
}

uint8_t BinReadByte() { return static_cast<uint8_t>(GetLE(1)); }

bool BinReadBool() { return BinReadByte() != 0; }

std::string BinReadShortString() {
    const size_t n = BinReadByte();
    // Must come before the copy, whose end iterator would otherwise pass the end of the block. A
    // length of 0 passes and gives an empty text.
    Need(n);
    std::string s(g_binIn.bytes.begin() + static_cast<std::ptrdiff_t>(g_binIn.pos),
                  g_binIn.bytes.begin() + static_cast<std::ptrdiff_t>(g_binIn.pos + n));
    g_binIn.pos += n;
    return s;
}

std::u16string BinReadWideString() {
    const size_t count = static_cast<size_t>(GetLE(2));
    // The count is in bytes and each unit takes two, so an odd count cannot come from
    // BinWriteWideString.
    if (count % 2 != 0) RaiseSaveError("Invalid wide text length");
    Need(count);
    std::u16string s(count / 2, u'\0');
    for (auto& c : s) c = static_cast<char16_t>(GetLE(2));
    return s;
}

size_t BinReadRemaining() { return g_binIn.open ? g_binIn.bytes.size() - g_binIn.pos : 0; }

} // namespace korv
