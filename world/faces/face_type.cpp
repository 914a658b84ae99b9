/*
 * Reads a face type from its text files: draw order, slot dependencies, components, colours and,
 * where present, animations. The readers fill slot containers and colour kinds that portraits
 * later choose from, and pointers between components stay inside the type that owns them.
 * Components must be read before animations, which refer to them by name. Types are loaded on
 * first request and kept until FreeFaceTypes. An unavailable type gives nil and a text in
 * FaceLastError, while a syntax error raises.
 */
#include "world/faces/face_type.h"

#include "core/datafile.h"
#include "platform/error.h"

namespace korv {

// Set when a type is unavailable and not cleared on success, so it is meaningful only right after
// a nil result.
std::string FaceLastError;

namespace {

// variants is the highest animation variant number a component of the slot may define.
struct TSlotInfo {
    const char* keyword;
    const char* name;
    const char* short_name;
    int32_t variants;
};

// The position in the table is the slot number, with entry 0 blank so that numbers index directly.
// Portrait code uses these numbers literally (3 face, 10 hair, 11 beard, 12 clothing), so the
// order must not change.
const TSlotInfo kSlots[FaceSlots + 1] = {
    {"", "", "", 0},
    {"POZADI", "Backgrounds", "poz", 0}, {"KRKY", "Necks", "krk", 0},     {"OBLICEJE", "Faces", "obl", 3},
    {"TVARE", "Cheeks", "lic", 3},       {"OCI", "Eyes", "oci", 4},       {"NOSY", "Noses", "nos", 0},
    {"PUSY", "Mouths", "pus", 4},        {"USI", "Ears", "uch", 0},       {"OBOCI", "Eyebrows", "obo", 2},
    {"VLASY", "Hair", "vla", 0},         {"VOUSY", "Beards", "vou", 4},   {"SATY", "Clothing", "sat", 0},
    {"BRYLE", "Glasses", "bry", 0},      {"POPREDI", "Foreground", "pop", 0},
};

const std::string kPrefix = "Xicht ERROR: ";

[[noreturn]] void Fail(const std::string& text) { throw Error(kPrefix + text); }
// Raises the text without the common prefix, as for a file that does not begin with its expected
// word.
[[noreturn]] void FailPlain(const std::string& text) { throw Error(text); }

bool ValidSlot(int32_t s) { return s >= 1 && s <= FaceSlots; }

// A slot keyword that must name a slot; else the error text + token.
int32_t SlotOrFail(const std::string& token, const std::string& error) {
    const int32_t s = FaceSlotByKeyword(token);
    if (s < 0) Fail(error + token);
    return s;
}

// The colour comes first; contrast, frequency and properties may follow in any order, and a
// repeated keyword overrides the earlier value.
void ReadColourEntry(tsoubor& f, TFaceColourEntry& e) {
    const std::string t = ReadToken(f);
    if (t != "COLOR") FailPlain("COLOR expected instead of " + t);
    e.colour = ReadHex(f);
    for (;;) {
        const std::string k = ReadToken(f);
        if (k == "END_OF_COLOR") return;
        if (k == "KONT") {
            e.contrast = ReadInt(f);
        } else if (k == "CETN") {
            e.frequency = ReadInt(f);
        } else if (k == "VL") {
            // The index is read before the value, and both are consumed even when the index is out
            // of range, to keep the reader in step.
            const int32_t i = ReadInt(f), v = ReadInt(f);
            if (i >= 1 && i <= FacePropertyCount) e.props[i - 1] = v;
        } else {
            FailPlain("END_OF_COLOR expected instead of " + k);
        }
    }
}

} // namespace

const char* FaceSlotKeyword(int32_t slot) { return ValidSlot(slot) ? kSlots[slot].keyword : ""; }
const char* FaceSlotName(int32_t slot) { return ValidSlot(slot) ? kSlots[slot].name : ""; }
const char* FaceSlotShortName(int32_t slot) { return ValidSlot(slot) ? kSlots[slot].short_name : ""; }
int32_t FaceSlotAnimVariants(int32_t slot) { return ValidSlot(slot) ? kSlots[slot].variants : 0; }

// The comparison is exact, case included. The search starts at 1, so the blank entry 0 is never
// found.
int32_t FaceSlotByKeyword(const std::string& keyword) {
    for (int32_t s = 1; s <= FaceSlots; ++s)
        if (keyword == kSlots[s].keyword) return s;
    return -1;
}

// A variant that is not defined falls back to the component itself, so the result is never nil.
TXichtKomp* TXichtKomp::AnimVariant(int32_t n) {
    if (n < 1 || n > 4 || variants[n] == nullptr) return this;
    return variants[n];
}
const TXichtKomp* TXichtKomp::AnimVariant(int32_t n) const {
    if (n < 1 || n > 4 || variants[n] == nullptr) return this;
    return variants[n];
}

// Numbers count from 1. Anything outside gives nil, so the -1 of IndexOfName can be passed
// straight in.
TXichtKomp* TXichtKompKontejner::Comp(int32_t n) const {
    if (n < 1 || n > Count()) return nullptr;
    return components[static_cast<size_t>(n - 1)].get();
}

// With duplicate names the first one wins.
int32_t TXichtKompKontejner::IndexOfName(const std::string& n) const {
    for (int32_t i = 0; i < Count(); ++i)
        if (components[static_cast<size_t>(i)]->name == n) return i + 1;
    return -1;
}

// Nil for a selection outside the entries, including 0; callers then turn to the type's default
// colour.
const TFaceColourEntry* TDruhBarvy::Selected() const {
    if (selected < 1 || selected > static_cast<int32_t>(entries.size())) return nullptr;
    return &entries[static_cast<size_t>(selected - 1)];
}

// Only sets up names and numbers and reads no file. The type "male" gets the base name "male\", to
// which the file names are appended, as in "male\dro".
TXichtTyp::TXichtTyp(const std::string& name) : type_name(name), base_name(name + "\\") {
    for (int32_t s = 1; s <= FaceSlots; ++s) {
        TXichtKompKontejner& c = containers_[s];
        c.slot = s;
        c.base_name = base_name;
        c.name = kSlots[s].name;
        c.short_name = kSlots[s].short_name;
        c.keyword = kSlots[s].keyword;
    }
    for (int32_t k = 1; k <= FaceColourKinds; ++k) colour_kinds_[k].number = k;
    default_colour.colour = 0x808080;
    default_colour.contrast = 85;
    default_colour.frequency = 100;
}

// Each entry is a letter, a slot keyword and a picture number, kept in file order.
void TXichtTyp::NactiPoradiKresleni(tsoubor& f) {
    if (ReadToken(f) != "DRAWORDER") FailPlain("TXichtTyp.NactiPoradiKresleni: not draworder " + base_name + "dro");
    for (;;) {
        const std::string t = ReadToken(f);
        if (t == "END_OF_DRAWORDER") return;
        // Only the first character counts: a longer word beginning with C, N, O or M is accepted
        // and stored as that letter.
        if (t.empty() || (t[0] != 'C' && t[0] != 'N' && t[0] != 'O' && t[0] != 'M'))
            Fail("END_OF_DRAWORDER expected instead of " + t);
        TFaceDrawEntry e;
        e.letter = t[0];
        const int32_t s = FaceSlotByKeyword(ReadToken(f));
        // An unknown slot does not raise here but counts as slot 1, the background.
        e.slot = s < 0 ? 1 : s;
        e.picture = ReadInt(f);
        if (static_cast<int32_t>(draw_order.size()) >= MaxFaceDrawOrder)
            Fail("Too many draw-order entries in " + base_name + "dro (at most 200)");
        draw_order.push_back(e);
    }
}

// Each line names a parent slot and then its dependent. The link is kept on both sides: in the
// parent's list and as the dependent's parent.
void TXichtTyp::NactiZavislosti(tsoubor& f) {
    if (ReadToken(f) != "DEPENDENCIES") FailPlain("TXichtTyp.NactiZavislosti: not deps " + base_name + "dep");
    for (;;) {
        const std::string first = ReadToken(f);
        if (first == "END_OF_DEPENDENCIES") return;
        // Read only after the end mark has been ruled out, as that mark stands alone.
        const std::string second = ReadToken(f);
        const int32_t p = FaceSlotByKeyword(first), d = FaceSlotByKeyword(second);
        if (p < 0 || d < 0) Fail("Unknown DEPENDENCY " + first + ":" + second);
        TXichtKompKontejner& parent = containers_[p];
        if (static_cast<int32_t>(parent.dependents.size()) >= MaxFaceDependents)
            Fail("Too many dependent slots of " + first + " (at most 50)");
        parent.dependents.push_back(d);
        // A slot listed as dependent more than once keeps the parent named last.
        containers_[d].parent = p;
    }
}

// The component is built apart and joins the container only at its end mark, so an error halfway
// leaves the container as it was. Each component is allocated separately, which keeps pointers to
// it valid while the list grows.
void TXichtTyp::ReadComponent(tsoubor& f, TXichtKompKontejner& c) {
    if (c.Count() >= MaxFaceComponents) Fail("Too many components in " + c.keyword + " (at most 200)");
    auto k = std::make_unique<TXichtKomp>();
    k->slot = c.slot;
    // A plain pointer into the type's own array, so the type must stay at its address once
    // components are read.
    k->container = &c;
    k->name = ReadToken(f);
    // The number equals the position in the container counted from 1, as Comp expects it.
    k->number = c.Count() + 1;
    k->variants[0] = k.get();
    for (;;) {
        const std::string t = ReadToken(f);
        if (t == "END_OF_COMP") break;
        if (t == "SOURCE") {
            k->source = ReadToken(f);
        } else if (t == "ANIMACE") {
            k->animation = true;
        } else if (t == "PICFILE") {
            // A picture number outside 1..4 is dropped, but its file name is still read.
            const int32_t n = ReadInt(f);
            std::string file = ReadToken(f);
            if (n >= 1 && n <= 4) {
                k->pictures[n - 1] = std::make_unique<TXichtSubKomp>();
                k->pictures[n - 1]->file = std::move(file);
            }
        } else if (t == "CETNOST") {
            k->frequency = ReadInt(f);
        } else if (t == "DRUH") {
            k->kind = ReadInt(f);
        } else if (t == "SIG") {
            k->signature = ReadToken(f);
        } else if (t == "OREZAT") {
            const int32_t n = ReadInt(f);
            // Clipping, like the reference point below, applies only to a picture already
            // announced by PICFILE; before that the number is read and has no effect.
            if (n >= 1 && n <= 4 && k->pictures[n - 1]) k->pictures[n - 1]->clipped = true;
        } else if (t == "REF") {
            const int32_t n = ReadInt(f), x = ReadInt(f), y = ReadInt(f);
            if (n >= 1 && n <= 4 && k->pictures[n - 1]) {
                k->pictures[n - 1]->ref_x = x;
                k->pictures[n - 1]->ref_y = y;
            }
        } else if (t == "VL") {
            const int32_t i = ReadInt(f), v = ReadInt(f);
            if (i >= 1 && i <= FacePropertyCount) k->props[i - 1] = v;
        } else if (t == "BODY") {
            const int32_t n = ReadInt(f);
            // The slot's own BODY must therefore come before its components. Equal counts let
            // PlaceComponents match each point with the slot it carries.
            if (n != c.point_count) Fail("Wrong number of snapping points in " + k->name);
            k->points.assign(static_cast<size_t>(n), TFaceSnapPoint{});
            for (TFaceSnapPoint& p : k->points)
                for (int32_t& v : p.values) v = ReadInt(f);
        } else {
            Fail("END_OF_COMP expected instead of " + t);
        }
    }
    c.components.push_back(std::move(k));
}

// Slot blocks may come in any order, and a second block for the same slot adds to the first.
void TXichtTyp::NactiKomp(tsoubor& f) {
    if (ReadToken(f) != "COMPONENTS")
        FailPlain("TXichtTyp.NactiKomp: no components in " + base_name + "cmp" + ", giving up");
    for (;;) {
        const std::string t = ReadToken(f);
        if (t == "END_OF_COMPONENTS") break;
        if (t != "TYP") Fail("END_OF_COMPONENTS expected instead of " + t);
        TXichtKompKontejner& c = containers_[SlotOrFail(ReadToken(f), "Unknown TYP ")];
        for (;;) {
            const std::string k = ReadToken(f);
            if (k == "END_OF_TYP") break;
            if (k == "COMP") {
                ReadComponent(f, c);
            } else if (k == "PATH") {
                c.path = ReadToken(f);
            } else if (k == "SOURCE") {
                c.source = ReadToken(f);
            } else if (k == "BITS") {
                c.bits = ReadInt(f);
            } else if (k == "USUAL") {
                c.usual = ReadInt(f);
            } else if (k == "SMASKOU") {
                c.with_mask = true;
            } else if (k == "INVMSK") {
                c.inv_mask = true;
            } else if (k == "SCOLMASKOU") {
                c.colour_mask = true;
            } else if (k == "SROZESUNEM") {
                c.spread = true;
            } else if (k == "BARVY") {
                for (int32_t& kind : c.colour_kinds) {
                    kind = ReadInt(f);
                    // Kind 0 is allowed and means the type's default colour.
                    if (kind < 0 || kind > FaceColourKinds) Fail("TYP: Unknown COLOR type " + std::to_string(kind));
                }
            } else if (k == "BODY") {
                const int32_t n = ReadInt(f);
                // Checked before the loop, which uses the count as an index into the slot's point
                // table.
                if (n < 0 || n > MaxFaceSnapPoints)
                    Fail("Too many snapping points in " + c.keyword + ": " + std::to_string(n) + " (at most 10)");
                c.point_count = n;
                for (int32_t p = 1; p <= n; ++p) {
                    const std::string kw = ReadToken(f);
                    const int32_t s = FaceSlotByKeyword(kw);
                    if (s < 0) Fail("Unknown component " + kw);
                    c.point_slot[p] = s;
                    // The reverse link: the carried slot remembers which point of this slot holds
                    // it.
                    containers_[s].slot_point[c.slot] = p;
                }
            } else if (k == "STIN") {
                c.shadow = ReadInt(f);
            } else {
                Fail("END_OF_TYP expected instead of " + k);
            }
        }
    }
    // Must wait until all blocks are read, since only then is it known which slots stayed empty
    // and how many points they have.
    AddPlaceholders();
}

// Gives each empty slot one component, so that a portrait can take component 1 of any slot and
// placement finds none missing.
void TXichtTyp::AddPlaceholders() {
    for (int32_t s = 1; s <= FaceSlots; ++s) {
        TXichtKompKontejner& c = containers_[s];
        if (c.Count() > 0) continue;
        c.bits = 16;
        c.path = c.short_name;
        auto k = std::make_unique<TXichtKomp>();
        k->slot = s;
        k->number = 1;
        k->container = &c;
        k->name = "NONE! check color depth";
        k->frequency = 100;
        k->variants[0] = k.get();
        // A snapping point count that matches the slot keeps placement consistent.
        k->points.assign(static_cast<size_t>(c.point_count), TFaceSnapPoint{});
        c.components.push_back(std::move(k));
    }
}

// Each colour type holds a name and COUNT groups: the number of entries, the selection, a third
// number, then the entries. Several groups add their entries together, and the selection of the
// last one stands.
void TXichtTyp::NactiBarvy(tsoubor& f) {
    if (ReadToken(f) != "COLORS") FailPlain("TXichtTyp.NactiBarvy: not colors " + base_name + "col");
    for (;;) {
        const std::string t = ReadToken(f);
        if (t == "END_OF_COLORS") return;
        if (t != "COLOR_TYPE") Fail("END_OF_COLORS expected instead of " + t);
        const int32_t n = ReadInt(f);
        if (n < 1 || n > FaceColourKinds) Fail("COLORS: Unknown COLOR type" + std::to_string(n));
        TDruhBarvy& kind = colour_kinds_[n];
        kind.name = ReadToken(f);
        for (;;) {
            const std::string k = ReadToken(f);
            if (k == "END_OF_COLOR_TYPE") break;
            if (k != "COUNT") Fail("END_OF_COLOR_TYPE expected instead of" + k);
            const int32_t count = ReadInt(f);
            // Not checked against the entries here; Selected answers nil when it does not fit.
            kind.selected = ReadInt(f);
            kind.third = ReadInt(f);
            // Checked before any entry is read, and in 64 bits so that a huge count cannot wrap
            // around. With 150 entries present, a count of 60 makes 210 and is refused.
            if (count < 0 || static_cast<int64_t>(kind.entries.size()) + count > MaxFaceColourEntries)
                Fail("Too many colour entries in COLOR_TYPE " + std::to_string(n) + " (at most 200)");
            for (int32_t i = 0; i < count; ++i) {
                TFaceColourEntry e;
                ReadColourEntry(f, e);
                kind.entries.push_back(e);
            }
        }
    }
}

// Links components to their variants by name. Both come from the same slot and must already be
// loaded; the variant is pointed to, not copied.
void TXichtTyp::NactiAnimace(tsoubor& f) {
    if (ReadToken(f) != "ANIMACE") FailPlain("TXichtTyp.NactiAnimace: not animations " + base_name + "ani");
    for (;;) {
        const std::string t = ReadToken(f);
        if (t == "END_OF_ANIMACE") return;
        if (t != "TYP") Fail("END_OF_ANIMACE expected instead of " + t);
        TXichtKompKontejner& c = containers_[SlotOrFail(ReadToken(f), "NactiAnimace: Unknown TYP ")];
        // A limit of 0, as for noses, refuses every ANIM line of the slot.
        const int32_t limit = FaceSlotAnimVariants(c.slot);
        for (;;) {
            const std::string k = ReadToken(f);
            if (k == "END_OF_TYP") break;
            if (k != "COMP") Fail("END_OF_TYP expected instead of " + k);
            const std::string name = ReadToken(f);
            TXichtKomp* comp = c.Comp(c.IndexOfName(name));
            if (comp == nullptr) FailPlain("TXichtKompKontejner: NactiAnimace: no kompbyname " + name);
            for (;;) {
                const std::string a = ReadToken(f);
                if (a == "END_OF_COMP") break;
                if (a != "ANIM") Fail("END_OF_COMP expected instead of " + a);
                // For faces the limit is 3, so 1..3 pass and 4 raises. The largest limit in the
                // slot table is 4, the same range AnimVariant answers for.
                const int32_t n = ReadInt(f);
                const std::string vname = ReadToken(f);
                // Variant 0 is the component itself; only 1..the slot's count exist.
                if (n > limit || n < 1) FailPlain("TXichtKompKontejner: NactiAnimace: too many anims");
                TXichtKomp* v = c.Comp(c.IndexOfName(vname));
                if (v == nullptr) FailPlain("TXichtKompKontejner: NactiAnimace: no kompbyname " + vname);
                comp->variants[n] = v;
            }
        }
    }
}

// Only the animations depend on an earlier step, the components. The readers add to the lists
// without clearing them, so this is for a freshly made type.
void TXichtTyp::LoadFrom(tsoubor& dro, tsoubor& dep, tsoubor& cmp, tsoubor& col, tsoubor* ani) {
    NactiPoradiKresleni(dro);
    NactiZavislosti(dep);
    NactiKomp(cmp);
    NactiBarvy(col);
    if (ani != nullptr) NactiAnimace(*ani);
}

void TXichtTyp::Load() {
    tsoubor dro, dep, cmp, col;
    TextFileOpenFaceData(dro, base_name + "dro");
    TextFileOpenFaceData(dep, base_name + "dep");
    TextFileOpenFaceData(cmp, base_name + "cmp");
    TextFileOpenFaceData(col, base_name + "col");
    // Only the animation file is optional. Without it no variants are linked, and AnimVariant
    // answers with the component itself.
    TTextRecord probe;
    AssignFaceDataFile(probe, base_name + "ani");
    if (probe.bound) {
        tsoubor ani;
        TextFileOpenFaceData(ani, base_name + "ani");
        LoadFrom(dro, dep, cmp, col, &ani);
    } else {
        LoadFrom(dro, dep, cmp, col, nullptr);
    }
}

namespace {
// The name serves both as the folder of the data files and as the word after PAK in a portrait
// text; its index is the type number.
const char* const kTypeNames[4] = {"", "male", "female", "ape"};
// Owns the loaded types; entry 0 stays empty.
std::unique_ptr<TXichtTyp> g_types[4];
} // namespace

// Loads the type on first use. A missing draw-order file counts as an unavailable type, and a
// later call looks for it again.
TXichtTyp* GetFaceTypeByNumber(int32_t n) {
    if (n < 1 || n > 3) return nullptr;
    if (!g_types[n]) {
        TTextRecord probe;
        AssignFaceDataFile(probe, std::string(kTypeNames[n]) + "\\dro");
        if (!probe.bound) {
            FaceLastError = std::string("XichtPortret: Unavailable facetype ") + kTypeNames[n];
            return nullptr;
        }
        auto t = std::make_unique<TXichtTyp>(kTypeNames[n]);
        // Stored only after a complete load: if reading raises, the entry stays empty and no
        // half-read type is handed out.
        t->Load();
        g_types[n] = std::move(t);
    }
    return g_types[n].get();
}

// The name must match exactly; a known name may trigger a load from disk.
TXichtTyp* GetFaceType(const std::string& name) {
    for (int32_t n = 1; n <= 3; ++n)
        if (name == kTypeNames[n]) return GetFaceTypeByNumber(n);
    FaceLastError = "XichtPortret: Unavailable facetype " + name;
    return nullptr;
}

// Never loads anything, so nil also means a valid type that nobody has asked for yet.
const TXichtTyp* LoadedFaceType(int32_t n) { return n >= 1 && n <= 3 ? g_types[n].get() : nullptr; }

// Portraits keep plain pointers to the type and its components, so none may be used after this.
// The next request loads the type afresh.
void FreeFaceTypes() {
    for (auto& t : g_types) t.reset();
}

} // namespace korv
