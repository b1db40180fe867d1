// The staged solver and the core against the reference reader on a tiny
// problem, and against each other on a problem made by extract.
#include "fuzz/differential.h"

#include <set>

#include "tests/support/reference_reader.h"

namespace vakfuzz {

namespace {

std::string moves_text(const std::set<int>& moves) {
    std::string s;
    for (const int m : moves) s += " " + (m < 0 ? std::string("pass") : std::to_string(m));
    return "{" + s + " }";
}

}  // namespace

pair_outcome compare_pair(const pair_problem& p, const verdict& staged, const verdict& core) {
    pair_outcome o;
    const vakref::ref_reading ref = vakref::read({p.rows, p.to_move, p.sekiiki}, 1'000'000);
    if (!ref.complete) {
        o.outcome = "reference incomplete";
        return o;
    }
    // The reference's moves on the requests' board, the pass as -1.
    std::set<int> wins, ko;
    for (const int q : ref.wins) wins.insert(p.board_point(q));
    for (const int q : ref.ko_moves) ko.insert(p.board_point(q));
    const bool settled = wins.count(-1) > 0;
    std::string skipped;
    for (const auto& [name, v] : {std::pair<const char*, const verdict*>{"staged", &staged}, {"core", &core}}) {
        const nlohmann::json& e = v->end;
        // The finish after the last pass reports "nothing found" (12, 13) in
        // the failure form: every pass was read to its end without a move.
        const bool none_found = e.is_object() && text_field(e, "result") == "failure" && e.contains("hantei") &&
                                (e["hantei"] == 12 || e["hantei"] == 13);
        if (none_found) {
            ++o.compared;
            const std::string told = std::string(name) + " finds no move, the reference " + moves_text(wins);
            if (!ref.ko_dependent && !wins.empty() && !settled)
                o.faults.push_back({fault_kind::differential, told + ": no winning move found"});
            continue;
        }
        if (!e.is_object() || text_field(e, "result") != "success" || !e.contains("win_positions") ||
            !e["win_positions"].is_array() || !e.contains("exsts")) {
            skipped += std::string(skipped.empty() ? "" : ", ") + name + " without a final answer";
            continue;
        }
        // With seki as death the passes after the first run another sequence
        // than the reader's allowances were made for.
        if (!p.sekiiki && e["exsts"] != 0) {
            skipped += std::string(skipped.empty() ? "" : ", ") + name + " answered at a later stage";
            continue;
        }
        std::set<int> found;
        for (const auto& m : e["win_positions"])
            if (m.is_number_integer()) found.insert(m.get<int>());
        const bool exhausted = !e.contains("reason");
        ++o.compared;
        const std::string told = std::string(name) + " answers " + moves_text(found) + ", the reference " +
                                 moves_text(wins) + (ko.empty() ? "" : " (hanging on a ko: " + moves_text(ko) + ")");
        // A move listed that the reference refutes.
        for (const int m : found)
            if (!wins.count(m) && !ko.count(m))
                o.faults.push_back({fault_kind::differential, told + ": " + std::to_string(m) + " is refuted"});
        // No move where the reference finds one (a settled position may be
        // reported without moves).
        if (!ref.ko_dependent && found.empty() && !wins.empty() && !settled)
            o.faults.push_back({fault_kind::differential, told + ": no winning move found"});
        // A winning move left out of a list read to its end.
        if (exhausted && !settled && !found.empty())
            for (const int m : wins)
                if (!found.count(m) && !ko.count(m))
                    o.faults.push_back({fault_kind::differential, told + ": " + std::to_string(m) + " is missed"});
    }
    o.outcome = o.compared == 0     ? "not compared: " + skipped
                : !o.faults.empty() ? "disagree"
                : o.compared == 2   ? "agree"
                                    : "one compared (" + skipped + ")";
    return o;
}

finished_answer read_finished(const verdict& v) {
    finished_answer a;
    const nlohmann::json& e = v.end;
    if (!e.is_object()) {
        a.why = "no end line";
        return a;
    }
    const std::string result = text_field(e, "result");
    const bool has_hantei = e.contains("hantei") && e["hantei"].is_number_integer();
    // The final line after every pass was read to its end without a move.
    if (result == "failure" && has_hantei && (e["hantei"] == 12 || e["hantei"] == 13) && !e.contains("exsts")) {
        a.finished = true;
        return a;
    }
    if (result == "success" && !e.contains("reason") && e.contains("win_positions") && e["win_positions"].is_array() &&
        e.contains("exsts") && e["exsts"].is_number_integer()) {
        a.finished = true;
        a.stage = e["exsts"].get<int>();
        for (const auto& m : e["win_positions"])
            if (m.is_number_integer()) a.moves.push_back(m.get<int>());
        // No move at a stage is nothing found, as the failure form says.
        if (a.moves.empty()) a.stage = -1;
        return a;
    }
    // A stop at the bound before any move was found ends in the failure form
    // of the stop's status.
    const bool stopped = result == "failure" && has_hantei && e["hantei"] == 11 && e.contains("exsts");
    a.why = result == "aborted" || stopped                       ? "bounded"
            : text_field(e, "reason") == "initialization failed" ? "refused"
            : result == "success"                                ? "stopped early"
            : result == "failure" && has_hantei ? "failure " + std::to_string(e["hantei"].get<long long>())
                                                : "no final answer";
    return a;
}

pair_outcome compare_solvers(const verdict& staged, const verdict& core) {
    pair_outcome o;
    const finished_answer s = read_finished(staged), c = read_finished(core);
    if (!s.finished || !c.finished) {
        o.outcome = "not compared: " + (s.finished ? "" : "staged " + s.why) +
                    (!s.finished && !c.finished ? ", " : "") + (c.finished ? "" : "core " + c.why);
        return o;
    }
    o.compared = 1;
    auto text = [](const finished_answer& a) {
        const std::set<int> moves(a.moves.begin(), a.moves.end());
        return moves_text(moves) + (a.stage < 0 ? " (nothing found)" : " at stage " + std::to_string(a.stage));
    };
    if (std::set<int>(s.moves.begin(), s.moves.end()) == std::set<int>(c.moves.begin(), c.moves.end()) &&
        s.stage == c.stage) {
        o.outcome = "agree";
        return o;
    }
    o.outcome = "disagree";
    o.faults.push_back({fault_kind::differential, "the staged solver answers " + text(s) + ", the core " + text(c)});
    return o;
}

}  // namespace vakfuzz
