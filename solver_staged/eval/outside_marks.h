// The main rules of the outside check's closing stage as a pure function of
// the sets they read, so that each rule can be checked on its own.
#pragma once

#include <cstdint>

#include "solver_staged/core/limits.h"

namespace tsucr::outside {

// What a main rule decides for the trial point.
enum class mark_outcome {
    stop,  // no mark; the call returns
    mark,  // x joins the twin hits
    both,  // x joins the twin hits and the flag points
    pass,  // no mark; the supplementary rules follow
};

// Everything the main rules read, for the trial point x.
struct mark_sets {
    int x = 0;
    int ns = 0, nl = 0, nc = 0;  // stones and liberties of the trial string, stones captured
    int l0 = -1;                 // its lowest liberty
    int pid_x = 255;             // point class of x
    int nout = 0;                // empty neighbours of x
    int n_out = 0;               // outside areas
    // Geometry and the problem masks.
    mask nx = 0, dx = 0;  // orthogonal and diagonal neighbours of x
    mask edge = 0, line2 = 0, corner = 0, class2 = 0;
    // The examined position and the check's own sets.
    mask E = 0, S0 = 0, S1 = 0, PS = 0, PA = 0, PR = 0, PC = 0, SL = 0;
    mask en = 0, pdme = 0, V = 0;
    mask RES = 0, GRP = 0, WALL = 0, WEAK = 0, WADJ = 0, OPENADJ = 0, DA4 = 0, ADDED = 0, SPT = 0, OB2 = 0;
    // Record x and record 63.
    mask cnn = 0, cnn_cand = 0, atari = 0, shared_libs = 0, eyes_att = 0, lib2 = 0, group = 0, enc_links = 0;
    mask enc_cuts = 0, enc_weak = 0, bad_moves = 0, ob_pts3 = 0, me2 = 0;
    mask eyes_att63 = 0, ob_pts3_63 = 0;
    // The node analysis.
    mask v_atari = 0, v_lib2 = 0, v_stone0 = 0, v_enc_links = 0, v_kos_att = 0, v_esc_area = 0;
    mask vsl0 = 0, vsl2 = 0, vss0 = 0, vtn0 = 0;
    // The evaluation's work area and node.
    mask eval_open = 0, eval_outside = 0, eval_links = 0, saved_enc_wall = 0, cur_def = 0;
    mask list_first = 0, list_last = 0;  // outside areas 0 and n_out - 1
    mask set1_x = 0, set2_cur = 0;       // outside_set1[x], outside_set2[kCurrent]
};

// Whether the last supplementary rule looks at x at all: a trial string of
// three or more stones on a point with fewer than two empty neighbours, off
// the open area, the unique-out points, the enclosure and the attacker's
// shared liberties, with no neighbour in the capturable strings or the
// captured points.
bool open_rule_applies(const mark_sets& s, mask open, mask unique_out, mask enc_area);

// The first main rule (1 to 37) that holds for s, into rule, and its outcome.
mark_outcome main_rule(const mark_sets& s, int& rule);

}  // namespace tsucr::outside
