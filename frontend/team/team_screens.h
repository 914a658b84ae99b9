#pragma once
// The three team screens as the portrait and info panels see them: which
// one is shown, and the review screen's flag that a listed unit is gone.
#include <cstdint>

namespace korv {
class TDXLabel;
struct OElement;
} // namespace korv

namespace korv::frontend {

class TTeamForm;
class TSkillsUp;
class TReview;
struct TFaceItem;

extern TTeamForm* TeamForm;
extern TSkillsUp* SkillsUpForm;
extern TReview* ReviewForm;

bool TeamFormShown();
bool SkillsUpShown();
bool ReviewShown();
// A listed unit no longer exists: the review screen fills its lists again.
void RaiseReviewRefresh();

// The portrait panel's calls into the screens.
const TFaceItem* TeamFormSelected();
void TeamFormSelectPerson(TFaceItem* item);
void SkillsUpSelectItem(TFaceItem* item);

// The size prefix of the layouts: "640_", "800_" or "1024_" by screen width.
const char* LayoutPrefix();
// A label takes an element's place (dy pixels lower), size and caption font.
void PlaceTeamLabel(TDXLabel* label, const OElement& e, int32_t dy = 0);

} // namespace korv::frontend
