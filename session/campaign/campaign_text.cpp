// The campaign store's text form: the variables with their values, the
// character sets with their DEAD and DEFINE records, then END.
#include <charconv>
#include <cstring>

#include "platform/error.h"
#include "session/campaign/campaign_store.h"
#include "world/faces/face_portrait.h"
#include "world/objects/objects.h"

namespace korv::session {

namespace {

// Writes a store slot as keyword-led tokens and reads the same form back. Writing goes from the
// two sections down to single values and records, and recurses for lists; reading mirrors it. A
// reader that finds the text ended returns false, or 0 for a number, so the callers stop and keep
// what they have. Reading adds to the slot without clearing it, so an entry already there wins
// over a later one of the same name. Portrait blocks are read through the current hooks and
// written by their own Save, either from raw tokens or from a shared portrait record.
TCampaignPortraitHooks token_hooks;
TCampaignPortraitHooks* portrait_hooks = &token_hooks;

// Two names are the same when neither sorts before the other, which is the rule the slot's maps
// apply to their keys.
bool SameName(const std::string& a, const std::string& b) {
    TCaseLess less;
    return !less(a, b) && !less(b, a);
}

// Lines of a portrait block begin with these keywords.
bool StartsPortraitLine(const std::string& t) {
    // A value that happens to equal one of these words merely starts a new line in the kept block;
    // the order of the tokens does not change.
    static const char* const kWords[] = {"PAK", "VOICE", "PORT_COMPONENTS", "NAZEV", "TYP", "COMP", "BARVY",
                                         "POSUN", "ROZESUN", "END_OF_TYP", "END_OF_PORT_COMPONENTS"};
    for (const char* w : kWords)
        if (t == w) return true;
    return false;
}

int32_t Int(tsoubor& f);

void WriteValue(tsoubor& f, const tvar& v) {
    switch (v.kind) {
    case vk_int:
        WriteToken(f, "I");
        WriteInt(f, v.small);
        break;
    case vk_real:
        WriteToken(f, "R");
        WriteToken(f, StoredRealText(v.real));
        break;
    case vk_ref:
        WriteToken(f, "A");
        WriteInt(f, v.area);
        WriteInt(f, v.small);
        break;
    case vk_string:
        WriteToken(f, "S");
        WriteToken(f, var_to_string(v));
        break;
    // A list is its count and then its elements, each on its own line: the values 1 and 2.5 give
    // "L 2", then "I 1" and "R 2.5" indented below. The case returns at once because the header or
    // the last element has already ended the line.
    case vk_list: {
        WriteToken(f, "L");
        WriteInt(f, v.small);
        WriteNewLine(f);
        IncIndent(f, 2);
        const tvar* items = list_items(v);
        for (int32_t i = 0; i < v.small; ++i) WriteValue(f, items[i]);
        DecIndent(f, 2);
        return;
    }
    // Any other kind is written as "-", which the reader takes as a value left cleared.
    default:
        WriteToken(f, "-");
        break;
    }
    WriteNewLine(f);
}

double RealOfToken(const std::string& t) {
    double d = 0;
    const char* end = t.data() + t.size();
    const auto r = std::from_chars(t.data(), end, d);
    // The quick form counts only when it uses up the whole token: "1,5" stops at the comma and
    // goes on to TokenToReal.
    if (r.ec == std::errc() && r.ptr == end) return d;
    return TokenToReal(t); // the older 15-digit form, with "," or "."
}

// One value into v; false when the text ended first.
bool ReadValue(tsoubor& f, tvar& v, int32_t depth) {
    // Clearing first means that an unknown type letter or a refused area leaves an empty value,
    // not the old one.
    finalize_var(v);
    const std::string t = ReadToken(f);
    if (IsEndMark(t)) return false;
    switch (t.empty() ? '\0' : t[0]) {
    case 'A': {
        // Both numbers are read before the area is judged, so a refused reference still leaves the
        // reader at the next entry.
        const int32_t area = Int(f);
        const int32_t number = Int(f);
        // Only the areas that name no stack frame: a frame level read from a
        // file would point into whatever runs when the value is used.
        if (area >= area_kv && area <= area_module) set_var_ref(v, static_cast<int8_t>(area), number);
        return true;
    }
    case 'I':
        set_var_int(v, Int(f));
        return true;
    case 'R':
        set_var_real(v, RealOfToken(ReadToken(f)));
        return true;
    case 'S': {
        const std::string s = ReadToken(f);
        if (IsEndMark(s)) return false;
        set_var_text(v, s);
        return true;
    }
    case 'L': {
        const int32_t n = Int(f);
        // Each nested list is one more recursive call, so the limit bounds the stack a text can
        // use. The outermost list has depth 0; depths 0 to 999 pass and the next one raises.
        if (depth >= kMaxStoredListDepth) throw Error("Campaign store: list values nested deeper than " +
                                                      std::to_string(kMaxStoredListDepth));
        set_var_empty_list(v);
        for (int32_t i = 0; i < n; ++i) {
            tlocalvar element;
            const bool more = ReadValue(f, element, depth + 1);
            // The element is added even when the text ended inside it, so a list that is cut off
            // keeps what was read.
            list_push_back_moved(v, element);
            if (!more) return false;
        }
        return true;
    }
    default:
        return true;
    }
}

void WriteCharacter(tsoubor& f, const tcharacterlist& c) {
    // A dead record still takes one entry in the text, which keeps the 1-based numbers of the
    // records after it.
    if (c.defined == 0) {
        WriteTokenLn(f, "DEAD");
        return;
    }
    // Direction, side, life, creation_flag and the two reserved fields are not written; a record
    // read back has their defaults.
    WriteTokenLn(f, "DEFINE");
    IncIndent(f, 2);
    WriteToken(f, "NAME");
    WriteTokenLn(f, c.name);
    WriteToken(f, "HUMAN");
    WriteInt(f, c.sex);
    WriteInt(f, c.class_);
    WriteInt(f, c.nation);
    WriteNewLine(f);
    WriteToken(f, "ATTR");
    WriteInt(f, c.attr[0]);
    WriteInt(f, c.attr[1]);
    WriteNewLine(f);
    WriteToken(f, "SKILLS");
    for (int32_t i = 0; i < 4; ++i) {
        WriteInt(f, c.skill[i]);
        WriteInt(f, c.experience[i]);
    }
    WriteNewLine(f);
    WriteToken(f, "LAST_MISSION");
    WriteInt(f, c.last_mission);
    WriteNewLine(f);
    WriteToken(f, "CHAR");
    // No letter is written as the empty text: a lone code 0 would end the file.
    WriteToken(f, c.letter == '\0' ? std::string() : std::string(1, c.letter));
    WriteInt(f, c.value1);
    WriteInt(f, c.value2);
    WriteNewLine(f);
    WriteToken(f, "RANDSEED");
    WriteInt(f, c.random_seed);
    WriteNewLine(f);
    WriteToken(f, "VOICE");
    WriteInt(f, c.voice);
    WriteNewLine(f);
    // A record marked as a stored portrait but holding no block falls through to RANDFACE and is
    // read back as a random face.
    if (c.face_kind == 1) {
        WriteToken(f, "GALLERY");
        WriteToken(f, c.gallery_name);
        WriteInt(f, c.gallery_number);
        WriteNewLine(f);
    } else if (c.face_kind == 2 && c.portrait) {
        c.portrait->Save(f);
    } else {
        WriteTokenLn(f, "RANDFACE");
    }
    DecIndent(f, 2);
    WriteTokenLn(f, "END_OF_DEFINE");
}

// A number; 0 once the text has ended (the callers then stop at the next token).
int32_t Int(tsoubor& f) {
    const std::string t = ReadToken(f);
    return IsEndMark(t) ? 0 : TokenToInt(t);
}

// Keeps the low eight bits: 256 becomes 0 and -1 becomes 255.
uint8_t Byte(int32_t v) { return static_cast<uint8_t>(v); }

// One record; false when the text ended first.
bool ReadCharacter(tsoubor& f, tcharacterlist& c) {
    // Starting from a fresh record gives every keyword missing from the text its default, for
    // example a blank as the letter.
    c = tcharacterlist{};
    const std::string t = ReadToken(f);
    if (IsEndMark(t)) return false;
    // Whatever stands here instead of DEFINE, not just DEAD, makes a dead record and uses up one
    // token.
    if (t != "DEFINE") {
        c.defined = 0;
        return true;
    }
    // The keywords may come in any order, a repeated one overwrites the earlier value, and an
    // unknown token is skipped by itself.
    for (;;) {
        const std::string k = ReadToken(f);
        if (IsEndMark(k)) return false;
        if (k == "END_OF_DEFINE") return true;
        if (k == "NAME") {
            c.name = ReadToken(f);
        } else if (k == "HUMAN") {
            c.sex = Byte(Int(f));
            c.class_ = Byte(Int(f));
            c.nation = Byte(Int(f));
        } else if (k == "ATTR") {
            for (int32_t& a : c.attr) a = Int(f);
        } else if (k == "SKILLS") {
            for (int32_t i = 0; i < 4; ++i) {
                c.skill[i] = Int(f);
                c.experience[i] = Int(f);
            }
        } else if (k == "LAST_MISSION") {
            c.last_mission = Int(f);
        } else if (k == "CHAR") {
            const std::string letter = ReadToken(f);
            // The empty text stands for no letter, as the writer puts it; the end mark is tested
            // too so that it is not stored as a letter.
            c.letter = letter.empty() || IsEndMark(letter) ? '\0' : letter[0];
            c.value1 = Byte(Int(f));
            c.value2 = Int(f);
        } else if (k == "RANDSEED") {
            c.random_seed = Int(f);
        } else if (k == "VOICE") {
            c.voice = Byte(Int(f));
        } else if (k == "RANDFACE") {
            c.face_kind = 0;
        } else if (k == "GALLERY") {
            c.face_kind = 1;
            c.gallery_name = ReadToken(f);
            c.gallery_number = Int(f);
        } else if (k == "PORTRET") {
            c.face_kind = 2;
            // The hook has to consume the block through END_OF_PORTRET. VOICE is a keyword both
            // there and in the record, so a block left half read would change the record's voice.
            c.portrait = portrait_hooks->ReadPortrait(f);
        }
    }
}

} // namespace

// The hooks object is not owned here: the caller keeps it alive until other hooks, or null, are
// set.
void SetCampaignPortraitHooks(TCampaignPortraitHooks* hooks) { portrait_hooks = hooks ? hooks : &token_hooks; }
TCampaignPortraitHooks& CampaignPortraitHooks() { return *portrait_hooks; }

std::unique_ptr<TPortraitBlock> TCampaignPortraitHooks::ReadPortrait(tsoubor& f) { return ReadPortraitTokens(f); }

std::unique_ptr<TPortraitBlock> TCampaignPortraitHooks::FreezePortrait(const tclovek& h) {
    return h.portrait != nullptr ? PortraitBlockOf(*h.portrait) : nullptr;
}

namespace {

// A portrait record kept as it is: saved in its own form, copied for each
// creation.
class TFacePortraitBlock : public TPortraitBlock {
public:
    explicit TFacePortraitBlock(std::shared_ptr<const TXichtPortret> p) : portrait_(std::move(p)) {}
    void Save(tsoubor& f) const override { portrait_->Save(f); }
    // A clone shares the record instead of copying it, which works because the holders see it only
    // as const.
    std::unique_ptr<TPortraitBlock> Clone() const override { return std::make_unique<TFacePortraitBlock>(portrait_); }
    std::shared_ptr<const TXichtPortret> MakePortrait() const override { return portrait_; }

private:
    std::shared_ptr<const TXichtPortret> portrait_;
};

} // namespace

std::unique_ptr<TPortraitBlock> PortraitBlockOf(const TXichtPortret& p) {
    return std::make_unique<TFacePortraitBlock>(std::shared_ptr<const TXichtPortret>(ClonePortrait(p)));
}

// The kept tokens are turned back into text and read from memory by the portrait's own Load, so
// the block's format is interpreted in one place.
std::shared_ptr<const TXichtPortret> TPortraitTokens::MakePortrait() const {
    std::string text = "PORTRET\n";
    for (const auto& line : lines) {
        // Each token is encoded again so that its bounds survive the blanks and line ends put
        // between tokens.
        for (const std::string& t : line) text += EncodeToken(t) + " ";
        text += "\n";
    }
    text += "END_OF_PORTRET\n";
    tsoubor f;
    TextFileOpenBytes(f, std::vector<uint8_t>(text.begin(), text.end()), "portrait");
    auto p = std::make_shared<TXichtPortret>();
    // Catching the error here lets the memory file be closed below and turns a damaged block into
    // no portrait instead of a failed creation.
    try {
        p->Load(f, true);
    } catch (const Error&) {
        p.reset();
    }
    TextFileClose(f);
    // A load can succeed and still leave no type; dropping that record means callers need to test
    // only the pointer.
    if (p != nullptr && p->type == nullptr) p.reset();
    return p;
}

std::unique_ptr<TPortraitTokens> ReadPortraitTokens(tsoubor& f) {
    auto block = std::make_unique<TPortraitTokens>();
    for (;;) {
        std::string t = ReadToken(f);
        if (IsEndMark(t) || t == "END_OF_PORTRET") break;
        // The first token opens a line whatever it is, so no stored line is ever empty. Save
        // relies on this when it looks at line.front().
        if (block->lines.empty() || StartsPortraitLine(t)) block->lines.emplace_back();
        block->lines.back().push_back(std::move(t));
    }
    return block;
}

void TPortraitTokens::Save(tsoubor& f) const {
    WriteTokenLn(f, "PORTRET");
    IncIndent(f, 2);
    // Counts the component blocks still open, each adding two columns. A closing keyword steps
    // back before it is written, and one without an opening keyword leaves the indent alone.
    int32_t level = 0;
    for (const auto& line : lines) {
        const std::string& first = line.front();
        if ((first == "END_OF_TYP" || first == "END_OF_PORT_COMPONENTS") && level > 0) {
            DecIndent(f, 2);
            --level;
        }
        for (const std::string& t : line) WriteToken(f, t);
        WriteNewLine(f);
        if (first == "PORT_COMPONENTS" || first == "TYP") {
            IncIndent(f, 2);
            ++level;
        }
    }
    // Takes back the block's own indent and that of blocks never closed: a text cut off inside
    // PORT_COMPONENTS and TYP has level 2, so 6 columns go.
    DecIndent(f, 2 * level + 2);
    WriteTokenLn(f, "END_OF_PORTRET");
}

std::unique_ptr<TPortraitBlock> TPortraitTokens::Clone() const { return std::make_unique<TPortraitTokens>(*this); }

std::string StoredRealText(double d) {
    // The shortest form of a double has at most 24 characters, so to_chars cannot run out of room
    // here.
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, d);
    std::string s(buf, r.ptr);
    if (s.find_first_of("0123456789") == std::string::npos) return s; // inf, nan
    const size_t e = s.find('e');
    // The point goes before an exponent if there is one: 2 becomes "2.0", 1e+30 becomes "1.0e+30",
    // and 0.1 stays as it is.
    if (s.find('.') == std::string::npos) s.insert(e == std::string::npos ? s.size() : e, ".0");
    return s;
}

void WriteCampaignText(tsoubor& f, const TCampaignSlot& slot) {
    WriteToken(f, "VARIABLES");
    // The counts come first because the reader loops by them; the sections have no end marks of
    // their own.
    WriteInt(f, static_cast<int32_t>(slot.variables.size()));
    WriteNewLine(f);
    IncIndent(f, 2);
    for (const auto& [name, value] : slot.variables) {
        WriteToken(f, name);
        WriteValue(f, value);
    }
    DecIndent(f, 2);
    WriteToken(f, "CHARACTERS");
    WriteInt(f, static_cast<int32_t>(slot.characters.size()));
    WriteNewLine(f);
    IncIndent(f, 2);
    for (const auto& [name, set] : slot.characters) {
        WriteToken(f, name);
        WriteInt(f, static_cast<int32_t>(set.size()));
        WriteNewLine(f);
        IncIndent(f, 2);
        for (const tcharacterlist& c : set) WriteCharacter(f, c);
        DecIndent(f, 2);
    }
    DecIndent(f, 2);
    WriteTokenLn(f, "END");
}

void ReadCampaignText(tsoubor& f, TCampaignSlot& slot) {
    for (;;) {
        const std::string t = ReadToken(f);
        if (IsEndMark(t) || t == "END") return;
        if (t == "VARIABLES") {
            const int32_t n = Int(f);
            for (int32_t i = 0; i < n; ++i) {
                const std::string name = ReadToken(f);
                if (IsEndMark(name)) return;
                tlocalvar value;
                const bool more = ReadValue(f, value, 0);
                // The value is read before the name is tried, so a duplicate's tokens are consumed
                // even though its value is dropped.
                const auto [it, added] = slot.variables.emplace(name, tvar{});
                if (added) move_var(it->second, value);
                if (!more) return;
            }
        } else if (t == "CHARACTERS") {
            const int32_t n = Int(f);
            for (int32_t i = 0; i < n; ++i) {
                std::string name = ReadToken(f);
                if (IsEndMark(name)) return;
                // A set called Dovra, in any letter case, is filed as Harkwell. The renaming comes
                // before the insertion, so if the text holds both names, the first of the two
                // stays.
                if (SameName(name, "Dovra")) name = "Harkwell";
                const int32_t count = Int(f);
                std::vector<tcharacterlist> set;
                bool more = true;
                for (int32_t k = 0; k < count && more; ++k) {
                    tcharacterlist c;
                    more = ReadCharacter(f, c);
                    // A record the text breaks off in is dropped, while the complete ones before
                    // it are still stored below.
                    if (more) set.push_back(std::move(c));
                }
                slot.characters.emplace(std::move(name), std::move(set));
                if (!more) return;
            }
        }
    }
}

} // namespace korv::session
