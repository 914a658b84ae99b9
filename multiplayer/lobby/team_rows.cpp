/*
 * Computes what the lobby's players tab shows, without touching a control. MapViewOf flattens a
 * parsed description into names, limits and bit masks; BuildLobbyRows then walks map teams 0..8,
 * gathers the players of each place into a row and stacks rows and boxes downwards with one
 * running y. Rows lie in one flat list and a team box refers to them by index. Selection lists are
 * filled for the own row only, and an item index of -1 means the current value is not in the list.
 */
#include "multiplayer/lobby/team_rows.h"

#include "core/cp1252.h"

#include <algorithm>

namespace korv::multiplayer {

namespace {

std::u16string Number(int32_t n) { return Cp1252ToUtf16(std::to_string(n)); }

// The named map teams in index order: the items of a location box.
std::vector<TLobbyItem> LocationItems(const TLobbyMapView& map) {
    // Unnamed teams are left out, so an item's index is not its team number: with teams 0, 2 and 5
    // named, index 1 stands for team 2. The number travels in the item's object.
    std::vector<TLobbyItem> items;
    for (int32_t t = 0; t <= 8; ++t)
        if (!map.teamNames[size_t(t)].empty()) items.push_back({map.teamNames[size_t(t)], t});
    return items;
}

// The map team a lobby team's location names (0: none).
int32_t LocationTeam(const tmultigame& game, const std::vector<TLobbyItem>& items, int32_t team) {
    if (team < 1 || team > 8) return 0;
    // The stored location is an index into the items, not a map team, and has to be translated
    // through the same list. An index outside the list counts as no location.
    const int32_t flag = game.teamLocations[size_t(team)];
    return flag >= 0 && flag < int32_t(items.size()) ? items[size_t(flag)].object : 0;
}

std::u16string NationName(int32_t nation, const std::function<std::u16string(int32_t)>& texts) {
    // The three nation texts follow each other, so nation 3 reads text 812. Any other value, 0
    // included, shows as a question mark.
    if (nation >= 1 && nation <= 3) return texts(kTextNation1 + nation - 1);
    return u"?";
}

int32_t IndexOfObject(const std::vector<TLobbyItem>& items, int32_t object) {
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].object == object) return int32_t(i);
    return -1;
}

} // namespace

TLobbyMapView MapViewOf(const tmultidesc& desc) {
    TLobbyMapView v;
    for (int32_t t = 0; t <= kMapTeamLast; ++t) {
        const tmultimapteam& m = desc.teams[size_t(t)];
        v.teamNames[size_t(t)] = m.name;
        v.teamMax[size_t(t)] = m.maximum;
        v.teamPositionCount[size_t(t)] = m.positionCount;
        // Positions 1 and 3 give the mask 0x000A; bit 0 stays unused so that bit and position
        // numbers agree.
        for (int32_t p = 1; p <= kMapPositionLast; ++p)
            if (m.positions[size_t(p)] != 0) v.teamPositions[size_t(t)] |= uint16_t(1u << p);
    }
    for (int32_t p = 1; p <= kMapPositionLast; ++p) {
        v.positionNames[size_t(p)] = desc.positions[size_t(p)].name;
        v.positionNations[size_t(p)] = desc.positions[size_t(p)].nations;
    }
    v.distinctPositions = desc.distinctPositions;
    v.definesTeams = desc.teamCount > 0;
    v.addComputerButton = desc.addComputer != 0;
    v.canSpectate = desc.canSpectate != 0;
    v.randomNations = desc.randomNations != 0;
    return v;
}

TLobbyRowsView BuildLobbyRows(tmultigame& game, const TLobbyMapView& map, const TLobbyRowsLayout& layout,
                              const std::function<std::u16string(int32_t)>& texts) {
    // An own slot outside the player count leaves own null: no row is then marked as own and no
    // selection list is filled.
    TLobbyRowsView view;
    const int32_t count = std::min<int32_t>(std::max<int32_t>(game.playerCount, 0), 12);
    const int32_t ownSlot = game.ownSlot;
    const bool ownKnown = ownSlot >= 0 && ownSlot < count;
    const tmultiplayer* own = ownKnown ? &game.players[size_t(ownSlot)] : nullptr;
    const bool ownSpectator = own != nullptr && own->spectator != 0;
    const bool host = ownSlot == 0;
    const bool ladder = game.ladder != 0;
    const bool randomPositions = game.options[kOptionRandomPositions] > 0;
    const bool randomColours = game.options[kOptionRandomColours] > 0;
    const bool sharedSides = game.options[kOptionSharedSides] > 0;
    const std::vector<TLobbyItem> locations = LocationItems(map);
    int32_t y = 0;

    for (int32_t e = 0; e <= 8; ++e) {
        if (map.teamNames[size_t(e)].empty()) continue;
        TLobbyTeamView box;
        box.team = e;
        // Team 0 gets no box; its rows stand directly in the layout.
        if (e >= 1) {
            box.joinVisible = !ownSpectator;
            const bool ownTeam = own != nullptr && own->team == e;
            // The bare command is the join command for team 0, so leaving means joining team 0.
            // Joining team 3 sends 100003.
            box.joinCommand = ownTeam ? kCommandJoinTeam : kCommandJoinTeam + e;
            box.joinCaption = ownTeam ? kTextLeaveTeam : kTextJoinTeam;
            box.addComputerVisible = map.addComputerButton && host && !ladder;
            box.addComputerCommand = kCommandAddComputer + e;
            box.caption = texts(kTextTeamCaption) + u" " + Number(e);
            box.locationBox.items = locations;
            // The reset comes before the location is read, so the box text and mapTeam below both
            // follow entry 0 of the list.
            if (randomPositions) {
                game.teamLocations[size_t(e)] = 0;
                box.locationBox.visible = false;
            }
            const int32_t flag = game.teamLocations[size_t(e)];
            if (flag >= 0 && flag < int32_t(locations.size())) {
                box.locationBox.itemIndex = flag;
                box.locationBox.text = locations[size_t(flag)].text;
            }
        }
        // 0 covers three cases alike: a map without teams, the rows of team 0, and a box whose
        // location names no particular team.
        const int32_t mapTeam = map.definesTeams ? LocationTeam(game, locations, e) : 0;
        const int32_t boxTop = y;

        // Going through the places in order sorts the rows by position whatever the slot order.
        // Places without players make no row, so the rows close up.
        for (int32_t p = 0; p < 12; ++p) {
            TLobbyRowView row;
            bool first = true, allReady = true;
            for (int32_t s = 0; s < count; ++s) {
                const tmultiplayer& pl = game.players[size_t(s)];
                if (pl.team != e || pl.position != p) continue;
                row.names += Cp1252ToUtf16(pl.name) + u" ";
                ++row.players;
                if (first) row.firstSlot = s, first = false;
                if (s == ownSlot) row.own = true;
                if (s == 0) row.status = kStatusHost;
                if (pl.sub8 == 0) allReady = false;
            }
            if (row.players == 0) continue;
            // The host's row keeps its own status whoever shares it. Elsewhere one player with
            // sub8 at 0 makes the whole row not ready.
            if (row.status != kStatusHost) row.status = allReady ? kStatusReady : kStatusNotReady;
            // The lowest slot of the place speaks for everyone in it: colour, position, nation and
            // lock are read from this player.
            const tmultiplayer& fp = game.players[size_t(row.firstSlot)];
            const bool spectator = fp.spectator != 0;
            row.team = e;
            row.position = p;
            row.avatarSlot = row.firstSlot;
            if (row.own && e >= 1) box.locationBox.enabled = box.locationBox.unlocked = true;

            // Side colour.
            row.colour = randomColours ? 0 : fp.side;
            TLobbyComboView& cb = row.colourBox;
            cb.visible = !randomColours && !spectator;
            cb.enabled = row.own;
            cb.unlocked = row.own && !spectator;
            cb.text = row.colour >= 1 && row.colour <= 8 ? Number(row.colour) : u"?";
            if (row.own) {
                cb.items.push_back({u"?", 0});
                for (int32_t c = 1; c <= 8; ++c) cb.items.push_back({Number(c), c});
                // The items run from 0 to 8 in order, so the index equals the colour; a colour
                // outside that range selects nothing.
                cb.itemIndex = IndexOfObject(cb.items, row.colour);
            }

            // Start position.
            int32_t position = fp.sub2;
            // Only the shown value is cleared; the player's stored position stays as it is.
            if (!map.definesTeams && randomPositions) position = 0;
            TLobbyComboView& pb = row.positionBox;
            pb.visible = !spectator;
            pb.enabled = row.own;
            pb.unlocked = row.own && !spectator;
            pb.text = position >= 1 && position <= 8 && !map.positionNames[size_t(position)].empty()
                          ? map.positionNames[size_t(position)]
                          : u"?";
            if (row.own) {
                pb.items.push_back({u"?", 0});
                // Entry of teamPositions that feeds the list. A map without teams uses entry 0, a
                // box with a location uses that map team, and -1 leaves just the question mark.
                int32_t from = -1;
                if (map.definesTeams && e >= 1 && mapTeam != 0) from = mapTeam;
                if (!map.definesTeams) from = 0;
                if (from >= 0)
                    for (int32_t q = 1; q <= 8; ++q)
                        if (map.teamPositions[size_t(from)] & (1u << q)) pb.items.push_back({map.positionNames[size_t(q)], q});
                pb.itemIndex = IndexOfObject(pb.items, position);
            }

            // Nation.
            const int32_t nation = map.randomNations ? 0 : fp.nation;
            TLobbyComboView& nb = row.nationBox;
            nb.visible = !map.randomNations;
            nb.enabled = nb.unlocked = row.own;
            nb.text = spectator ? texts(kTextSpectator) : NationName(nation, texts);
            if (row.own) {
                // Without a chosen position the mask 0x0E has bits 1 to 3 set and offers all three
                // nations; a position with 0x0A offers nations 1 and 3. Nation 0 has no item, so
                // an unchosen nation gives index -1.
                const uint8_t allowed =
                    position >= 1 && position <= 8 ? map.positionNations[size_t(position)] : uint8_t(0x0E);
                for (int32_t n = 1; n <= 3; ++n)
                    if (allowed & (1u << n)) nb.items.push_back({texts(kTextNation1 + n - 1), n});
                if (map.canSpectate) nb.items.push_back({texts(kTextSpectator), 4});
                nb.itemIndex = IndexOfObject(nb.items, spectator ? 4 : nation);
            }

            // Join or leave the place.
            row.joinCaption = row.own ? kTextLeavePlace : kTextTakePlace;
            // Places stay below 100, so team and place fit one number: team 2, place 5 is 200205.
            // Leaving a shared place sends the join command of the same team.
            row.joinCommand = row.own && row.players > 1 ? kCommandJoinTeam + e : kCommandTakePlace + e * 100 + p;
            // Someone else's place can be taken only while its first player has not locked it; the
            // own place can be left only when others share it.
            row.joinVisible = sharedSides && !ladder && !ownSpectator && !spectator &&
                              ((row.own && row.players > 1) || (!row.own && fp.rowLocked == 0));

            row.lockChecked = fp.rowLocked != 0;
            // Among players sharing a place only the one in the lowest slot may change the lock.
            row.lockEnabled = row.own && row.firstSlot == ownSlot;
            row.lockVisible = !spectator;

            row.left = layout.rowLeft;
            if (e == 0) {
                row.top = y;
                y += layout.rowHeight;
            } else {
                // The row count is read before this row is added: with the default layout the
                // third row sits at 24 + 2 × 40 = 104 below the box top. The index is also
                // recorded before the push below, so it names this row.
                row.top = boxTop + layout.rowsBelowBoxTop + int32_t(box.rows.size()) * layout.rowHeight;
                box.rows.push_back(int32_t(view.rows.size()));
            }
            view.rows.push_back(std::move(row));
        }

        if (e >= 1) {
            // y has not moved while the team's rows were placed, so it still equals the boxTop
            // they were measured from.
            box.top = y;
            y += layout.teamBoxHeight ? layout.teamBoxHeight(int32_t(box.rows.size()))
                                      : layout.rowsBelowBoxTop + int32_t(box.rows.size()) * layout.rowHeight;
            // A maximum above 0 wins, but only with a location chosen or in a ladder game;
            // otherwise the number of positions is the limit. Two rows against a limit of 3 read
            // "2/3", and with no limit the text stays empty.
            const int32_t limitTeam = mapTeam;
            std::u16string limit;
            if ((mapTeam != 0 || ladder) && map.teamMax[size_t(limitTeam)] > 0)
                limit = Number(map.teamMax[size_t(limitTeam)]);
            else if (map.teamPositionCount[size_t(limitTeam)] != 0)
                limit = Number(map.teamPositionCount[size_t(limitTeam)]);
            if (!limit.empty()) box.countText = Number(int32_t(box.rows.size())) + u"/" + limit;
            view.teams.push_back(std::move(box));
        }
    }

    // A ladder game adds up the teams' positive maxima, 2 and 3 giving 5, and falls back to team
    // 0's maximum if there are none. The count in front is of rows, so players sharing a place
    // count once.
    int32_t total = map.distinctPositions;
    if (ladder) {
        total = 0;
        for (int32_t t = 1; t <= 8; ++t)
            if (map.teamMax[size_t(t)] > 0) total += map.teamMax[size_t(t)];
        if (total <= 0) total = map.teamMax[0];
    }
    view.playerCount = Number(int32_t(view.rows.size())) + u"/" + Number(total);
    view.capacity = total;
    return view;
}

} // namespace korv::multiplayer
