/*
 * Creates avatar portraits and converts them to and from the component numbers that players
 * exchange. SetSex makes a random face; ApplyAvatar then fixes the common look and puts a player's
 * numbers over it, while AvatarText goes the other way. A portrait can exist without a face type,
 * so the functions test the type before they touch a container.
 */
#include "multiplayer/start/dialogs/avatar_type.h"

#include "gameui/portrait_composer.h"
#include "world/faces/face_type.h"

namespace korv::multiplayer {

namespace {

constexpr TRandomStream kFaceStream = 13;

// False means either that the container lacks the name or that the component was already chosen;
// in both cases the portrait is unchanged.
bool SetNamed(TXichtPortret& p, int32_t slot, const std::string& name) {
    const TXichtKompKontejner& c = p.type->Container(slot);
    TXichtKomp* k = c.Comp(c.IndexOfName(name));
    if (k == nullptr || p.comps[slot] == k) return false;
    p.comps[slot] = k;
    return true;
}

bool HasComponent(const TXichtPortret& p, int32_t slot, const std::string& name) {
    return p.type->Container(slot).IndexOfName(name) > 0;
}

} // namespace

TFaceRandom& AvatarFaceRandom() {
    static TPresentationRandom r;
    return r;
}

void TAvatarType::SetSex(uint8_t sex) {
    Sex = sex;
    Type = GetFaceType(sex == 1 ? "female" : "male");
    // The old portrait is moved aside, not destroyed, so pointers handed out by Portrait() stay
    // valid as long as this avatar lives.
    if (portrait_) earlier_.push_back(std::move(portrait_));
    portrait_ = std::make_unique<TXichtPortret>(Type);
    if (Type == nullptr) return;
    portrait_->PickRandomComponents(rnd_);
    portrait_->PickRandomColours(rnd_);
    LoadAllImages(*portrait_);
    GenerujPortret(*portrait_);
}

int32_t GetPartIndex(const TXichtPortret& p, int32_t slot) {
    if (p.type == nullptr || slot < 1 || slot > FaceSlots || p.comps[slot] == nullptr) return 0;
    return std::max(0, p.type->Container(slot).IndexOfName(p.comps[slot]->name));
}

std::string AvatarText(const TXichtPortret& p) {
    std::string text;
    for (int32_t s = 1; s <= FaceSlots; ++s) text += std::to_string(GetPartIndex(p, s)) + ";";
    return text;
}

bool ApplyMultiplayerLook(TXichtPortret& p, const tmultiplayer& player) {
    if (p.type == nullptr) return false;
    bool changed = SetNamed(p, 1, "normalni");
    std::string outfit = player.nation == 2 ? "Asol" : player.nation == 3 ? "Rusol" : "USsol1";
    if (outfit == "USsol1" && !HasComponent(p, 12, outfit)) outfit = "USsol";
    // SetNamed stands on the left so that it runs even when changed is already true.
    changed = SetNamed(p, 12, outfit) || changed;
    for (int32_t k = 1; k <= FaceColourKinds; ++k) {
        // The selected colour belongs to the face type, not to the portrait; ApplyColourKinds then
        // brings it into this portrait.
        TDruhBarvy& kind = p.type->ColourKind(k);
        if (!kind.entries.empty() && kind.selected != 1) {
            kind.selected = 1;
            changed = true;
        }
    }
    if (changed) p.ApplyColourKinds();
    return changed;
}

bool ApplyAvatar(TXichtPortret& p, const tmultiplayer& player) {
    bool changed = ApplyMultiplayerLook(p, player);
    if (p.type == nullptr) return changed;
    for (int32_t s = 2; s <= 13; ++s) {
        if (s == 12) continue;
        // The array counts from 0 and slots from 1, so slot 2 reads avatar[1]. With 5 components
        // in the container, a stored 6 is passed over.
        const int32_t n = player.avatar[size_t(s - 1)];
        const TXichtKompKontejner& c = p.type->Container(s);
        if (n == 0 || n > c.Count()) continue;
        TXichtKomp* k = c.Comp(n);
        if (p.comps[s] != k) {
            p.comps[s] = k;
            changed = true;
        }
    }
    return changed;
}

void RandomizeAvatar(TXichtPortret& p, TFaceRandom& rnd) {
    if (p.type == nullptr) return;
    for (int32_t s = 2; s <= FaceSlots; ++s) {
        if (s == 12) continue;
        const TXichtKompKontejner& c = p.type->Container(s);
        if (c.Count() == 0) continue;
        // Components count from 1, hence the 1 added to the draw; empty containers were skipped
        // because there is nothing to draw from.
        p.comps[s] = c.Comp(1 + rnd.Draw(kFaceStream, c.Count()));
    }
}

} // namespace korv::multiplayer
