#pragma once
// Skinned list boxes whose lines carry a colour, a key text and a value: the
// start screen's server list, lobby chat and chat users. The server variant
// adds per-row marks: a lock for a game with a password, a mark for a
// dedicated server and a square whose colour gives the ping. The lines are
// changed on the main thread only (the chat hands its changes over through
// its queue).
#include "multiplayer/online/master_server.h"
#include "toolkit/skinned/image_listbox.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace korv {

class TDXImage;
class TDXColorPanel;

struct TDXCIBData {
    uint32_t Colour = 0; // 0xRRGGBB; 0: the list's own text colour
    std::u16string Key;
    int32_t Value = 0;
    const multiplayer::tserverentry* Entry = nullptr; // owned by whoever filled the list
};

class TDXImageColourListBox : public TDXImageListBox {
public:
    using TDXImageListBox::TDXImageListBox;
    bool NoHighlight = false;
    // One per line; null for a line without data.
    std::vector<std::unique_ptr<TDXCIBData>> Data;

    void Init() override;
    void Realign() override;
    void Paint() override;
    void SetElement(const OElement& frame);
    void Clear();
    int32_t AddLine(const std::u16string& text, uint32_t colour, const std::u16string& key, int32_t value);
    int32_t InsertLine(int32_t index, const std::u16string& text, uint32_t colour, const std::u16string& key,
                       int32_t value);
    void DeleteLine(int32_t index);
    int32_t LineCount() const { return Items.Count(); }
    std::u16string GetLineKey(int32_t index) const;
    int32_t GetLineValue(int32_t index) const;
    void SetLineValue(int32_t index, int32_t value);
    void SetLineColour(int32_t index, uint32_t colour);

protected:
    uint32_t defaultColour_ = 0;
};

// The ping square's colour: green up to 200 ms, orange up to 400, red above.
uint32_t PingColour(uint32_t pingMs);

class TDXImageColourServerListBox : public TDXImageColourListBox {
public:
    using TDXImageColourListBox::TDXImageColourListBox;
    bool ShowMarks = false;
    std::vector<TDXImage*> Locks, Dedicated;
    std::vector<TDXColorPanel*> Pings;

    void Realign() override;
    void Paint() override;
    void Cleanup() override;
    int32_t AddServerLine(const std::u16string& text, uint32_t colour, const multiplayer::tserverentry* entry);

private:
    void FreeMarks();
};

} // namespace korv
