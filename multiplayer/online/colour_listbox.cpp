/*
 * Keeps a colour, key, value and optional server entry beside each text line of a list box. Items
 * holds the texts and Data the rest under the same index, so adding, deleting and clearing change
 * both. Paint copies the visible part, from TopIndex on, into the row controls. The server list
 * builds one set of marks per row in Realign, and its Paint shows or hides them according to the
 * entry now in that row.
 */
#include "multiplayer/online/colour_listbox.h"

#include "toolkit/color_panel.h"
#include "toolkit/image.h"
#include "toolkit/skinned/image_text.h"

namespace korv {

void TDXImageColourListBox::Init() {
    NoHighlight = false;
    TDXImageListBox::Init();
}

void TDXImageColourListBox::SetElement(const OElement& frame) {
    // Callers that want no highlight set it again afterwards.
    NoHighlight = false;
    TDXImageListBox::SetElement(frame);
}

void TDXImageColourListBox::Realign() {
    TDXImageListBox::Realign();
    if (!Rows.empty()) {
        // Paint overwrites the rows' text colours, so the list's own colour is kept here for lines
        // whose colour is 0.
        defaultColour_ = Rows[0]->TextColor;
    }
}

void TDXImageColourListBox::Clear() {
    Data.clear();
    TDXImageListBox::Clear();
}

int32_t TDXImageColourListBox::AddLine(const std::u16string& text, uint32_t colour, const std::u16string& key,
                                       int32_t value) {
    return InsertLine(Items.Count(), text, colour, key, value);
}

int32_t TDXImageColourListBox::InsertLine(int32_t index, const std::u16string& text, uint32_t colour,
                                          const std::u16string& key, int32_t value) {
    // Out of range positions are moved to the nearest end: with 3 lines, -2 inserts at 0 and 7
    // appends at 3. The caller gets the corrected index back.
    index = std::clamp(index, 0, Items.Count());
    auto d = std::make_unique<TDXCIBData>();
    d->Colour = colour;
    d->Key = key.empty() ? text : key;
    d->Value = value;
    if (index == Items.Count()) {
        Items.Add(text);
    } else {
        Items.InsertObject(index, text, 0);
    }
    Data.insert(Data.begin() + index, std::move(d));
    return index;
}

void TDXImageColourListBox::DeleteLine(int32_t index) {
    if (index < 0 || index >= Items.Count()) {
        return;
    }
    Items.Delete(index);
    Data.erase(Data.begin() + index);
}

// A line without data answers with its visible text; an index outside the list gives an empty
// string.
std::u16string TDXImageColourListBox::GetLineKey(int32_t index) const {
    if (index < 0 || index >= Items.Count()) {
        return {};
    }
    const TDXCIBData* d = size_t(index) < Data.size() ? Data[size_t(index)].get() : nullptr;
    return d != nullptr ? d->Key : Items.Get(index);
}

int32_t TDXImageColourListBox::GetLineValue(int32_t index) const {
    const TDXCIBData* d = index >= 0 && size_t(index) < Data.size() ? Data[size_t(index)].get() : nullptr;
    return d != nullptr ? d->Value : 0;
}

void TDXImageColourListBox::SetLineValue(int32_t index, int32_t value) {
    if (index >= 0 && size_t(index) < Data.size() && Data[size_t(index)]) {
        Data[size_t(index)]->Value = value;
    }
}

// Only the stored colour changes here; the row takes it over at the next Paint.
void TDXImageColourListBox::SetLineColour(int32_t index, uint32_t colour) {
    if (index >= 0 && size_t(index) < Data.size() && Data[size_t(index)]) {
        Data[size_t(index)]->Colour = colour;
    }
}

void TDXImageColourListBox::Paint() {
    // Locks the canvas only to learn whether it can be locked, and gives it back at once. On
    // failure the rows stay as they were.
    if (!PaintWithoutLock) {
        if (!Canvas->Lock()) {
            return;
        }
        Canvas->Unlock();
    }
    // Lines put into Items directly get a null entry here, and surplus entries at the end are
    // dropped, so that Data can be indexed by line below.
    Data.resize(size_t(Items.Count()));
    for (int32_t r = 0; r < int32_t(Rows.size()); ++r) {
        const int32_t i = TopIndex + r;
        if (i >= Items.Count()) {
            continue;
        }
        Rows[size_t(r)]->SetText(Items.Get(i));
        const TDXCIBData* d = Data[size_t(i)].get();
        if (d != nullptr) {
            Rows[size_t(r)]->TextColor = d->Colour != 0 ? d->Colour : defaultColour_;
        }
        Rows[size_t(r)]->SetBackColour(i == ItemIndex && !NoHighlight ? SelectionColor : -1);
    }
}

uint32_t PingColour(uint32_t pingMs) {
    if (pingMs <= 200) {
        return 0x66A314;
    }
    return pingMs <= 400 ? 0xF5AB12 : 0xCC0000;
}

// Empties the lists as well as destroying the marks, so a second call finds nothing left to
// destroy.
void TDXImageColourServerListBox::FreeMarks() {
    for (auto* list : {&Locks, &Dedicated}) {
        for (TDXImage* m : *list) {
            m->Destroy();
        }
        list->clear();
    }
    for (TDXColorPanel* p : Pings) {
        p->Destroy();
    }
    Pings.clear();
}

void TDXImageColourServerListBox::Cleanup() {
    FreeMarks();
    TDXImageColourListBox::Cleanup();
}

void TDXImageColourServerListBox::Realign() {
    TDXImageColourListBox::Realign();
    // The row count and positions may have changed, so the old marks go and a new set is made for
    // the current rows.
    FreeMarks();
    // Marks are placed from the right edge: with right at 300, the dedicated mark starts at 262,
    // the lock at 275 and the ping square at 286, each 11 wide.
    const int32_t right = Strings.X + Strings.Width;
    for (int32_t r = 0; r < int32_t(Rows.size()); ++r) {
        const int32_t y = Strings.Y + r * RowHeight + 2;
        auto* lock = Make<TDXImage>(this, right - 25, y, 11, 11, Name + u" TDXImage");
        lock->LoadImage("alien\\edit\\lock.tga", 255);
        lock->UseColorKey = true;
        lock->Hide();
        auto* dedi = Make<TDXImage>(this, right - 38, y, 11, 11, Name + u" TDXImage");
        dedi->LoadImage("alien\\edit\\dedi.tga", 255);
        dedi->UseColorKey = true;
        dedi->Hide();
        auto* ping = Make<TDXColorPanel>(this, right - 14, y, 11, 11, Name + u" TDXColorPanel");
        ping->Hide();
        // The marks are this list's own pieces: freed by FreeMarks, not by a tree walk.
        lock->OwnedByParent = dedi->OwnedByParent = ping->OwnedByParent = true;
        Locks.push_back(lock);
        Dedicated.push_back(dedi);
        Pings.push_back(ping);
    }
}

int32_t TDXImageColourServerListBox::AddServerLine(const std::u16string& text, uint32_t colour,
                                                   const multiplayer::tserverentry* entry) {
    int32_t index = AddLine(text, colour, text, 0);
    // Only the pointer is stored and Paint reads through it each time, so the entry must outlive
    // the line.
    Data[size_t(index)]->Entry = entry;
    return index;
}

void TDXImageColourServerListBox::Paint() {
    TDXImageColourListBox::Paint();
    if (!ShowMarks) {
        return;
    }
    for (int32_t r = 0; r < int32_t(Rows.size()) && r < int32_t(Locks.size()); ++r) {
        const int32_t i = TopIndex + r;
        const multiplayer::tserverentry* e =
            i < Items.Count() && Data[size_t(i)] ? Data[size_t(i)]->Entry : nullptr;
        if (e == nullptr) {
            // A row past the lines (the list got shorter) shows no marks.
            Locks[size_t(r)]->Hide();
            Dedicated[size_t(r)]->Hide();
            Pings[size_t(r)]->Hide();
            continue;
        }
        e->password != 0 ? Locks[size_t(r)]->Show() : Locks[size_t(r)]->Hide();
        e->dedicated != 0 ? Dedicated[size_t(r)]->Show() : Dedicated[size_t(r)]->Hide();
        // The cast turns a negative ping into a very large number, which gets the red colour.
        Pings[size_t(r)]->Color = int32_t(PingColour(uint32_t(e->ping)));
        Pings[size_t(r)]->Show();
    }
}

} // namespace korv
