// The keyword text form of a portrait, as campaign and gallery files hold it.
#include "platform/error.h"
#include "world/faces/face_portrait.h"

namespace korv {

namespace {

const std::string kPrefix = "Xicht ERROR: ";
[[noreturn]] void Fail(const std::string& text) { throw Error(kPrefix + text); }

// Skips a block of an unknown slot up to its END_OF_TYP (or the file's end).
void SkipBlock(tsoubor& f) {
    // The contents are read as plain tokens without interpretation. Any other end mark raises,
    // since reading on would swallow the blocks that follow.
    for (;;) {
        const std::string t = ReadToken(f);
        if (t == "END_OF_TYP") return;
        if (IsEndMark(t)) Fail("XichtPortret: END_OF_TYP expected instead of " + t);
    }
}

} // namespace

// Writes the blocks in the order Load expects them. Positions, wishes, the side colour and the
// darken flag are not written, so a loaded portrait still needs PlaceComponents.
void TXichtPortret::Save(tsoubor& f) const {
    WriteTokenLn(f, "PORTRET");
    IncIndent(f, 2);
    WriteToken(f, "PAK");
    WriteTokenLn(f, type != nullptr ? type->type_name : "");
    // Voice 0 is left out; Load then keeps the voice the record already has, which is 0 in a new
    // one.
    if (voice != 0) {
        WriteToken(f, "VOICE");
        WriteInt(f, voice);
        WriteNewLine(f);
    }
    WriteTokenLn(f, "PORT_COMPONENTS");
    IncIndent(f, 2);
    if (!name.empty()) {
        WriteToken(f, "NAZEV");
        WriteTokenLn(f, name);
    }
    for (int32_t s = 1; s <= FaceSlots; ++s) {
        WriteToken(f, "TYP");
        WriteTokenLn(f, FaceSlotKeyword(s));
        IncIndent(f, 2);
        // A slot saved without a component gets the first one of its slot when read back.
        if (comps[s] != nullptr) {
            WriteToken(f, "COMP");
            WriteTokenLn(f, comps[s]->name);
        }
        WriteToken(f, "BARVY");
        for (int32_t i = 0; i < 4; ++i) {
            // The mask keeps the number to the six digits of the field.
            WriteHexWidth(f, colours[s][i].colour & 0xFFFFFF, 6);
            WriteInt(f, colours[s][i].contrast);
        }
        WriteNewLine(f);
        WriteToken(f, "POSUN");
        WriteInt(f, shift_x[s]);
        WriteInt(f, shift_y[s]);
        WriteNewLine(f);
        WriteToken(f, "ROZESUN");
        WriteInt(f, spread_x[s]);
        WriteInt(f, spread_y[s]);
        WriteNewLine(f);
        DecIndent(f, 2);
        WriteTokenLn(f, "END_OF_TYP");
    }
    DecIndent(f, 2);
    WriteTokenLn(f, "END_OF_PORT_COMPONENTS");
    DecIndent(f, 2);
    WriteTokenLn(f, "END_OF_PORTRET");
}

// Pass false for expect_header when the caller has already read the PORTRET word.
void TXichtPortret::Load(tsoubor& f, bool expect_header, TFaceRandom& rnd) {
    if (expect_header && ReadToken(f) != "PORTRET") Fail("XichtPortret: PORTRET expected, expect a crash !");
    if (ReadToken(f) != "PAK") Fail("XichtPortret: PAK expected, expect a crash ;) ");
    type = GetFaceType(ReadToken(f));
    // The reader is left just after the type name with the rest of the block unread, so the caller
    // must check type before reading further.
    if (type == nullptr) return;
    // Cleared so that the last step can tell which slots the text did not fill. Name, voice,
    // colours and shifts are not reset.
    for (auto& c : comps) c = nullptr;
    for (int32_t& w : wishes) w = 50;
    std::string t = ReadToken(f);
    if (t == "VOICE") {
        const int32_t v = ReadInt(f);
        // Clamped before narrowing: 300 becomes 255, where a bare cast would give 44.
        voice = static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
        t = ReadToken(f);
    }
    if (t != "PORT_COMPONENTS") Fail("XichtPortret: PORT_COMPONENTS expected instead of " + t);
    for (;;) {
        t = ReadToken(f);
        if (t == "END_OF_PORT_COMPONENTS") break;
        if (t == "NAZEV") {
            name = ReadToken(f);
            continue;
        }
        if (t != "TYP") Fail("XichtPortret: END_OF_PORT_COMPONENTS expected instead of " + t);
        const int32_t s = FaceSlotByKeyword(ReadToken(f));
        // An unknown slot is skipped whole, whereas an unknown keyword inside a known slot raises.
        if (s < 0) {
            SkipBlock(f);
            continue;
        }
        const TXichtKompKontejner& c = type->Container(s);
        for (;;) {
            const std::string k = ReadToken(f);
            if (k == "END_OF_TYP") break;
            if (k == "COMP") {
                const std::string n = ReadToken(f);
                TXichtKomp* comp = c.Comp(c.IndexOfName(n));
                // A component name the type lacks is replaced by a draw, so reading a text can
                // advance the random stream.
                comps[s] = comp != nullptr ? comp : ChoosePlain(c, rnd);
            } else if (k == "BARVY") {
                for (TFaceColourEntry& e : colours[s]) {
                    e.colour = ReadHex(f);
                    e.contrast = ReadInt(f);
                    e.frequency = 0;
                }
            } else if (k == "POSUN") {
                // x and y are read in separate statements, which fixes their order in the file.
                shift_x[s] = ClampPosition(ReadInt(f));
                shift_y[s] = ClampPosition(ReadInt(f));
            } else if (k == "ROZESUN") {
                spread_x[s] = ClampPosition(ReadInt(f));
                spread_y[s] = ClampPosition(ReadInt(f));
            } else {
                Fail("XichtPortret: END_OF_TYP expected instead of " + k);
            }
        }
    }
    // Slots not mentioned take their first component without a draw. NactiKomp sees to it that
    // each slot has one.
    for (int32_t s = 1; s <= FaceSlots; ++s)
        if (comps[s] == nullptr) comps[s] = type->Container(s).Comp(1);
    if (ReadToken(f) != "END_OF_PORTRET") Fail("XichtPortret: END_OF_PORTRET expected, expect a crash !");
}

} // namespace korv
