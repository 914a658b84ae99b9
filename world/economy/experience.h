#pragma once
// Skills and experience of humans. Each of the four skills has a level from
// its base level up to 10 and an experience counter; awards add experience
// and passing a threshold raises the level, which raises the human's
// derived parameters. Thresholds are 30 times the base steps outside a
// multiplayer game and 10 times in one.
#include <cstdint>

#include "world/objects/objects.h"

namespace korv {

extern const int32_t ExperienceBase[11];
// [0] single player, [1] multiplayer.
extern int32_t ExperienceThresholds[2][11];
extern bool LevelUpFlags[4];

// T(k) of the current game; index -1 reads as 0, above 10 as T(10).
int32_t ExperienceThreshold(int32_t k);

// What a rise asks of the sound: the level-up exclamation (kind 5, event
// 20..23 for skills 1..4). The log message (kind 7, text 384 and the
// human's name) goes through AddLogMessage of the object hooks, the
// mission number (limits apply above 0) comes from their CurrentMission.
class TExperienceHook {
public:
    virtual ~TExperienceHook() = default;
    virtual void LevelUpExclamation(const tclovek* /*h*/, int32_t /*kind*/, int32_t /*event*/) {}
};
void SetExperienceHook(TExperienceHook* hook);

void AddSkillExperience(tclovek* h, int32_t skill, int32_t amount, bool limited);
void AddClassExperience(tclovek* h, int32_t skill, int32_t amount);
bool CheckLevelUps(tclovek* h);
void GiveExperience(tclovek* h, int32_t skill, int32_t amount);
void GiveMissionExperience(tclovek* h, int32_t k);
void AddExperienceScaled(tclovek* h, int32_t skill, int32_t amount);
void SetLevelsFromExperience(tclovek* h);
void SyncSkillLevel(tclovek* h, int32_t skill);
void SyncAllSkillLevels(tclovek* h);
int32_t GetBestSkill(const tclovek* h);
void GetExperienceLevel(int32_t value, int32_t& current, int32_t& next);
int32_t GetShownExperience(const tclovek* h, int32_t skill);
int32_t GetShownNextThreshold(const tclovek* h, int32_t skill);
void PreviewExperienceGain(tclovek* h, int32_t skill, int32_t amount, int32_t levels[4], int32_t experience[4]);

// Named awards.
void GiveDamageExperience(tjednotka* attacker, const tjednotka* target, int32_t a);
void GiveHealExperience(tclovek* healer, int32_t a, bool revived);
void GiveVehicleRepairExperience(tclovek* mechanic, int32_t a);
void GiveBuildExperience(tclovek* builder, int32_t a);
void GiveBuildMechExperience(tclovek* builder, int32_t a);
void GiveCrewExperience(tvehicle* v, int32_t a);
void GiveResearchExperience(tclovek* scientist, int32_t a);
void GiveProductionExperience(tclovek* worker, int32_t a);
void GiveTamingExperience(tclovek* tamer, int32_t a);
void GiveSkill2Experience(tclovek* h, int32_t a);
void GiveDrivingExperience(tvehicle* v, int32_t a);
void GiveConstructionExperience(tclovek* h, int32_t a);
void GiveSkill3Experience(tclovek* h, int32_t a);
void GiveResearchDoneExperience(tclovek* scientist, int32_t a);
void GiveSkill1Experience(tclovek* h, int32_t a);

} // namespace korv
