// What the staged solver's memo tables could save and what they do save: a
// census of the node checks of one solve, taken from outside the search (the
// solve loop's step watch), which changes nothing in the search.
#pragma once

#include <string>
#include <vector>

namespace vakbench {

// One staged solve, attacker first, counted node check by node check. A
// position is the board, the side to move, the ko state and the pass state
// (pass mode, pass count); it is settled once a node of it has been decided
// without a repetition of the line (a decision that holds for the position).
struct memo_census {
    long long steps = 0;
    int status = -99;
    bool capped = false;
    double seconds = 0;
    long long examined = 0;  // node checks
    long long distinct = 0;  // distinct positions among them
    long long repeats = 0;   // node checks of a position settled before: what a memo can save at most
    // The repeats by what became of them:
    long long by_gk = 0;    // settled at once through GK (the node's probe or a child's)
    long long by_rule = 0;  // settled at once by the node check's own tests
    long long again = 0;    // searched again, by why GK did not settle them (`why` below)
    // Lost before: why the node's own probe found no slot.
    enum lost_why {
        unregistered,   // the registration rules kept it out
        other_key,      // registered under other keys (another move area)
        probe_skipped,  // the node's probe did not run
        no_node,        // no node under the keys (recycled)
        kind_side,      // node found; its slots are for the other side to move
        kind_mode,      // ... for the other mode (pass mode or not)
        kind_goal,      // ... for other goal sides or pass causes
        point,          // ... the kind matches, the slot's point lies outside the life areas
        value,          // ... kind and point match, the pass count or ko state not
        matching,       // ... a slot matches now (registered after this node check)
        lost_whys
    };
    long long lost[lost_whys] = {};
    // Won before: why no child probe found the lost child that won it.
    enum won_why {
        child_unheld,    // the winning child is not held in GK (not registered, or settled by rule)
        child_pass,      // the winning move was the pass (never probed)
        child_excluded,  // the winning move is no candidate now
        child_skipped,   // the node probes no children (flags, or an attacker node of several life areas)
        child_key,       // the child's keys differ from the parent's probe keys (another move area)
        child_reflood,   // ... the probe floods the area anew (attacker move beside the frame)
        child_no_node,   // no node under the keys (recycled)
        child_kind,      // node found; no slot of the probed kind
        child_point,     // ... the slot's point lies outside the life areas or the trial's target zone
        child_value,     // ... kind and point match, the pass count or ko state not (or a slot matches now)
        won_whys
    };
    long long won[won_whys] = {};
    // The tables' own counters.
    long long gk_hits = 0, gk_misses = 0, gk_registrations = 0;
    long long gp_answers = 0, gp_none = 0, gp_registrations = 0;
    long long questions = 0;
};

// Solves rows with the staged solver (the attacker first, sekiiki and
// yosekou as given; stages: every question stage on, answered by the 32-bit
// core) and takes the census, at most max_steps steps.
memo_census census_staged(const std::vector<std::string>& rows, bool stages, int sekiiki, int yosekou,
                          long long max_steps);

}  // namespace vakbench
