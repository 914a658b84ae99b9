/*
 * Shows a portrait for the player's own units in three boxes, one per object kind, divided by two
 * draggable splitters. Create makes boxes and splitters, and a set unit_list_changed flag makes
 * the next Update rebuild the slots and faces. Update then gathers each unit's state into a
 * TFaceLook and repaints a face when that changed, so Paint draws from the look instead of reading
 * the object. Boxes and faces name units by slot index, so the slots and the boxes' lists must be
 * cleared and filled together. Mouse input on faces leaves through the face hooks.
 */
#include "gameui/panels/face_boxes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "gameui/panels/game_hints.h"
#include "gameui/panels/portrait_images.h"
#include "gameui/selection/order_input.h"
#include "gameui/selection/selection.h"
#include "graphics/surf.h"
#include "graphics/ui_params.h"
#include "toolkit/image.h"
#include "world/info/info_lists.h"
#include "world/objects/objects.h"
#include "world/units/queries.h"

namespace korv::gameui {

namespace {
TFaceHooks no_face_hooks;
// Never null: SetFaceHooks puts the default object back when given null, so callers use
// FaceHooks() without a test. The hooks are not owned and must outlive their use here.
TFaceHooks* face_hooks = &no_face_hooks;

constexpr int32_t kGapX = 6, kGapY = 12;
// Natural face sizes by box: widths then heights.
constexpr int32_t kNaturalW[3] = {40, 50, 50}, kNaturalH[3] = {50, 40, 50};
// Building activities for which Update shows progress in the second bar.
constexpr int32_t kBusyActivities[] = {18, 22, 23, 26, 37, 48, 52, 58};
// Milliseconds. A blink starting with its stamp is lit at ages 0 to 199, 400 to 599 and 800 to
// 999, then the stamp expires.
constexpr uint32_t kFlashLife = 1000, kFlashPeriod = 400, kFlashOn = 200;

// Object number n lives in table slot n - 1; a number out of range gives null, as an empty slot
// does.
tjednotka* ObjectOf(int32_t number) {
    return number >= 1 && number <= kMaxObjects ? ObjectTable[number - 1] : nullptr;
}
} // namespace

void SetFaceHooks(TFaceHooks* hooks) { face_hooks = hooks != nullptr ? hooks : &no_face_hooks; }
TFaceHooks& FaceHooks() { return *face_hooks; }

// Keeps the splitters apart so that the middle box cannot be squeezed below 25 pixels. When the
// limits conflict, the fixed margin at the panel's edge wins, because it is applied last.
int32_t ClampSplitter(int32_t index, int32_t position, int32_t size, int32_t other, int32_t box2_start,
                      int32_t panel_extent, bool vertical, int32_t interface_kind) {
    // With the other splitter at 200 and a size of 6, a drag to 190 stops at 169, which leaves 25
    // pixels between them.
    if (index == 0) return std::max(std::min(position, other - 25 - size), 35);
    const int32_t far = vertical ? panel_extent - 50 : panel_extent - (interface_kind == 1 ? 50 : 100);
    return std::min(std::max(position, box2_start + 25), far);
}

// Orders people with importance of 100 or more first, then by rising sortnum, then by falling
// number: of 7 and 12, 12 comes first. Both objects must be non-null, as sortnum is read without a
// test.
bool HumanFaceBefore(const tjednotka* a, const tjednotka* b) {
    const tclovek* ha = AsHuman(a);
    const tclovek* hb = AsHuman(b);
    const bool ia = ha != nullptr && ha->importance >= 100, ib = hb != nullptr && hb->importance >= 100;
    if (ia != ib) return ia;
    if (a->sortnum != b->sortnum) return a->sortnum < b->sortnum;
    // A dead unit keeps the place of the unit it was.
    const auto key = [](const tjednotka* o) { return o->dead_unit != 0 ? o->nostop : o->number; };
    // For a dead unit the nostop field supplies the number to compare.
    return key(a) > key(b);
}

int32_t FaceFrameColour(const TFaceLook& look, uint32_t ticks) {
    // A valid target of the pending order pulses green, whatever its selection.
    if (look.target == 2) {
        const double g = static_cast<double>((ticks / 2) % 255);
        // The sine gives 1 to 255, shifted into the green byte. g takes 255 steps of 2 ms, so one
        // pulse lasts 510 ms; at g 0 the value is 128.
        return static_cast<int32_t>(std::nearbyint(std::sin(g * 2 * std::numbers::pi / 255) * 127 + 128)) << 8;
    }
    if (look.mark == 2) return GetUIColor("FacePanel Selection Frame2");
    if (look.mark == 1) return GetUIColor("FacePanel Selection Frame1");
    return -1;
}

// The lowest lit flash wins when several are lit at once, and -1 means no fill. The fourth has a
// fixed colour; the others come from the interface colours.
int32_t FaceFlashColour(const TFaceLook& look) {
    for (int32_t n = 0; n < 4; ++n)
        if (look.flash[static_cast<size_t>(n)])
            return n == 3 ? 0xFFFF00 : GetUIColor("FacePanel Flash" + std::to_string(n + 1));
    return -1;
}

// Face box.
void TFaceBox::Realign() {
    TDXControl::Realign();
    if (faces.empty()) return;
    // The grid is computed from the box's present size, so the bounds must be set before this
    // runs. Faces fill it row by row in the order of the faces list, not of the children.
    const TPortraitGrid g = ComputePortraitGrid(static_cast<int32_t>(faces.size()), Width, Height, kGapY, kGapX,
                                                kNaturalH[box], kNaturalW[box]);
    if (g.columns == 0) return;
    for (size_t i = 0; i < faces.size(); ++i) {
        TDXControl* face = nullptr;
        for (TDXControl* c : Children)
            if (auto* f = dynamic_cast<TDXFace*>(c); f != nullptr && f->slot == faces[i]) face = f;
        if (face == nullptr) continue;
        const int32_t r = static_cast<int32_t>(i) / g.columns, c = static_cast<int32_t>(i) % g.columns;
        int32_t left = c * (g.width + kGapX), top = r * (g.height + kGapY);
        // Spreads the unused width evenly: for width 200 and three columns of 50 + 6, the 32 left
        // over make four gaps of 8, putting the faces at 8, 72 and 136. Bit 2 does the same for
        // the rows.
        if (spacing_flags & 1)
            left += static_cast<int32_t>(std::nearbyint(static_cast<double>(Width - (g.width + kGapX) * g.columns) /
                                                        (g.columns + 1) * (c + 1)));
        if (spacing_flags & 2)
            top += static_cast<int32_t>(std::nearbyint(static_cast<double>(Height - (g.height + kGapY) * g.rows) /
                                                       (g.rows + 1) * (r + 1)));
        face->SetBounds(left, top, g.width + kGapX, g.height + kGapY);
    }
}

// Face.
void TDXFace::Paint() {
    if (Width <= 0 || Height <= 0 || set == nullptr) return;
    ++set->paints;
    TDXControl* box = Parent;
    // The panel's picture is copied from under the face first, so that remains of the last look
    // are covered before anything new is drawn.
    if (set->panel != nullptr && set->panel->Picture != nullptr && box != nullptr)
        Canvas->Draw(set->panel->Picture, 0, 0, box->Left + Left, box->Top + Top, Width, Height, 0);
    const int32_t frame = FaceFrameColour(look, ToolkitTicks());
    const int32_t flash = FaceFlashColour(look);
    // Fills first (they take the surface unlocked), then the portrait and the text into the locked surface.
    if (flash >= 0) Canvas->FillRect(3, 3, Width - 6, Height - 12, static_cast<uint32_t>(flash));
    if (frame >= 0) Canvas->FrameRect(1, 1, Width - 2, Height - 8, 1, static_cast<uint32_t>(frame));
    TPortraitImage* image = nullptr;
    if (slot >= 0 && slot < static_cast<int32_t>(set->slots.size())) {
        const int32_t number = set->slots[static_cast<size_t>(slot)].number;
        if (number >= 1 && number <= kMaxObjects) image = &PortraitImages[static_cast<size_t>(number)];
    }
    // A unit without a portrait gets a black area, which also covers a flash fill.
    if (image == nullptr || image->Empty()) Canvas->FillRect(3, 3, Width - 6, Height - 12, 0);
    Canvas->DrawProgressBar(1, Height - 7, Width - 2, 4, look.life);
    // The second value is passed negated. Together with the 10 that Update adds for engine 2, half
    // a tank there arrives as -10.5.
    if (!look.single_bar) Canvas->DrawProgressBar(1, Height - 2, Width - 2, 2, -look.second);
    // If the lock fails, the portrait, the text and the status icons are left out of this paint.
    if (!Canvas->Lock()) return;
    if (image != nullptr && !image->Empty()) {
        const tlayer l = GetScaledPortrait(*image, Width - 6, Height - 12);
        Canvas->DrawLayer(&l, 3, 3, 0, 0, l.dx, l.dy, look.target == 1 || flash >= 0 ? uint32_t{kDraw50} : uint32_t{0});
    }
    if (!look.text.empty())
        Canvas->TextRect(3, 3, Width - 3, 0, 0, std::u16string(look.text.begin(), look.text.end()), 0xFFFFFF, -1, 0);
    Canvas->Unlock();
    if (TSurf* icons = set->icon_picture) {
        for (int32_t i = 0; i < 2; ++i)
            if (look.icons[static_cast<size_t>(i)] >= 0)
                Canvas->Draw(icons, Width - 16 + 8 * i, 0, 8 * look.icons[static_cast<size_t>(i)], 0, 8, 20,
                             kCanvasKeyed);
    }
}

bool TDXFace::HandleEvent(uievent& e) {
    // The slot index is checked against the present list, because the list is rebuilt when units
    // change.
    if (set == nullptr || slot < 0 || slot >= static_cast<int32_t>(set->slots.size())) return false;
    const int32_t number = set->slots[static_cast<size_t>(slot)].number;
    if (e.Kind == EvMouseEnter) FaceHooks().SetUnitUnderMouse(number);
    else if (e.Kind == EvMouseLeave) FaceHooks().SetUnitUnderMouse(-1);
    if (e.Kind == EvLeftDown || e.Kind == EvRightDown) {
        // Either button goes to the same hook. The event counts as handled even if the object has
        // gone since the face was made.
        if (tjednotka* o = ObjectOf(number)) FaceHooks().ClickUnitPicture(o, e.Shift);
        return true;
    }
    return false;
}

void TDXFace::CaptureLost() { FaceHooks().SetUnitUnderMouse(-1); }

// Splitter.
void TDXSplitter::Paint() {
    if (set == nullptr || set->panel == nullptr) return;
    if (set->panel->Picture != nullptr) Canvas->Draw(set->panel->Picture, 0, 0, Left, Top, Width, Height, 0);
    if (set->splitter_picture != nullptr)
        Canvas->Draw(set->splitter_picture, 0, 0, CaptureControl == this ? Width : 0, 0, Width, Height, kCanvasKeyed);
}

// As with the command buttons, hovering takes the capture so that the leaving move is seen;
// dragging tells a real drag from a hover.
bool TDXSplitter::HandleEvent(uievent& e) {
    if (set == nullptr) return false;
    const bool inside = e.X >= 0 && e.X < Width && e.Y >= 0 && e.Y < Height;
    switch (e.Kind) {
    case EvLeftDown:
        CaptureControl = this;
        dragging = true;
        press_x = e.X, press_y = e.Y;
        return true;
    case EvMouseMove:
        if (dragging && CaptureControl == this) {
            TDXSplitter* other = set->splitters[static_cast<size_t>(1 - index)];
            const bool v = set->vertical;
            // Event positions are relative to the splitter, so the press offset is taken off: at
            // Left 100, pressed at 2 and now at 12, it moves to 110. Since the splitter moves
            // along, the press offset stays valid for the next move.
            const int32_t pos = v ? Top + e.Y - press_y : Left + e.X - press_x;
            const int32_t size = v ? Height : Width;
            const int32_t other_pos = other == nullptr ? 0 : v ? other->Top : other->Left;
            const TFaceBox* box2 = set->boxes[1];
            const int32_t box2_start = box2 == nullptr ? 0 : v ? box2->Top : box2->Left;
            const int32_t extent = v ? set->panel->Height : set->panel->Width;
            const int32_t p = ClampSplitter(index, pos, size, other_pos, box2_start, extent, v, set->interface_kind);
            // The splitter is moved before Layout runs, as Layout reads the splitters' positions
            // to size the boxes.
            if (v) SetBounds(Left, p, Width, Height);
            else SetBounds(p, Top, Width, Height);
            set->panel->Invalidate();
            set->Layout();
        } else if (!dragging) {
            if (inside && CaptureControl == nullptr) CaptureControl = this;
            else if (!inside && CaptureControl == this) CaptureControl = nullptr;
            Invalidate();
        }
        return true;
    case EvLeftUp:
        if (CaptureControl == this) CaptureControl = nullptr;
        dragging = false;
        Invalidate();
        // The face sizes changed: every scaled copy goes.
        DropScaledPortraits();
        return true;
    default:
        return false;
    }
}

// The set.
void TFacePanelSet::Create(TDXImage* face_panel) {
    // Boxes and splitters become children of the panel and start with no area; the splitters are 6
    // pixels wide. Layout uses them without null tests, so Create has to come first.
    panel = face_panel;
    for (int32_t i = 0; i < 3; ++i) {
        boxes[static_cast<size_t>(i)] = TDXControl::Make<TFaceBox>(panel, 0, 0, 0, 0,
                                                                   u"FaceBox" + std::u16string(1, char16_t(u'1' + i)));
        boxes[static_cast<size_t>(i)]->box = i;
    }
    for (int32_t i = 0; i < 2; ++i) {
        auto* s = TDXControl::Make<TDXSplitter>(panel, 0, 0, 6, 0, u"Splitter" + std::u16string(1, char16_t(u'1' + i)));
        s->index = i, s->set = this;
        splitters[static_cast<size_t>(i)] = s;
    }
}

// The splitters' places along the panel are input here and stay as they are; the boxes fill the
// room between them. Realigning comes last because the portrait grid depends on the new box sizes.
void TFacePanelSet::Layout() {
    if (panel == nullptr) return;
    TFaceBox *b1 = boxes[0], *b2 = boxes[1], *b3 = boxes[2];
    TDXSplitter *s1 = splitters[0], *s2 = splitters[1];
    if (vertical) {
        b1->SetBounds(0, 8, panel->Width, s1->Top - 8);
        // With the first splitter at 100 and 6 high and the second at 200, box one spans 8 to 100
        // and box two 106 to 200.
        b2->SetBounds(0, b1->Bottom() + s1->Height, panel->Width, s2->Top - (b1->Bottom() + s1->Height));
        b3->SetBounds(0, s2->Bottom(), panel->Width, panel->Height - 10 - s2->Bottom());
    } else {
        b1->SetBounds(area_x, area_y, s1->Left - area_x, area_height);
        // The splitters take over the first box's top and height, so they span the whole strip.
        for (TDXSplitter* s : {s1, s2}) s->SetBounds(s->Left, b1->Top, s->Width, b1->Height);
        b2->SetBounds(s1->Right(), area_y, s2->Left - s1->Right(), area_height);
        b3->SetBounds(s2->Right(), area_y, panel->Width - s2->Right() - area_right, area_height);
    }
    for (TFaceBox* b : boxes) b->Realign();
}

// Destroys the faces before dropping the slots that hold their pointers. The boxes' lists hold
// slot indices and would point at the wrong units if they were kept.
void TFacePanelSet::Clear() {
    for (TFaceSlot& s : slots)
        if (s.face != nullptr) s.face->Destroy();
    slots.clear();
    for (TFaceBox* b : boxes)
        if (b != nullptr) b->faces.clear();
}

// Returns null for a unit without a face. The pointer is good until the next rebuild, which
// destroys the faces.
TDXFace* TFacePanelSet::FaceOf(int32_t number) const {
    for (const TFaceSlot& s : slots)
        if (s.number == number) return s.face;
    return nullptr;
}

// Rebuilds the faces if the unit list changed, counts remotely controlled vehicles, then refreshes
// the looks. The count needs its own pass because a human's slot may come before those of the
// vehicles.
void TFacePanelSet::Update(uint32_t now, bool log_hidden) {
    if (panel == nullptr) return;
    if (unit_list_changed) {
        unit_list_changed = false;
        Clear();
        std::vector<int32_t> humans;
        for (int32_t i = 0; i < ObjectCount && i < kMaxObjects; ++i) {
            tjednotka* o = ObjectTable[i];
            if (o == nullptr) continue;
            // Portraits are made before the filters below, so units that get no face receive one
            // too.
            if (PortraitImages[static_cast<size_t>(o->number)].Empty()) MakeUnitPortrait(o->number);
            if ((o->placed == 0 && o->dead_unit == 0) || !IsLocalSideObject(o) || !FaceHooks().HasFace(o)) continue;
            if (o->kind < kKindHuman || o->kind > kKindBuilding) continue;
            // The new face's slot index is the list's size before the push, which keeps face->slot
            // equal to its place in slots.
            const auto index = static_cast<int32_t>(slots.size());
            TFaceBox* box = boxes[static_cast<size_t>(o->kind - 1)];
            const std::string name = "Face " + std::to_string(index) + ", FaceType " + std::to_string(o->kind);
            auto* face = TDXControl::Make<TDXFace>(box, 0, 0, 0, 0, std::u16string(name.begin(), name.end()));
            face->slot = index, face->set = this;
            slots.push_back({o->number, o->kind, face});
            if (o->kind == kKindHuman) humans.push_back(index);
            else box->faces.push_back(index);
        }
        // People are collected apart and sorted as slot indices, so the slots themselves never
        // move. The other two kinds stay in object table order.
        std::stable_sort(humans.begin(), humans.end(), [this](int32_t a, int32_t b) {
            return HumanFaceBefore(ObjectOf(slots[static_cast<size_t>(a)].number),
                                   ObjectOf(slots[static_cast<size_t>(b)].number));
        });
        boxes[0]->faces = humans;
        for (TFaceBox* b : boxes) b->Realign();
        panel->Invalidate();
    }
    // Vehicles each human controls remotely.
    std::vector<int32_t> controlled;
    for (const TFaceSlot& s : slots) {
        const tvehicle* v = AsVehicle(ObjectOf(s.number));
        if (v == nullptr || v->controller == nullptr) continue;
        const auto n = static_cast<size_t>(v->controller->number);
        // The counts are indexed by the controller's object number and grow on demand; a human
        // past the end of the list counts as controlling none.
        if (controlled.size() <= n) controlled.resize(n + 1, 0);
        ++controlled[n];
    }
    // A pending link to a control tower shows who could take one more vehicle.
    const TOrderInput& input = OrderInput();
    const bool linking = input.mode == kInputPending && input.pending == 9;
    for (TFaceSlot& s : slots) {
        tjednotka* o = ObjectOf(s.number);
        if (o == nullptr || s.face == nullptr) continue;
        // Faces are visible exactly while log_hidden is true.
        if (s.face->Visible != log_hidden) {
            s.face->SetVisible(log_hidden);
            panel->Invalidate(); // the panel's picture shows where the face stood
        }
        TFaceLook look;
        look.can_control_more = CanControlMore(o);
        look.class34 = IsClass34Building(o);
        look.target = FaceHooks().PendingOrderStateFor(o);
        // A max_life of 0 gives an empty bar instead of a division by zero.
        look.life = o->max_life > 0 ? static_cast<double>(o->life) / o->max_life : 0;
        look.mark = o->selected == 0 ? 0 : o == korv::SelectionLeader() ? 2 : 1;
        if (const tbuilding* b = AsBuilding(o)) {
            const bool busy = std::find(std::begin(kBusyActivities), std::end(kBusyActivities), b->activity) !=
                              std::end(kBusyActivities);
            // Without a positive duration there is no fraction to show, and the face keeps a
            // single bar.
            if (busy && b->act_duration > 0) {
                look.single_bar = false;
                look.second = static_cast<double>(b->act_progress) / b->act_duration;
            }
        } else if (const tvehicle* v = AsVehicle(o)) {
            if ((v->engine == 1 || v->engine == 2) && v->fuel_max > 0) {
                look.single_bar = false;
                look.second = static_cast<double>(v->fuel) / v->fuel_max + (v->engine == 2 ? 10 : 0);
            }
        }
        const tstatusicons icons = GetStatusIcons(o);
        look.icons = {icons.first, icons.second};
        look.dead = o->dead_unit != 0;
        if (const tclovek* h = AsHuman(o)) {
            const auto n = static_cast<size_t>(h->number);
            const int32_t count = n < controlled.size() ? controlled[n] : 0;
            // Reads as vehicles controlled, then the human's skill[2]: "2/4". A human controlling
            // none shows "0/4" only during a pending link he could accept.
            if (count > 0 || (linking && look.can_control_more))
                look.text = std::to_string(count) + "/" + std::to_string(h->skill[2]);
        }
        for (size_t n = 0; n < 4; ++n) {
            // A reference, so an expired stamp is cleared in the object itself. With now at 5000
            // and a stamp of 5500 the age is -500, and the flash goes on.
            int32_t& stamp = o->flash_stamps[n];
            // A stamp may lie ahead of the clock (a failed payment flashes
            // longer), so its age is a signed difference.
            if (stamp != 0 && static_cast<int32_t>(now - static_cast<uint32_t>(stamp)) > static_cast<int32_t>(kFlashLife))
                stamp = 0;
            // A new event starts the blinking with its bright half.
            if (stamp != 0 && stamp != s.face->blink_stamp[n] && !s.face->look.flash[n]) {
                // A newer stamp that arrives while the face is lit waits for the dark half,
                // because look still holds the flash from the last update.
                s.face->switch_time[n] = now;
                s.face->blink_stamp[n] = stamp;
            }
            look.flash[n] = stamp != 0 && (now - s.face->switch_time[n]) % kFlashPeriod < kFlashOn;
        }
        // The pulsing frame depends on the clock and not on the look, so a valid target is
        // repainted on every update even when nothing else changed.
        if (look != s.face->look || look.target == 2) {
            s.face->look = look;
            s.face->Invalidate();
        }
    }
}

} // namespace korv::gameui
