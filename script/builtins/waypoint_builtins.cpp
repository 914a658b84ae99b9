// AreaToMatrix and WaypointsFromMatrix.
#include "script/builtins/waypoint_builtins.h"

#include "script/areas.h"
#include "script/builtin_call.h"
#include "script/builtin_table.h"
#include "script/builtins/list_values.h"
#include "script/builtins/waypoints.h"

namespace korv {

namespace {

// Lets scripts turn a named area into a road network and follow a route through it. AreaToMatrix
// writes what FindWaypointNetwork finds as nested lists; WaypointsFromMatrix reads such lists back
// with ReadMatrix, has ChooseWaypointNode pick a node for each usable destination and lets
// WaypointRoute link the picks. Both sides must agree on the layout, with nodes numbered from 1.
// Errors are reported under builtin_caller.
void Fault(const std::string& text) { runtime_error_text(builtin_caller, text); }

// [N, R]: the node hexes, then the lower triangle of the road table, one
// row per node from the second on.
void area_to_matrix(tvar& r, TBuiltinArgs& a) {
    set_var_empty_list(r);
    const tarea* area = GetArea(a.Int(1));
    if (area == nullptr) return;
    TWaypointNetwork net;
    // An area without a bitmap skips the search and yields two empty lists, whereas an unknown
    // area yields one empty list.
    if (area->bitmap != nullptr && !FindWaypointNetwork(*area->bitmap, net)) {
        Fault("AreaToMatrix: more than " + std::to_string(kMaxWaypointNodes) + " nodes");
        return;
    }
    tlocalvar nodes, rows;
    set_var_empty_list(nodes);
    set_var_empty_list(rows);
    for (const TWaypointNetwork::THex& h : net.nodes) AppendIntsAsList(nodes, {h.x, h.y});
    // Roads run both ways, so half the table is enough. Three nodes with roads 1-2 and 2-3 give
    // the rows [1] and [0, 1].
    for (int32_t m = 2; m <= net.Count(); ++m) {
        tlocalvar row;
        set_var_empty_list(row);
        for (int32_t j = 1; j < m; ++j) list_append_int(row, net.Joined(m, j) ? 1 : 0);
        list_push_back_moved(rows, row);
    }
    list_push_back_moved(r, nodes);
    list_push_back_moved(r, rows);
}

const tvar* ItemOrNull(const tvar& list, int32_t i) {
    return list.kind == vk_list && i < list.small ? &list_items(list)[i] : nullptr;
}
int32_t IntItem(const tvar& list, int32_t i) {
    const tvar* v = ItemOrNull(list, i);
    return v != nullptr ? var_to_int(*v) : 0;
}

// The network of a matrix value; false when it holds more nodes than the
// tables do. A value without two elements is a network without nodes.
bool ReadMatrix(const tvar& m, TWaypointNetwork& net) {
    net.Resize(0);
    if (m.kind != vk_list || m.small != 2) return true;
    const tvar& nodes = list_items(m)[0];
    const tvar& rows = list_items(m)[1];
    const int32_t count = nodes.kind == vk_list ? nodes.small : 0;
    // Tested before Resize, whose table grows with the square of the count.
    if (count > kMaxWaypointNodes) return false;
    net.Resize(count);
    for (int32_t k = 0; k < count; ++k) {
        const tvar& pair = list_items(nodes)[k];
        net.nodes[k] = {IntItem(pair, 0), IntItem(pair, 1)};
    }
    for (int32_t mrow = 2; mrow <= count; ++mrow) {
        const tvar* row = ItemOrNull(rows, mrow - 2);
        // Missing rows leave their pairs at the 0 that Resize wrote, so a short table simply means
        // fewer roads.
        if (row == nullptr) break;
        // WaypointRoute follows only entries equal to 1, so a stored 2 is no road.
        for (int32_t j = 1; j < mrow; ++j) net.Join(mrow, j, static_cast<uint8_t>(IntItem(*row, j - 1)));
    }
    return true;
}

void waypoints_from_matrix(tvar& r, TBuiltinArgs& a) {
    tlocalvar matrix, dests;
    copy_var(matrix, a.List(1));
    copy_var(dests, a.List(2));
    set_var_empty_list(r);
    TWaypointNetwork net;
    if (!ReadMatrix(matrix, net)) {
        Fault("WaypointsFromMatrix: more than " + std::to_string(kMaxWaypointNodes) + " nodes");
        return;
    }
    if (dests.small > kMaxWaypointDestinations) {
        Fault("WaypointsFromMatrix: more than " + std::to_string(kMaxWaypointDestinations) + " destinations");
        return;
    }
    if (net.Count() == 0) return;
    std::vector<int32_t> chosen;
    for (int32_t i = 0; i < dests.small; ++i) {
        const tvar& d = list_items(dests)[i];
        TWaypointDestination dest;
        if (d.kind == vk_list) {
            // A destination list needs x and y; a shorter one is reported and skipped while the
            // others still count. Without a third element the radius is 0, which selects the
            // nearest node.
            if (d.small < 2) {
                Fault("Wrong area in WaypointsFromMatrix");
                continue;
            }
            dest.x = IntItem(d, 0);
            dest.y = IntItem(d, 1);
            dest.radius = IntItem(d, 2);
        } else {
            const tarea* area = GetArea(var_to_int(d));
            dest.is_area = true;
            // A null grid makes ChooseWaypointNode return 0, so the destination is dropped without
            // a message.
            dest.area = area != nullptr ? area->bitmap.get() : nullptr;
        }
        const int32_t node = ChooseWaypointNode(net, dest);
        if (node != 0) chosen.push_back(node);
    }
    // Route entries are node numbers from 1, hence n - 1. With roads 1-2 and 2-3, the picks 1 and
    // 3 give the hexes of nodes 1, 2 and 3.
    for (const int32_t n : WaypointRoute(net, chosen)) AppendIntsAsList(r, {net.nodes[n - 1].x, net.nodes[n - 1].y});
}

void Bind(const char* name, TBuiltinImpl impl) { RegisterBuiltin(FindBuiltin(name), impl); }

} // namespace

void RegisterWaypointBuiltins() {
    Bind("AreaToMatrix", area_to_matrix);
    Bind("WaypointsFromMatrix", waypoints_from_matrix);
}

} // namespace korv
