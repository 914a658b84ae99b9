/*
 * Decides whether the players table of a lobby can start on the parsed map description and, when
 * it can, writes the resulting sides and teams back into the game. StartCheck runs one TChecker,
 * which clears the published tables, groups players into sides, tests the count limits, completes
 * colours, map teams, start positions and nations by drawing, tests readiness and then publishes.
 * Work happens on the checker's own list of sides, so the game's tables stay cleared when a step
 * blocks. The draws share one random stream seeded from the game's identity, so adding, dropping
 * or reordering a draw changes the choices that follow it. Each step reports failure by recording
 * a text ident with its arguments and returning false.
 */
#include "multiplayer/lobby/start_check.h"

#include "core/lang.h"
#include "core/random.h"

#include <algorithm>
#include <bitset>

namespace korv::multiplayer {

namespace {

constexpr int32_t kRandomStream = 22;
// These counts bound the draws for a single choice, such as one side's position. The draw budget
// in the limits is separate and spans the whole check.
constexpr int32_t kPositionDraws = 1000;
constexpr int32_t kMapTeamDraws = 999;
constexpr int32_t kNationDraws = 999;
constexpr int32_t kColourDraws = 1000;
constexpr int32_t kAttemptsWithoutTeams = 100;
constexpr int32_t kTextNation1 = 810; // the nations' names 810..812

// One side of the working table.
struct TSide {
    // Sides are keyed by lobbyTeam and position; position is the row in the lobby and is distinct
    // from startPosition, the place on the map. In nation, startPosition and colour, 0 means not
    // chosen yet and is what the draws later replace.
    int32_t lobbyTeam = 0, position = 0, nation = 0, startPosition = 0, colour = 0, sub6 = 0;
    std::string names;
    std::string firstName;
    int32_t memberCount = 0;
    // Player slots, filled from the front up to memberCount; the rest stay -1.
    std::array<int32_t, 12> members{};
};

using TFlags = std::array<uint8_t, 9>;
// The values a draw loop turns down: map teams, positions, nations and
// colours are bytes.
using TRefused = std::bitset<256>;

// A value received from the network taken into a range: anything outside
// counts as "not chosen".
int32_t InRange(int32_t value, int32_t last) { return value >= 1 && value <= last ? value : 0; }

class TChecker {
public:
    // The checker keeps references, so all four objects must outlive it. It serves one Run,
    // because the collected sides and player counts add up and are not cleared between runs.
    TChecker(tmultigame& game, const tmultidesc& desc, const TStartCheckLimits& limits, TStartCheckResult& result)
        : game_(game), desc_(desc), limits_(limits), result_(result) {}

    bool Run();
    void FormatBlockingText() { FormatTextById(result_.blockingIdent, args_, result_.text); }

private:
    // A blocking text is formatted only once the check has ended: a failed
    // attempt keeps its ident and arguments.
    bool Block(int32_t ident, std::vector<TFormatArg> args = {}) {
        result_.blocked = true;
        result_.blockingIdent = ident;
        args_ = std::move(args);
        return false;
    }
    // Ident 0 marks a text that is already complete, which keeps StartCheck from formatting
    // another one over it.
    bool BlockWith(const std::u16string& text) {
        result_.blocked = true;
        result_.blockingIdent = 0;
        result_.text = text;
        return false;
    }
    // A negative budget means no limit. With a budget of 5, draws are allowed while the count is 0
    // to 4, so exactly five happen.
    bool BudgetLeft() const { return limits_.drawBudget < 0 || result_.draws < limits_.drawBudget; }
    // One number 1..n from stream 22; false when the check's budget is used up.
    bool Draw(int32_t n, int32_t& value) {
        if (!BudgetLeft()) return false;
        ++result_.draws;
        value = StreamRandom22(n) + 1;
        return true;
    }
    // Draws 1..n up to count times, while the budget lasts, until a value
    // that refused does not hold (one outside its range never is); false
    // when none came. Kept out of line: the fuzz build leaves the test of
    // every draw out of its tracing, the caller branches on the answer.
    [[gnu::noinline]] bool DrawUntilFree(int32_t n, int32_t count, const TRefused& refused, int32_t& value) {
        for (int32_t k = 0; k < count && Draw(n, value); ++k)
            if (value < 0 || value >= static_cast<int32_t>(refused.size()) || !refused[static_cast<size_t>(value)])
                return true;
        return false;
    }
    int32_t MapTeamOf(const TSide& s, const TFlags& flags) const {
        // Gives 0 for a side without a lobby team, for a team number outside 1..8 and for a team
        // that holds no map team yet; the range test has to come before the index.
        return s.lobbyTeam >= 1 && s.lobbyTeam <= 8 ? flags[static_cast<size_t>(s.lobbyTeam)] : 0;
    }
    bool PositionHeld(const std::vector<TSide>& sides, size_t self, int32_t position) const {
        for (size_t j = 0; j < sides.size(); ++j)
            if (j != self && sides[j].startPosition == position) return true;
        return false;
    }
    // Whether a side of the map team may start at p, other sides aside.
    bool PositionSuits(const TSide& s, int32_t p, int32_t mapTeam) const {
        // A map team is a byte and may exceed 8, so it is tested before it indexes the teams. A
        // side without a nation accepts any open position of its map team. With nations 6 (bits 1
        // and 2 set), a side of nation 1 or 2 fits and one of nation 3 does not.
        const tmultiposition& pos = desc_.positions[static_cast<size_t>(p)];
        if (!pos.open || mapTeam < 0 || mapTeam > kMapTeamLast) return false;
        if (!desc_.teams[static_cast<size_t>(mapTeam)].positions[static_cast<size_t>(p)]) return false;
        return s.nation == 0 || NationAllowed(pos, s.nation);
    }
    static std::u16string NationName(int32_t nation) { return TextById(kTextNation1 + nation - 1); }
    const std::u16string& PositionName(int32_t p) const { return desc_.positions[static_cast<size_t>(p)].name; }

    bool CollectSides();
    bool CheckCounts();
    bool ChooseColours();
    bool PlaceAll();
    bool Placement(std::vector<TSide>& sides, const TFlags& flags);
    bool DrawMapTeams(std::vector<TSide>& sides, TFlags& flags);
    void Publish();

    tmultigame& game_;
    const tmultidesc& desc_;
    const TStartCheckLimits& limits_;
    TStartCheckResult& result_;
    std::vector<TSide> sides_;
    std::vector<TFormatArg> args_;
    std::array<int32_t, 9> teamPlayers_{}; // players counted per lobby team 0..8
    int32_t playerCount_ = 0;
};

// Builds one side for each pair of lobby team and position in slot order, skipping spectators and
// players of team -1. It also counts players per lobby team, which CheckCounts needs later.
bool TChecker::CollectSides() {
    for (int32_t slot = 0; slot < playerCount_; ++slot) {
        const tmultiplayer& pl = game_.players[static_cast<size_t>(slot)];
        if (pl.spectator || pl.team == -1) continue;
        const int32_t team = pl.team;
        const int32_t mapTeam = team >= 1 && team <= 8 ? game_.teamLocations[static_cast<size_t>(team)] : 0;
        // Two different lobby teams may not hold the same map team. Map team 0 means none, so
        // several teams may share it.
        if (mapTeam != 0)
            for (const TSide& s : sides_)
                if (s.lobbyTeam != team && s.lobbyTeam >= 1 && s.lobbyTeam <= 8 &&
                    game_.teamLocations[static_cast<size_t>(s.lobbyTeam)] == mapTeam)
                    return Block(kTextMapTeamTaken);
        auto it = std::find_if(sides_.begin(), sides_.end(),
                               [&](const TSide& s) { return s.lobbyTeam == team && s.position == pl.position; });
        if (it == sides_.end()) {
            // The cap of at most 8 sides is relied on later: there are 8 colours to hand out, and
            // a team's published entry has room for 8 sides.
            if (static_cast<int32_t>(sides_.size()) >= std::min(desc_.distinctPositions, kMapPositionLast))
                return Block(kTextTooManySides);
            TSide side;
            side.lobbyTeam = team;
            side.position = pl.position;
            // The names are gathered from all slots once, when the side is first met, so later
            // members of the same side must not add them again.
            for (int32_t k = 0; k < playerCount_; ++k) {
                const tmultiplayer& other = game_.players[static_cast<size_t>(k)];
                if (other.spectator || other.team != team || other.position != pl.position) continue;
                side.names += other.name + " ";
                if (side.firstName.empty()) side.firstName = other.name;
            }
            side.members.fill(-1);
            sides_.push_back(side);
            it = sides_.end() - 1;
        }
        // These are overwritten for every member, so the last one in slot order decides for the
        // side. If slot 0 asks for nation 1 and slot 4 of the same side has none chosen, the side
        // ends with 0 and its nation is drawn.
        it->nation = InRange(pl.nation, 3);
        it->startPosition = InRange(pl.sub2, kMapPositionLast);
        it->colour = InRange(pl.side, 8);
        it->sub6 = pl.sub6;
        if (it->memberCount < 12) it->members[static_cast<size_t>(it->memberCount++)] = slot;
        if (team >= 0 && team <= 8) ++teamPlayers_[static_cast<size_t>(team)];
    }
    return true;
}

// The limits of map team 0 apply to the number of teams when the description has TEAM entries, and
// otherwise to the number of sides. After that each named map team is tested against its own
// limits; -1 switches a limit off.
bool TChecker::CheckCounts() {
    const tmultimapteam& limits = desc_.teams[0];
    if (desc_.teamCount > 0) {
        int32_t teams = 0;
        for (int32_t e = 1; e <= 8; ++e) {
            if (desc_.teams[static_cast<size_t>(e)].name.empty()) continue;
            // The team's first row: its lowest position that has players; its
            // first player in slot order.
            int32_t first = -1, firstPosition = 12;
            // The strict comparison keeps the lowest slot among equal positions. With slots 0 and
            // 2 at position 3 and slot 1 at position 1, slot 1 is taken, and the team counts
            // unless that player is a spectator.
            for (int32_t slot = 0; slot < playerCount_; ++slot) {
                const tmultiplayer& pl = game_.players[static_cast<size_t>(slot)];
                if (pl.team == e && pl.position >= 0 && pl.position < firstPosition) {
                    firstPosition = pl.position;
                    first = slot;
                }
            }
            if (first >= 0 && !game_.players[static_cast<size_t>(first)].spectator) ++teams;
        }
        if (limits.minimum != -1 && teams < limits.minimum) return Block(kTextTooFewTeams, {limits.minimum});
        if (limits.maximum != -1 && teams > limits.maximum) return Block(kTextTooManyTeams, {limits.maximum});
    } else {
        const int32_t sides = static_cast<int32_t>(sides_.size());
        if (limits.minimum != -1 && sides < limits.minimum) return Block(kTextTooFewSides, {limits.minimum});
        if (limits.maximum != -1 && sides > limits.maximum) return Block(kTextTooManySidesLimit, {limits.maximum});
    }
    for (int32_t m = 1; m <= kMapTeamLast; ++m) {
        const tmultimapteam& team = desc_.teams[static_cast<size_t>(m)];
        if (team.name.empty()) continue;
        int32_t players = 0;
        // Adds up the lobby teams that already hold map team m. Map teams drawn later by
        // DrawMapTeams do not enter this count.
        for (int32_t e = 1; e <= 8; ++e)
            if (game_.teamLocations[static_cast<size_t>(e)] == m) players += teamPlayers_[static_cast<size_t>(e)];
        if (team.minimum != -1 && players < team.minimum)
            return Block(kTextTooFewInMapTeam, {team.minimum, team.name});
        if (team.maximum != -1 && players > team.maximum)
            return Block(kTextTooManyInMapTeam, {team.maximum, team.name});
    }
    return true;
}

// Rejects equal colours chosen by players first, then draws the open ones. The colours must end up
// distinct because Publish uses them as the index of the side's entry.
bool TChecker::ChooseColours() {
    for (size_t i = 0; i < sides_.size(); ++i)
        for (size_t j = i + 1; j < sides_.size(); ++j)
            if (sides_[i].colour != 0 && sides_[i].colour == sides_[j].colour) return Block(kTextColourTaken);
    for (size_t i = 0; i < sides_.size(); ++i) {
        if (sides_[i].colour != 0) continue;
        // The colours of the other sides (side colours are 0..8).
        TRefused taken;
        // Sides without a colour set bit 0, which is harmless because draws start at 1. Each drawn
        // colour is stored at once, so with colours 3, 0, 0 a second side that draws 5 makes the
        // third refuse both 3 and 5.
        for (size_t j = 0; j < sides_.size(); ++j)
            if (j != i) taken.set(static_cast<size_t>(sides_[j].colour));
        int32_t colour = 0;
        if (!DrawUntilFree(8, kColourDraws, taken, colour)) return Block(kTextColourTaken);
        sides_[i].colour = colour;
    }
    return true;
}

// Settles all start positions first and then the nations, since a drawn nation depends on the
// position's allowed ones. The sides are changed in place and keep partial results on failure,
// which PlaceAll uses for its score.
bool TChecker::Placement(std::vector<TSide>& sides, const TFlags& flags) {
    for (size_t i = 0; i < sides.size(); ++i) {
        TSide& s = sides[i];
        const int32_t mapTeam = MapTeamOf(s, flags);
        if (s.startPosition != 0) {
            if (mapTeam > kMapTeamLast || !desc_.teams[static_cast<size_t>(mapTeam)].positions[static_cast<size_t>(s.startPosition)])
                return Block(kTextPositionNotInTeam,
                             {PositionName(s.startPosition),
                              mapTeam <= kMapTeamLast ? desc_.teams[static_cast<size_t>(mapTeam)].name : std::u16string()});
            // This looks at sides before and after this one. Drawn positions already avoid those
            // held by others, so a clash here is between two positions chosen by players.
            if (PositionHeld(sides, i, s.startPosition)) return Block(kTextPositionTaken, {PositionName(s.startPosition)});
            continue;
        }
        // The positions this side may not take, its own or held by another
        // side: no draw below changes them (start positions are 0..8).
        TRefused unfit;
        for (size_t j = 0; j < sides.size(); ++j)
            if (j != i) unfit.set(static_cast<size_t>(sides[j].startPosition));
        // Starts true only when skipping is enabled and is cleared by the first position that both
        // suits and is free. If none is left, the side is refused without spending its 1000 draws.
        bool hopeless = limits_.skipHopeless;
        for (int32_t p = 1; p <= kMapPositionLast; ++p) {
            if (!PositionSuits(s, p, mapTeam)) unfit.set(static_cast<size_t>(p));
            else if (!unfit[static_cast<size_t>(p)]) hopeless = false;
        }
        int32_t p = 0;
        if (hopeless || !DrawUntilFree(8, kPositionDraws, unfit, p)) {
            if (s.nation != 0) return Block(kTextNoPositionForNation, {s.firstName, NationName(s.nation)});
            return Block(kTextNoPosition, {s.firstName});
        }
        s.startPosition = p;
    }
    for (TSide& s : sides) {
        const tmultiposition& pos = desc_.positions[static_cast<size_t>(s.startPosition)];
        if (s.nation != 0) {
            // A drawn position was already matched to the side's nation, so this catches a
            // position and a nation that were both chosen beforehand.
            if (!NationAllowed(pos, s.nation))
                return Block(kTextNationNotAtPosition, {NationName(s.nation), pos.name});
            continue;
        }
        const bool hopeless = limits_.skipHopeless && pos.nations == 0;
        TRefused barred;
        // With nations 8 only bit 3 is set, so nations 1 and 2 are barred and the loop draws until
        // it gets 3.
        for (int32_t n = 1; n <= 3; ++n)
            if (!NationAllowed(pos, n)) barred.set(static_cast<size_t>(n));
        int32_t nation = 0;
        if (hopeless || !DrawUntilFree(3, kNationDraws, barred, nation)) return Block(kTextPositionNoNation, {pos.name});
        s.nation = nation;
    }
    return true;
}

// Gives each lobby team without a map team a free one, writing into flags and leaving the game's
// own table alone.
bool TChecker::DrawMapTeams(std::vector<TSide>& sides, TFlags& flags) {
    const int32_t teams = desc_.teamCount;
    // The map teams the sides hold (a map team is a byte), taken anew for
    // each side: no draw for that side changes them.
    TRefused held;
    for (TSide& s : sides) {
        // A team draws once: after its first side gets a map team, further sides of that team find
        // it in flags and are skipped. Sides of lobby team 0 need none.
        if (s.lobbyTeam == 0 || MapTeamOf(s, flags) != 0) continue;
        // Lobby teams outside 1..8 (from a damaged players table) cannot hold a map team.
        if (s.lobbyTeam < 1 || s.lobbyTeam > 8) return Block(kTextTooManyTeams, {teams});
        held.reset();
        for (const TSide& other : sides) held.set(static_cast<size_t>(MapTeamOf(other, flags)));
        bool hopeless = limits_.skipHopeless;
        // One free number is enough to go on. With 2 teams and both 1 and 2 held, no number is
        // free and the draws are skipped; the size test keeps larger numbers from indexing the
        // set.
        for (int32_t m = 1; hopeless && m <= std::max(teams, 1); ++m)
            if (m >= static_cast<int32_t>(held.size()) || !held[static_cast<size_t>(m)]) hopeless = false;
        int32_t m = 0;
        if (hopeless || !DrawUntilFree(teams, kMapTeamDraws, held, m)) return Block(kTextTooManyTeams, {teams});
        flags[static_cast<size_t>(s.lobbyTeam)] = static_cast<uint8_t>(m);
    }
    return true;
}

// When every side already has a map team, a single Placement decides. Otherwise, which includes
// any side of lobby team 0, whole attempts are repeated, because an unlucky early draw can leave a
// later side without a position.
bool TChecker::PlaceAll() {
    TFlags flags = game_.teamLocations;
    const bool allHaveMapTeams =
        std::all_of(sides_.begin(), sides_.end(), [&](const TSide& s) { return MapTeamOf(s, flags) != 0; });
    if (allHaveMapTeams) {
        result_.mapTeams = flags;
        return Placement(sides_, flags);
    }
    const int32_t teams = desc_.teamCount;
    // The number of attempts grows with the teams: 2 teams give 12 * 3 * 10 = 360, and 4 give 14 *
    // 5 * 10 = 700.
    const int32_t attempts = teams > 0 ? (teams + 10) * (teams + 1) * 10 : kAttemptsWithoutTeams;
    // An attempt chooses the sides' start positions and nations, nothing
    // else of them: each starts again from those chosen by the players.
    struct TChosen {
        int32_t startPosition, nation;
    };
    std::vector<TChosen> chosen;
    for (const TSide& s : sides_) chosen.push_back({s.startPosition, s.nation});
    int32_t keptIdent = 0, best = -1;
    std::vector<TFormatArg> keptArgs;
    for (int32_t a = 0; a < attempts; ++a) {
        ++result_.attempts;
        for (size_t i = 0; i < sides_.size(); ++i) {
            sides_[i].startPosition = chosen[i].startPosition;
            sides_[i].nation = chosen[i].nation;
        }
        // Map teams drawn by a failed attempt must be dropped too, or the next attempt would treat
        // them as already held.
        flags = game_.teamLocations;
        const int64_t drawsBefore = result_.draws;
        result_.blocked = false;
        const bool teamsDrawn = DrawMapTeams(sides_, flags);
        if (teamsDrawn && Placement(sides_, flags)) {
            result_.mapTeams = flags;
            return true;
        }
        // A side scores one point for a position and one for a nation. The block of the attempt
        // that got furthest is reported, and on a tie the earlier one stays. Starting best at -1
        // lets even a score of 0 be kept.
        int32_t score = 0;
        for (const TSide& s : sides_) score += (s.startPosition != 0) + (s.nation != 0);
        if (score > best) {
            best = score;
            keptIdent = result_.blockingIdent;
            keptArgs = args_;
        }
        // No free map team is a property of the table, not of the draws; and
        // once the budget is spent no attempt can draw again.
        // An attempt that drew nothing leaves the stream as it was: every
        // later one would repeat it.
        if ((!teamsDrawn && limits_.skipHopeless) || !BudgetLeft() || result_.draws == drawsBefore) break;
    }
    if (keptIdent == 0) return BlockWith(u"N/A");
    // Restores the kept ident and arguments, since the last attempt may have left those of a worse
    // one.
    return Block(keptIdent, std::move(keptArgs));
}

// Runs after every test has passed and relies on Run having reset the tables, as the counter in
// each team entry is raised from 0.
void TChecker::Publish() {
    for (const TSide& s : sides_) {
        tmultiteam& t = game_.sides[static_cast<size_t>(s.colour)];
        t.names = s.names;
        t.nation = s.nation;
        t.lobbyTeam = s.lobbyTeam;
        t.startPosition = s.startPosition;
        t.sub6 = s.sub6;
        t.memberCount = s.memberCount;
        t.members = s.members;
        // ownSide keeps the -1 from Run when the own slot belongs to no side, for example as a
        // spectator.
        for (int32_t k = 0; k < s.memberCount; ++k)
            if (s.members[static_cast<size_t>(k)] == game_.ownSlot) game_.ownSide = s.colour;
        if (s.lobbyTeam >= 1 && s.lobbyTeam <= 8) {
            auto& entry = game_.teams[static_cast<size_t>(s.lobbyTeam)];
            // Element 0 counts the team's sides, 1..8 hold their start positions and 9..16 their
            // colours. The second side of a team writes its position to element 2 and its colour
            // to element 10.
            const int32_t n = ++entry[0];
            entry[static_cast<size_t>(n)] = s.startPosition;
            entry[static_cast<size_t>(8 + n)] = s.colour;
        }
    }
}

// Clears the published tables before the first possible return, so a blocked check does not leave
// the sides of an earlier one behind. Entry 0 of both tables is left as it is.
bool TChecker::Run() {
    for (size_t k = 1; k < game_.sides.size(); ++k) {
        tmultiteam& t = game_.sides[k];
        t.names.clear();
        t.nation = t.lobbyTeam = t.startPosition = t.sub6 = -1;
        t.memberCount = 0;
        t.members.fill(-1);
        t.chat = 1;
    }
    for (size_t e = 1; e < game_.teams.size(); ++e) {
        game_.teams[e].fill(-1);
        game_.teams[e][0] = 0;
    }
    game_.ownSide = -1;
    if (!desc_.error.empty()) return BlockWith(desc_.error);
    // Slots index the players table and a side's 12 members, so the count is forced into 0..12
    // before any loop uses it.
    playerCount_ = std::clamp(game_.playerCount, 0, 12);
    if (!CollectSides()) return false;
    // The identity is the server's 32-bit seed widened with its sign.
    SetStreamSeed(kRandomStream, static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(game_.gameId))));
    // The order decides which reason is shown when several apply. Counts come first and draw
    // nothing; colours come before placement and so use the stream first.
    if (!CheckCounts() || !ChooseColours() || !PlaceAll()) return false;
    // Readiness is tested after placement, so a table that cannot be placed reports that reason
    // first. Spectators are included here, unlike in CollectSides.
    for (int32_t slot = 0; slot < playerCount_; ++slot)
        if (!game_.players[static_cast<size_t>(slot)].sub8) return Block(kTextNotReady);
    if (playerCount_ <= 1) return Block(kTextOnePlayer);
    // A placement that succeeded after failed attempts still carries the ident of the last
    // failure, so it is cleared here.
    result_.blocked = false;
    result_.blockingIdent = 0;
    result_.text = TextById(kTextReadyToStart);
    Publish();
    return true;
}

} // namespace

// Without a budget and without skipping, impossible choices use up their full count of draws. The
// check still ends, because the draws per choice and the attempts stay bounded.
TStartCheckLimits UnboundedStartCheckLimits() {
    TStartCheckLimits limits;
    limits.drawBudget = -1;
    limits.skipHopeless = false;
    return limits;
}

// The blocking text is formatted here, while the checker that holds its arguments still exists. An
// ident of 0 means the text was already set.
TStartCheckResult StartCheck(tmultigame& game, const tmultidesc& desc, const TStartCheckLimits& limits) {
    TStartCheckResult result;
    TChecker checker(game, desc, limits, result);
    result.ok = checker.Run();
    if (!result.ok && result.blockingIdent != 0) checker.FormatBlockingText();
    return result;
}

} // namespace korv::multiplayer
