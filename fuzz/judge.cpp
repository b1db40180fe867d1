// The judgement of runs: the command line's rules, and the answer forms,
// echoes, move lists, line counts and abort timing of the three modes.
#include "fuzz/judge.h"

#include <signal.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>

#include "fuzz/boards.h"

namespace vakfuzz {

namespace {

using json = nlohmann::json;

// 16 << 20 is 16777216. A sound request with "memory" 16777215 may end with "hantei" 9 without a
// fault, and one with 16777216 may not.
constexpr std::int64_t kLargeBudget = std::int64_t{16} << 20;  // memo full below this is the request's own doing
constexpr std::size_t kCleanBytes = std::size_t{1} << 20;      // input one abort poll surely takes whole
constexpr std::size_t kLineBound = std::size_t{1} << 20;       // the longest line the program takes
constexpr int kReplyTableSize = 362;                           // entries of an extract answer's "mstt"

const char* const kMessages[] = {"この状態では手抜きできません", "意味のない着点です", "脱出を防ぐ手を打ってください",
                                 "コウの取り返しはできません",   "死が確定しています", "異常手順",
                                 "タイムアウトしました"};
const char* const kImproper = "異常手順";

// A line as one JSON value; discarded for a NUL or a parse error.
json parse(const std::string& line) {
    // The false switches off the library's exceptions, so broken text comes back as a discarded
    // value. Such a value is no object and no array, and callers that test only for those are
    // covered as well. The NUL is looked for first so that the parser does not get to decide about
    // it.
    if (line.find('\0') != std::string::npos) return json(json::value_t::discarded);
    return json::parse(line, nullptr, false);
}

bool is_int(const json& v) { return v.is_number_integer(); }

// The value of a key, null when there is none; no copy (a value nested
// thousands deep would be copied by recursion).
const json& field(const json& j, const char* key) {
    // The static null gives a reference that outlives the call; a found value lives as long as `j`
    // does. A missing key looks like one set to null, and both then fail the type test of the
    // caller. Reading a missing key of a const object with [] would be undefined, which is why
    // optional or doubtful keys go through here.
    static const json none;
    const auto it = j.find(key);
    return it == j.end() ? none : *it;
}

// True for an empty list as well, since all_of holds for no elements. Callers that need entries
// must also test the size, as the board checks do through side_of.
bool int_array(const json& v) { return v.is_array() && std::all_of(v.begin(), v.end(), is_int); }

// `j` must be an object, because the iterators of other values have no key. The set makes the
// order of the keys in the line irrelevant, so a form can be checked by comparing two sets.
std::set<std::string> keys_of(const json& j) {
    std::set<std::string> keys;
    for (auto it = j.begin(); it != j.end(); ++it) keys.insert(it.key());
    return keys;
}

std::string keys_text(const json& j) {
    std::string s;
    for (const auto& k : keys_of(j)) s += (s.empty() ? "" : ",") + k;
    return "{" + s + "}";
}

std::string cut(const std::string& s, std::size_t n = 160) { return s.size() > n ? s.substr(0, n) + "..." : s; }

// The marks are looked for anywhere in the error output, since a report can follow the program's
// own messages. One is enough, and the result does not say which sanitizer wrote it.
bool has_sanitizer_report(const std::string& err) {
    for (const char* mark : {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "UndefinedBehaviorSanitizer",
                             "runtime error:", "AddressSanitizer:DEADLYSIGNAL"})
        if (err.find(mark) != std::string::npos) return true;
    return false;
}

// Counts up to the largest side whose square fits and then asks for an exact match: 361 gives 19,
// while 360 stops at 18, whose square is 324, and gives 0. No cells give 0 too, so callers can
// take 0 as "no usable board".
int side_of(std::size_t cells) {
    int n = 0;
    while (static_cast<std::size_t>(n + 1) * static_cast<std::size_t>(n + 1) <= cells) ++n;
    return static_cast<std::size_t>(n) * static_cast<std::size_t>(n) == cells ? n : 0;
}

void add(verdict& v, fault_kind k, const std::string& detail) { v.faults.push_back({k, detail}); }

// Crash, sanitizer report, hang and exit status: the faults of every run.
void judge_ending(const child_result& r, verdict& v) {
    // The hang has to stay the first fault added to a run: when a clean abort was sent,
    // solve_judge::run appends the time of it to v.faults.front() and relies on finding the hang
    // there.
    if (r.timed_out) add(v, fault_kind::hang, "no end within " + std::to_string(static_cast<int>(r.seconds)) + " s");
    if (has_sanitizer_report(r.err)) add(v, fault_kind::sanitizer, "sanitizer report");
    if (r.signal) add(v, fault_kind::crash, "signal " + std::to_string(r.signal) + " (" + strsignal(r.signal) + ")");
    // Statuses 0 and 1 are let through here, since which of them is right depends on the mode and
    // the input. The later checks decide that, and most of them first ask ended(), so a crash or a
    // hang is not reported again as a missing answer.
    if (!r.timed_out && !r.signal && r.status != 0 && r.status != 1)
        add(v, fault_kind::exit_status, "exit status " + std::to_string(r.status));
}

// The run ended by itself with status 0 or 1.
bool ended(const child_result& r) { return !r.timed_out && !r.signal && (r.status == 0 || r.status == 1); }

// A first line whose board of integers, of a square number of points from 1
// to 361, holds a colour code other than 0, 1 and 2: every mode refuses it.
bool odd_colour_code(const std::string& line) {
    const json j = parse(line);
    if (!j.is_object()) return false;
    const json& a = field(j, "board_arrangement");
    if (!int_array(a) || a.size() > 361 || side_of(a.size()) == 0) return false;
    return std::any_of(a.begin(), a.end(), [](const json& c) {
        return c.is_number_unsigned() ? c.get<unsigned long long>() > 2
                                      : c.get<long long>() < 0 || c.get<long long>() > 2;
    });
}

// A board with an odd colour code taken as a board: exit 0 or an answer.
void judge_odd_colour_code(const child_result& r, const std::vector<std::string>& in, std::size_t answers, verdict& v) {
    // Refusing means exit 1 and no answer line. Either half alone is a fault: a 0 without output,
    // or an answer followed by a 1.
    if (ended(r) && !in.empty() && odd_colour_code(in[0]) && (r.status == 0 || answers > 0))
        add(v, fault_kind::exit_status, "a colour code outside 0, 1, 2 taken: exit " + std::to_string(r.status));
}

// ---------------------------------------------------------------- solve

// Where the abort line is and when it arrived: the first object line with
// "abort" true, after lines that parse, stay short and abort nothing, so that
// the first poll after its arrival must take it. -1 when there is none.
double clean_abort_time(const child_result& r) {
    // Starts behind the first newline, as the request itself is not an abort line. Whatever leaves
    // doubt about when the abort could be read gives -1: a last line without its newline, a line
    // that does not parse, or an "abort" that is no boolean. A missed check is accepted here so
    // that no run is blamed wrongly.
    std::size_t at = r.in.find('\n');
    if (at == std::string::npos) return -1;
    ++at;
    while (at < r.in.size() && at <= kCleanBytes) {
        const std::size_t lf = r.in.find('\n', at);
        if (lf == std::string::npos) return -1;
        const json j = parse(r.in.substr(at, lf - at));
        if (j.is_discarded()) return -1;
        if (j.is_object() && j.contains("abort")) {
            if (!j["abort"].is_boolean()) return -1;
            // An "abort" of false is passed over and the search goes on with the next line. For
            // true, the newline must also lie within kCleanBytes, counted from the start of the
            // input with the request included. The time is that of the newline, because the line
            // is not complete before it arrives.
            if (j["abort"].get<bool>()) return lf + 1 <= kCleanBytes ? written_at(r, lf) : -1;
        }
        at = lf + 1;
    }
    return -1;
}

// A later input line the search's poll reads without failing.
bool clean_later_line(const std::string& line) {
    // Decides whether a later line could itself be the reason for an exit 1. A bare number or an
    // object without "abort" passes, while {"abort": 1} does not, and such a run is then not
    // reported as a sound request refused.
    if (line.size() > kCleanBytes) return false;
    const json j = parse(line);
    if (j.is_discarded()) return false;
    return !j.is_object() || !j.contains("abort") || j["abort"].is_boolean();
}

// Holds references to the run, the limits and the verdict, which must outlive it; judge_run uses
// it as a temporary. run() reads the request into `q` first, and the check methods depend on that,
// above all on q.sound, which decides how strict they may be.
struct solve_judge {
    const child_result& r;
    const judge_limits& lim;
    verdict& v;
    bool extract_codes;
    solve_view q;

    // Adds the fault and goes on. Where the following tests would read a value of the wrong type,
    // callers leave with "return form(...)".
    void form(const std::string& what, const json& j) { add(v, fault_kind::wrong_form, what + ": " + cut(j.dump())); }

    // "exsts" by the detail mode: 16 for "speed", 0 or 16 for "normal", 0 to 3 for "detail".
    void check_stage(const json& j) {
        if (!j.contains("exsts")) return;
        if (!is_int(j["exsts"])) return form("\"exsts\" not an integer", j);
        const long long s = j["exsts"].get<long long>();
        // Starts with the stages possible at any detail and is then set anew by the mode of the
        // request. If the request has no known detail, the wide test remains; 16 with "detail", or
        // 2 with "normal", is a fault.
        bool ok = s == 0 || s == 1 || s == 2 || s == 3 || s == 16;
        if (q.detail == "speed") ok = s == 16;
        if (q.detail == "normal") ok = s == 0 || s == 16;
        if (q.detail == "detail") ok = s >= 0 && s <= 3;
        if (!ok) form("\"exsts\" " + std::to_string(s) + " with detail \"" + q.detail + "\"", j);
    }

    // A list of winning first moves: ascending, no repeats, the pass (-1)
    // last; on a sound request every move an empty region point that "mask"
    // does not exclude at the root.
    void check_wins(const json& j) {
        // The key must be there, since [] on a const object does not allow a missing one.
        // check_progress and check_end compare the whole set of keys before they call this.
        const json& w = j["win_positions"];
        if (!int_array(w)) return form("\"win_positions\" not a list of integers", j);
        const int nn = q.n * q.n;
        // Holds the last move on the board and starts below every legal value. The pass does not
        // change it: in [3, -1, 5] the pass is reported as not last, but 5 is still in order after
        // 3. In [5, 5] the second 5 is out of order, because equal is refused too.
        long long prev = -2;
        for (std::size_t i = 0; i < w.size(); ++i) {
            const long long p = w[i].get<long long>();
            if (p == -1 && i + 1 != w.size())
                add(v, fault_kind::pass_not_last, "pass before the end of " + cut(w.dump()));
            if (p < -1) add(v, fault_kind::win_outside, "move " + std::to_string(p) + " in " + cut(w.dump()));
            if (p >= 0 && p <= prev) add(v, fault_kind::unsorted, "out of order: " + cut(w.dump()));
            if (p >= 0) prev = p;
            // The tests below index the codes and trust the mask, and both lists are complete only
            // in a sound request. For others the view may have stopped halfway, so just the order
            // and the lower bound are checked.
            if (!q.sound || p < -1) continue;
            // The mask writes the pass as the number of points: on a 9 by 9 board the entry 81
            // excludes it, while the list of moves writes -1. Entries above that number are
            // allowed in a request and match no move on the board here.
            const bool masked = std::find(q.mask.begin(), q.mask.end(), p < 0 ? nn : p) != q.mask.end();
            if (masked) add(v, fault_kind::win_outside, "move " + std::to_string(p) + " excluded by \"mask\"");
            if (p < 0) continue;
            if (p >= nn) {
                add(v, fault_kind::win_outside, "move " + std::to_string(p) + " off the board");
                continue;
            }
            // The solvers see the problem in its codes: kinds 0, 3 and 6 are
            // empty region points (a stop mark of kind 3 or 6 takes no stone).
            const int code = q.codes[p];
            // The low three bits are the kind and the bits from 16 up the edge-zone class: code 33
            // is class 2 and kind 1. A point outside the region has -1, whose low bits give 7 and
            // not 4 or 5, so the test for a negative code below is needed to catch it.
            const int kind = code & 7;
            if (code < 0 || kind == 4 || kind == 5)
                add(v, fault_kind::win_outside,
                    "move " + std::to_string(p) + " outside the region (code " + std::to_string(code) + ")");
            else if (kind == 1 || kind == 2)
                add(v, fault_kind::win_outside, "move " + std::to_string(p) + " on a stone");
        }
    }

    void check_progress(const json& j) {
        static const std::set<std::string> kKeys = {"examined_points", "exsts",  "processing_sequence", "progress",
                                                    "result",          "target", "win_positions"};
        // Sets are compared, so a missing key and an additional one both end the check here.
        // Everything after this line can then read the seven keys without asking whether they
        // exist.
        if (keys_of(j) != kKeys) return form("progress line keys " + keys_text(j), j);
        if (!j["target"].is_boolean()) form("\"target\" not a boolean", j);
        if (!is_int(j["progress"]) || j["progress"].get<long long>() < 0 || j["progress"].get<long long>() > 99)
            form("\"progress\" outside 0..99", j);
        if (!int_array(j["processing_sequence"])) form("\"processing_sequence\" not a list of integers", j);
        const json& ex = j["examined_points"];
        static const std::set<std::string> kStatus = {"processing", "lose", "win", "unknown"};
        // A value that is no list is replaced by an empty one in the loop, so nothing is iterated
        // that cannot be. Once an entry is wrong, `ok` short-circuits the rest, and each entry
        // must be an object before its keys are taken.
        bool ok = ex.is_array();
        for (const json& e : ok ? ex : json::array()) {
            ok = ok && e.is_object() && keys_of(e) == std::set<std::string>{"position", "status"} &&
                 is_int(e["position"]) && e["status"].is_string() && kStatus.count(e["status"].get<std::string>());
        }
        if (!ok) form("\"examined_points\" entries", j);
        check_stage(j);
        check_wins(j);
    }

    void check_end(const json& j, bool only_line) {
        // The caller has passed the line through is_solve_end_line, which guarantees "target" and
        // a "result" that is a string; nothing else is certain yet.
        const std::string result = j["result"].get<std::string>();
        if (!j["target"].is_boolean()) form("\"target\" not a boolean", j);
        // This form has no "hantei" or "exsts" to check, so it is settled here with its own rules:
        // three keys, no other line in the output, and exit status 1 if the program ended by
        // itself.
        if (result == "failure" && text_field(j, "reason") == "initialization failed") {
            if (keys_of(j) != std::set<std::string>{"reason", "result", "target"})
                form("\"initialization failed\" keys " + keys_text(j), j);
            if (!only_line) form("lines beside \"initialization failed\"", j);
            if (ended(r) && r.status != 1)
                add(v, fault_kind::exit_status, "exit " + std::to_string(r.status) + " after initialization failed");
            return;
        }
        if (result == "failure") {
            const auto keys = keys_of(j);
            if (keys != std::set<std::string>{"hantei", "reason", "result", "target"} &&
                keys != std::set<std::string>{"exsts", "hantei", "reason", "result", "target"})
                return form("failure line keys " + keys_text(j), j);
            if (j["reason"] != "execution failed") form("failure \"reason\"", j);
            if (!is_int(j["hantei"]) || j["hantei"].get<long long>() < 8) return form("failure \"hantei\"", j);
            const long long h = j["hantei"].get<long long>();
            if (h == 24 && q.sound) add(v, fault_kind::internal_error, "hantei 24 on a sound request");
            if (h == 9 && q.sound && q.memory >= kLargeBudget)
                add(v, fault_kind::memo_full, "hantei 9 with \"memory\" " + std::to_string(q.memory));
            check_stage(j);
            return;
        }
        // "success" or "aborted": the moves found, or none with "hantei" 12.
        auto keys = keys_of(j);
        // erase returns how many keys it removed, so this both notes the optional "reason" and
        // takes it out. One comparison with the five required keys then covers the lines with and
        // without it.
        const bool reason = keys.erase("reason") > 0;
        if (keys != std::set<std::string>{"exsts", "hantei", "result", "target", "win_positions"})
            return form(result + " line keys " + keys_text(j), j);
        check_stage(j);
        check_wins(j);
        if (!is_int(j["hantei"]) || !is_int(j["exsts"]) || !j["win_positions"].is_array()) return;
        const long long h = j["hantei"].get<long long>(), stage = j["exsts"].get<long long>();
        const bool found = !j["win_positions"].empty();
        // The code depends on what was found: no moves ask for 12, moves at a later stage for 2,
        // and moves at stage 0 for 0 or 1. A "reason" is accepted only beside moves and with the
        // text "execution failed".
        if (reason && (!found || j["reason"] != "execution failed")) form("\"reason\" on a " + result + " line", j);
        if (!found && h != 12) form("no move with \"hantei\" " + std::to_string(h), j);
        if (found && (stage != 0 ? h != 2 : h != 0 && h != 1)) form("\"hantei\" for the stage", j);
        if (found && stage == 0 && q.sound) {
            // At stage 0 the code tells which side moves first: with the target stone of colour 1,
            // a player of 1 gives 0 and a player of 2 gives 1. The board and the target are read
            // only because q.sound was tested before.
            const int owner_first = q.player == q.board[q.target] ? 0 : 1;
            if (h != owner_first) form("\"hantei\" for the side to move", j);
        }
    }

    void check_reply(const json& j) {
        const auto keys = keys_of(j);
        const int nn = q.n * q.n;
        // When the request's board had no valid size, q.n is 0 and the upper bounds are skipped
        // instead of refusing every point. A "position" runs from -1 to the last point, while
        // "additional_winp" starts at 0 and may equal the number of points.
        if (keys == std::set<std::string>{"position", "result"}) {
            if (j["result"] != "success" || !is_int(j["position"]) || j["position"].get<long long>() < -1 ||
                (q.n && j["position"].get<long long>() >= nn))
                form("reply", j);
            return;
        }
        if (keys == std::set<std::string>{"message", "result"} ||
            keys == std::set<std::string>{"additional_winp", "message", "result"}) {
            const bool known =
                j["message"].is_string() && std::any_of(std::begin(kMessages), std::end(kMessages),
                                                        [&](const char* m) { return j["message"] == m; });
            if (j["result"] != "failure" || !known) form("reply message", j);
            // The additional point may come only with the one message in kImproper; with another
            // of the known messages the key itself is wrong.
            if (keys.count("additional_winp") &&
                (j["message"] != kImproper || !is_int(j["additional_winp"]) ||
                 j["additional_winp"].get<long long>() < 0 || (q.n && j["additional_winp"].get<long long>() > nn)))
                form("\"additional_winp\"", j);
            return;
        }
        form("reply keys " + keys_text(j), j);
    }

    void run() {
        v.mode = "solve";
        const std::vector<std::string> in = lines_of(r.in);
        if (!in.empty()) q = view_solve_request(in[0], extract_codes);
        const std::vector<std::string> out = lines_of(r.out);
        // `end` is the index of the first end line and also the index into r.line_times, so it has
        // to count every output line, including those outside the protocol.
        int end = -1, replies = 0, progress = 0;
        // Turned off by a line that cannot be read. It might have been a reply, so the count of
        // replies against lines would prove nothing and is left out.
        bool protocol = true;
        for (std::size_t i = 0; i < out.size(); ++i) {
            const json j = parse(out[i]);
            if (j.is_discarded() || !j.is_object() || !j.contains("result") || !j["result"].is_string()) {
                add(v, fault_kind::not_protocol, cut(out[i]));
                protocol = false;
                continue;
            }
            if (j.contains("target") && q.flag_known && j["target"] != q.flag)
                add(v, fault_kind::wrong_echo,
                    "\"target\" " + j["target"].dump() + " for the flag " + (q.flag ? "true" : "false") + ": " +
                        cut(j.dump()));
            // The order of the tests matters little for progress lines but much for the other two:
            // an end line and a reply can both say "success". The end line has a "target" and the
            // replies have none, which is how is_solve_end_line keeps them apart.
            if (j["result"] == "processing") {
                ++progress;
                if (end >= 0) form("progress line after the end line", j);
                check_progress(j);
            } else if (is_solve_end_line(out[i])) {
                if (end >= 0) {
                    form("second end line", j);
                    continue;
                }
                end = static_cast<int>(i);
                v.end = j;
                check_end(j, out.size() == 1);
            } else {
                if (end < 0) form("reply before the end line", j);
                ++replies;
                check_reply(j);
            }
        }
        const bool init_failed = end >= 0 && text_field(v.end, "reason") == "initialization failed";

        judge_odd_colour_code(r, in, out.size(), v);
        if (ended(r) && r.status == 0 && end < 0) add(v, fault_kind::no_end_line, "exit 0 without a final line");
        // The "initialization failed" line is the message in its case, so exit 1 with an empty
        // error output is accepted after it.
        if (ended(r) && r.status == 1 && r.err.empty() && !init_failed)
            add(v, fault_kind::silent_exit, "exit 1 without a message");
        // A sound request is searched, or refused at its load, never taken for bad input.
        if (ended(r) && r.status == 1 && q.sound && out.empty() &&
            std::all_of(in.begin() + 1, in.end(), clean_later_line))
            add(v, fault_kind::rejected_valid,
                "sound request refused: " + cut(lines_of(r.err).empty() ? "" : lines_of(r.err)[0]));
        // Every later line with no "abort" is answered once, after the end line.
        if (ended(r) && r.status == 0 && end >= 0 && protocol) {
            // Lines that are no objects earn no reply and neither do lines with "abort". After a
            // request, an abort line and two objects without "abort" make 2 owed; a third reply is
            // a fault just as a single one is.
            int owed = 0;
            for (std::size_t i = 1; i < in.size(); ++i) {
                const json j = parse(in[i]);
                owed += j.is_object() && !j.contains("abort");
            }
            if (owed != replies)
                add(v, fault_kind::lost_reply,
                    std::to_string(owed) + " lines to answer, " + std::to_string(replies) + " replies");
        }
        // The abort: the first poll after its arrival takes it, and the
        // final line follows within the bound.
        const double abort_at = init_failed ? -1 : clean_abort_time(r);
        v.abort_at = abort_at;
        v.progress_lines = progress;
        v.region_points = q.region_points;
        // A request refused before its search has no poll that could take the abort, so the timing
        // is judged only when there was progress or a real end line.
        const bool searched = progress > 0 || (end >= 0 && !init_failed);
        if (abort_at >= 0 && searched) {
            // Without an end line, or a time for it, this is -1, which cannot exceed the abort's
            // time plus the bound. The missing end is then reported by the other checks and not as
            // a late one.
            const double end_at = end >= 0 && end < static_cast<int>(r.line_times.size()) ? r.line_times[end] : -1;
            if (end_at > abort_at + lim.abort_bound)
                add(v, fault_kind::hang,
                    "final line " + std::to_string(end_at - abort_at).substr(0, 5) + " s after the abort arrived");
            // A run that timed out got its hang fault from judge_ending before anything else, so
            // front() exists and is that fault.
            if (end < 0 && r.timed_out)
                v.faults.front().detail += " (abort sent at " + std::to_string(abort_at).substr(0, 5) + " s)";
            // Only lines before the end line are looked at. A progress line within poll_margin
            // after the abort is accepted, since it may have been on its way; a later one shows a
            // poll that did not take it. The first is enough, for the following ones have the same
            // cause.
            for (std::size_t i = 0; i < out.size() && i < r.line_times.size(); ++i) {
                if (static_cast<int>(i) == end) break;
                if (r.line_times[i] > abort_at + lim.poll_margin &&
                    out[i].find("\"processing\"") != std::string::npos) {
                    add(v, fault_kind::abort_passed,
                        "progress line " + std::to_string(r.line_times[i] - abort_at).substr(0, 5) +
                            " s after the abort arrived");
                    break;
                }
            }
        }

        // How it ended.
        if (end < 0) {
            // Outcomes are for the tallies and are set whether or not there were faults. Unsound
            // requests are marked in the failure text, so a code such as 24 is not counted
            // together with those of sound ones.
            v.outcome = in.empty() ? "no input" : r.status == 1 ? "input error" : "no final line";
        } else if (init_failed) {
            v.outcome = "initialization failed";
        } else if (v.end["result"] == "failure") {
            const long long h = is_int(v.end["hantei"]) ? v.end["hantei"].get<long long>() : -1;
            // After the last pass, "nothing found" comes in the failure form.
            if (h == 12 || h == 13) v.outcome = "no winning move (failure form)";
            else v.outcome = "execution failed " + std::to_string(h) + (q.sound ? "" : " (unsound request)");
        } else {
            // The type is tested again, because a malformed end line was reported but is still
            // kept in v.end.
            const bool found = v.end["win_positions"].is_array() && !v.end["win_positions"].empty();
            v.outcome = std::string(v.end["result"] == "aborted" ? "aborted, " : "") +
                        (found ? "moves found" : "no winning move");
        }
    }
};

// ---------------------------------------------------------------- extract

struct extract_judge {
    const child_result& r;
    verdict& v;

    void form(const std::string& what, const json& j) { add(v, fault_kind::wrong_form, what + ": " + cut(j.dump())); }

    // The point count of the first line's board, 0 when it has none.
    static int first_line_points(const std::string& line) {
        // Takes the size as it is, square or not and whatever the entries are, because it serves
        // only to compare the lists in the answers. Whether the board had to be accepted is asked
        // in well_formed_first_line.
        const json j = parse(line);
        if (!j.is_object() || !j.contains("board_arrangement") || !j["board_arrangement"].is_array()) return 0;
        return static_cast<int>(j["board_arrangement"].size());
    }

    // A first line the host must take: a board of integers with a square
    // number of points up to 361, an integer target, an integer side to move
    // when there is one.
    static bool well_formed_first_line(const std::string& line) {
        // Says yes only where a refusal would surely be wrong. A line over the bound or with an
        // odd colour code gives false, as does an empty board, whose side is 0.
        if (line.size() > kLineBound) return false;
        const json j = parse(line);
        if (!j.is_object() || !j.contains("board_arrangement") || !int_array(j["board_arrangement"]) ||
            !j.contains("target_stone") || !is_int(j["target_stone"]))
            return false;
        if (j.contains("player_on_move") && !is_int(j["player_on_move"])) return false;
        const std::size_t cells = j["board_arrangement"].size();
        return cells <= 361 && side_of(cells) > 0 && !odd_colour_code(line);
    }

    // Whether an answer carries the boards (a target stone is on the board).
    bool check_answer(const json& j, int N) {
        if (!(j["result"] == "success" || j["result"] == "failure")) form("\"result\"", j);
        if (!j.contains("target") || !j["target"].is_boolean()) form("\"target\"", j);
        const auto keys = keys_of(j);
        const bool success = j["result"] == "success";
        const std::set<std::string> bare = {"result", "target"};
        const std::set<std::string> boards = {"board_marks", "extracted_board", "result", "target"};
        const std::set<std::string> full = {"board_marks", "extracted_board", "mstt", "result", "target"};
        // A success must have all five keys. A failure may be bare, when there is no target stone,
        // or carry the two boards, but it may not have "mstt".
        if (success ? keys != full : keys != bare && keys != boards) {
            form("answer keys " + keys_text(j), j);
            // The form is broken, but the caller still needs to know whether the run should go on
            // after this answer, and the marks are the best sign of that.
            return keys.count("board_marks") > 0;
        }
        if (keys == bare) return false;
        // Checks one list for its length and the range of every entry. A wrong type or length
        // leaves the loop an empty list to walk, so no entry is read as a number without being
        // one, and a list gives at most one fault.
        auto values_in = [&](const char* key, std::size_t size, int lo, int hi) {
            const json& a = j[key];
            bool ok = int_array(a) && a.size() == size;
            for (const json& x : ok ? a : json::array())
                ok = ok && x.get<long long>() >= lo && x.get<long long>() <= hi;
            if (!ok) form(std::string("\"") + key + "\"", j);
        };
        values_in("board_marks", static_cast<std::size_t>(N), 0, 3);
        values_in("extracted_board", static_cast<std::size_t>(N), 0, 2);
        if (success) values_in("mstt", kReplyTableSize, -1, 255);
        return true;
    }

    void run() {
        v.mode = "extract";
        const std::vector<std::string> in = lines_of(r.in);
        const int N = in.empty() ? 0 : first_line_points(in[0]);
        const std::vector<std::string> out = lines_of(r.out);
        std::vector<bool> with_boards;
        // The flag as it should stand before the next answer. If an edit sets it true, that answer
        // must say true; an edit with false clears it. An answer that says true sets it again
        // below, even when no edit asked for it.
        bool sticky = false, protocol = true;
        for (std::size_t i = 0; i < out.size(); ++i) {
            const json j = parse(out[i]);
            if (j.is_discarded() || !j.is_object() || !j.contains("result") || !j["result"].is_string()) {
                add(v, fault_kind::not_protocol, cut(out[i]));
                protocol = false;
                continue;
            }
            v.lines.push_back(j);
            with_boards.push_back(check_answer(j, N));
            // The target flag an edit sets, or an analysis turns on, holds
            // until an edit clears it.
            if (i >= 1 && i < in.size()) {
                const json e = parse(in[i]);
                if (e.is_object() && e.contains("target_flag") && e["target_flag"].is_boolean())
                    sticky = e["target_flag"].get<bool>();
                if (sticky && j["target"] == false)
                    add(v, fault_kind::wrong_echo, "\"target\" false after the flag was set: " + cut(j.dump()));
            }
            if (j["target"] == true) sticky = true;
        }
        // A counts the readable answers and E the edits, which are all lines but the first.
        // with_boards and v.lines grow together, one entry for each of these answers.
        const std::size_t A = with_boards.size(), E = in.empty() ? 0 : in.size() - 1;
        judge_odd_colour_code(r, in, out.size(), v);
        if (ended(r) && r.status == 0 && A == 0) add(v, fault_kind::no_end_line, "exit 0 without an answer");
        if (ended(r) && r.status == 1 && r.err.empty()) add(v, fault_kind::silent_exit, "exit 1 without a message");
        if (ended(r) && r.status == 1 && !in.empty() && well_formed_first_line(in[0]) && A == 0)
            add(v, fault_kind::rejected_valid,
                "first line refused: " + cut(lines_of(r.err).empty() ? "" : lines_of(r.err)[0]));
        // One answer per line; an edit's answer without a target stone ends the run.
        if (protocol && A > 0) {
            // Leaves out the first answer, which may lack a target stone without ending the run,
            // and the last, which may be the one that ended it. Any bare answer between them
            // should have been the last.
            for (std::size_t i = 1; i + 1 < A; ++i)
                if (!with_boards[i]) add(v, fault_kind::lost_reply, "answers went on after one without a target stone");
            if (A > 1 + E)
                add(v, fault_kind::lost_reply, std::to_string(A) + " answers to " + std::to_string(E + 1) + " lines");
            // Fewer answers than lines are right only if the last edit's answer was bare. With
            // three edits and three answers, a bare last one is accepted and one with boards is a
            // fault. A single answer is a fault too when edits followed.
            if (ended(r) && r.status == 0 && A < 1 + E && (A < 2 || with_boards[A - 1]))
                add(v, fault_kind::lost_reply, std::to_string(A) + " answers to " + std::to_string(E + 1) + " lines");
        }
        if (A == 0) v.outcome = in.empty() ? "no input" : "input error";
        else {
            const json& first = v.lines.front();
            v.outcome = first["result"] == "success" ? "accepted" : with_boards[0] ? "refused" : "no target";
            if (A > 1) v.outcome += ", edits answered";
        }
    }
};

// ---------------------------------------------------------------- score

// A cell as the host reads it: numbers truncated, booleans 0 or 1; -1 for
// anything else.
long long cell_value(const json& v) {
    // Unsigned values above 1000 are cut to 1000 before the conversion, since a very large one
    // would turn negative as a signed number. For the replay below, a value other than 1 and 2
    // just places no stone.
    if (v.is_number_integer())
        return v.is_number_unsigned() && v.get<unsigned long long>() > 1000 ? 1000 : v.get<long long>();
    // The range is tested before the cast, as converting a double outside the integer's range is
    // undefined. So 2.7 gives 2 and 0.4 gives 0, while -0.5 and 3.0 give -1; a NaN fails both
    // comparisons and gives -1 as well.
    if (v.is_number_float())
        return v.get<double>() >= 0 && v.get<double>() < 3 ? static_cast<long long>(v.get<double>()) : -1;
    if (v.is_boolean()) return v.get<bool>() ? 1 : 0;
    return -1;
}

void judge_score(const child_result& r, verdict& v) {
    v.mode = "score";
    const std::vector<std::string> in = lines_of(r.in);
    json req = in.empty() ? json(json::value_t::discarded) : parse(in[0]);
    const bool board = req.is_object() && req.contains("board_arrangement") && req["board_arrangement"].is_array();
    // 0 when there is no board or its size is no square. A side of 5 or more proves that there is
    // an input line with a list, and the next condition can therefore read the list and in[0]
    // behind that test.
    const int n = board ? side_of(req["board_arrangement"].size()) : 0;
    // A board of integers on a side of 5 to 19, on a line within the bound,
    // is scored, never refused.
    const bool valid = n >= 5 && n <= 19 && int_array(req["board_arrangement"]) && in[0].size() <= kLineBound &&
                       !odd_colour_code(in[0]);
    const std::vector<std::string> out = lines_of(r.out);
    for (const std::string& line : out) {
        const json j = parse(line);
        if (j.is_discarded() || !j.is_object() || !j.contains("result") || !j["result"].is_string()) {
            add(v, fault_kind::not_protocol, cut(line));
            continue;
        }
        v.lines.push_back(j);
        const auto keys = keys_of(j);
        // A failure is an accepted answer even to a valid board and only its form is checked:
        // "result" and nothing else.
        if (j["result"] == "failure") {
            if (keys != std::set<std::string>{"result"}) add(v, fault_kind::wrong_form, "failure keys " + keys_text(j));
            continue;
        }
        if (j["result"] != "success" || keys != std::set<std::string>{"board", "result"} || !j["board"].is_array()) {
            add(v, fault_kind::wrong_form, "answer " + cut(j.dump()));
            continue;
        }
        const json& b = j["board"];
        // Needed before the points are compared, because the loops below index the answer and the
        // request by n * n.
        if (n < 5 || n > 19 || b.size() != static_cast<std::size_t>(n * n)) {
            add(v, fault_kind::wrong_form, "\"board\" of " + std::to_string(b.size()) + " entries");
            continue;
        }
        // The scorer replays the stones in point order: a stone without a
        // liberty is refused, one that takes the last liberty captures.
        whole_board played{n, std::vector<int>(static_cast<std::size_t>(n * n), 0)};
        // The order from 0 upwards is part of the result: which stones are captured depends on
        // what was placed before. The answer is compared with this replayed board, so a stone
        // captured here is expected as an empty point in it.
        for (int p = 0; p < n * n; ++p) {
            const long long cell = cell_value(req["board_arrangement"][p]);
            if (cell == 1 || cell == 2) play_stone(played, p, static_cast<int>(cell));
        }
        for (int p = 0; p < n * n; ++p) {
            const int cell = played.cells[p];
            const std::string allowed = cell == 1 ? "12.B" : cell == 2 ? "12.W" : "120";
            // The length is tested because only the first character is looked up: "1x" would pass
            // otherwise. For a cell of colour 1 the answer may be one of "12.B", for colour 2 one
            // of "12.W", and for an empty one "1", "2" or "0".
            const bool ok = b[p].is_string() && b[p].get<std::string>().size() == 1 &&
                            allowed.find(b[p].get<std::string>()[0]) != std::string::npos;
            if (!ok) {
                add(v, fault_kind::wrong_form,
                    "point " + std::to_string(p) + " (cell " + std::to_string(cell) + ") scored " + b[p].dump());
                // One wrong point is reported for each answer, since a shifted board would
                // otherwise fill the report with hundreds of entries.
                break;
            }
        }
    }
    if (out.size() > 1) add(v, fault_kind::wrong_form, std::to_string(out.size()) + " answer lines");
    judge_odd_colour_code(r, in, out.size(), v);
    if (ended(r) && r.status == 0 && out.empty()) add(v, fault_kind::no_end_line, "exit 0 without an answer");
    if (ended(r) && r.status == 1 && r.err.empty()) add(v, fault_kind::silent_exit, "exit 1 without a message");
    if (ended(r) && r.status == 1 && valid)
        add(v, fault_kind::rejected_valid, "board refused: " + cut(lines_of(r.err).empty() ? "" : lines_of(r.err)[0]));
    if (v.lines.empty()) v.outcome = in.empty() ? "no input" : "input error";
    else v.outcome = v.lines[0]["result"] == "success" ? "scored" : "unfinished";
}

}  // namespace

// The names stand in the order of the fault_kind enumeration, whose number is the index. A new
// kind needs its name at the same place: a missing one would leave a null pointer at the end of
// the table, and an inserted one would shift the names after it.
const char* fault_name(fault_kind k) {
    static const char* const kNames[kFaultKinds] = {"crash",
                                                    "sanitizer report",
                                                    "hang",
                                                    "exit status",
                                                    "exit 0 without an answer",
                                                    "exit 1 without a message",
                                                    "line outside the protocol",
                                                    "well-formed input refused",
                                                    "internal error (24) on a sound request",
                                                    "memo full (9) at 16 MiB or more",
                                                    "winning move outside the region, on a stone or masked",
                                                    "unsorted move list",
                                                    "pass not last",
                                                    "abort passed over by a poll",
                                                    "wrong echo of the target flag",
                                                    "wrong answer form",
                                                    "lines and answers do not match",
                                                    "command-line outcome",
                                                    "staged, core and reference disagree"};
    const int i = static_cast<int>(k);
    return i >= 0 && i < kFaultKinds ? kNames[i] : "?";
}

// Predicts from the arguments alone what the program should do, for judge_run to hold against what
// it did. It reads all the words before deciding, so a later --help outweighs an earlier error.
// Words that do not begin with a dash have no effect, and a repeated mode replaces the earlier
// one.
command_outcome model_command_line(const std::vector<std::string>& args) {
    struct option {
        const char* name;
        char letter;
        bool value;
    };
    static const option kOptions[] = {
        {"version", 'v', false}, {"compiled", 0, false}, {"mode", 0, true}, {"help", '?', false}};
    auto find = [](const std::string& name) -> const option* {
        for (const option& o : kOptions)
            if (name == o.name) return &o;
        return nullptr;
    };
    command_outcome c;
    bool error = false, help = false;
    std::string mode;
    // An option that needs a value is an error when used as a flag. `return void(...)` sets the
    // error and leaves in one statement.
    auto set_flag = [&](const std::string& name) {
        const option* o = find(name);
        if (!o || o->value) return void(error = true);
        if (name == "help") help = true;
        if (name == "version") c.version = true;
        if (name == "compiled") c.compiled = true;
    };
    // "mode" is the one option in the table that takes a value, so the three modes are the only
    // values accepted. An error does not clear a mode set earlier, but it wins over it in the
    // final choice.
    auto set_value = [&](const std::string& name, const std::string& value) {
        const option* o = find(name);
        if (!o || !o->value || !(value == "extract" || value == "solve" || value == "score")) return void(error = true);
        mode = value;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& w = args[i];
        if (w.rfind("--", 0) == 0) {
            // The search starts behind the two dashes. In "--mode=solve" the sign is at 6, which
            // gives the name "mode" and the value "solve". With "--version=1" the flag is given a
            // value, and set_value makes that an error.
            const std::size_t eq = w.find('=', 2);
            if (eq != std::string::npos) {
                set_value(w.substr(2, eq - 2), w.substr(eq + 1));
                continue;
            }
            // The word after an option with a value is taken whatever it looks like. In "--mode
            // --help" the second word becomes the value, which is no mode, so the outcome is an
            // error and not the usage.
            const option* o = find(w.substr(2));
            if (!o) error = true;
            else if (!o->value) set_flag(o->name);
            else if (i + 1 >= args.size()) error = true;
            else set_value(o->name, args[++i]);
        } else if (w.rfind("-", 0) == 0) {
            // Letters can be joined, as in "-v?", and an unknown one is noted without stopping the
            // rest, so the help in "-x?" is still seen. A single "-" has no letters and does
            // nothing.
            for (std::size_t k = 1; k < w.size(); ++k) {
                const option* o = nullptr;
                for (const option& x : kOptions)
                    if (x.letter && x.letter == w[k]) o = &x;
                if (!o) {
                    error = true;
                    continue;
                }
                // Only the last letter of a group could take the next word as its value; one
                // before it is treated as a flag.
                if (k + 1 < w.size()) set_flag(o->name);
                else if (o->value && i + 1 < args.size()) set_value(o->name, args[++i]);
                else set_flag(o->name);
            }
        }
    }
    // The order is the precedence: help before errors, errors before a mode, and a mode before the
    // notices. "--version --mode solve" therefore runs the mode.
    if (help) c.what = command_outcome::help;
    else if (error) c.what = command_outcome::error;
    else if (!mode.empty()) c.what = command_outcome::run_mode, c.mode = mode;
    else if (c.version || c.compiled) c.what = command_outcome::notices;
    else c.what = command_outcome::no_mode;
    return c;
}

// Reads the request step by step and returns at the first thing that makes it unsound, with
// `sound` set at the very end. The flag, the detail, the side and the region's size are read
// before the first such return, so the echo check and the figures also work for many unsound
// requests. The fields behind the return keep whatever was reached.
solve_view view_solve_request(const std::string& line, bool extract_codes) {
    solve_view q;
    const json j = parse(line);
    q.object = j.is_object();
    if (!q.object) return q;
    if (j.contains("target_flag") && j["target_flag"].is_boolean()) {
        q.flag_known = true;
        q.flag = j["target_flag"].get<bool>();
    }
    if (j.contains("detail") && j["detail"].is_string()) q.detail = j["detail"].get<std::string>();
    if (j.contains("board_arrangement") && j["board_arrangement"].is_array())
        q.n = side_of(j["board_arrangement"].size());
    // The list may be longer than the board has points, and only the first n * n entries belong to
    // it. Counted are the codes that are not negative and not of kind 4 or 5, so the figure is
    // there even when the codes later prove unsound.
    if (q.n > 0 && int_array(field(j, "mstt")) && j["mstt"].size() >= static_cast<std::size_t>(q.n * q.n))
        for (int p = 0; p < q.n * q.n; ++p) {
            const long long code = j["mstt"][p].get<long long>();
            q.region_points += code >= 0 && (code & 7) != 4 && (code & 7) != 5;
        }
    // Gives back a copy of what has been read so far together with the reason, so each test below
    // can end the function in one line.
    auto unsound = [&](const char* why) {
        q.why_unsound = why;
        return q;
    };
    // A line within the bound; keys with exactly the types they need.
    if (line.size() > kLineBound) return unsound("line longer than the bound");
    if (!int_array(field(j, "board_arrangement")) || q.n < 1 || q.n > 19) return unsound("board");
    const int nn = q.n * q.n;
    // The entries can be read as integers because int_array was tested just before. They are
    // stored one by one, and an unsound board may leave a shorter list than n * n behind.
    for (const json& c : j["board_arrangement"]) {
        const long long v = c.get<long long>();
        if (v < 0 || v > 2) return unsound("board value");
        q.board.push_back(static_cast<int>(v));
    }
    if (!is_int(field(j, "target_stone")) || j["target_stone"].get<long long>() < 0 ||
        j["target_stone"].get<long long>() >= nn)
        return unsound("target");
    q.target = static_cast<int>(j["target_stone"].get<long long>());
    // The target and the player are what the check of "hantei" compares later, so a target without
    // a stone has to be refused here.
    if (q.board[q.target] == 0) return unsound("target on an empty point");
    if (!is_int(field(j, "player_on_move")) ||
        (j["player_on_move"].get<long long>() != 1 && j["player_on_move"].get<long long>() != 2))
        return unsound("player");
    q.player = static_cast<int>(j["player_on_move"].get<long long>());
    if (!(q.detail == "detail" || q.detail == "normal" || q.detail == "speed")) return unsound("detail");
    if (j.contains("memory")) {
        if (!is_int(j["memory"])) return unsound("memory");
        // Unsigned values are taken as signed 64-bit integers.
        const long long m = j["memory"].is_number_unsigned()
                                ? static_cast<long long>(j["memory"].get<unsigned long long>())
                                : j["memory"].get<long long>();
        // Zero and negative values stand for 100000000. The signed reading matters for huge ones:
        // 18446744073709551615 becomes -1 and so gives 100000000 as well.
        q.memory = m > 0 ? m : 100000000;
    }
    if (!is_int(field(j, "yosekou")) || j["yosekou"].get<long long>() < 0 || j["yosekou"].get<long long>() > 3)
        return unsound("yosekou");
    for (const char* key : {"sekiiki", "tlchka", "tlchkb", "tlchkc", "tlchkp", "tlchkq", "target_flag"})
        if (!j.contains(key) || !j[key].is_boolean()) return unsound("a switch");
    for (const char* key : {"sg", "mask"}) {
        // "mask" may be left out, while a missing "sg" is unsound. Both hold up to 64 entries with
        // different limits: on a 9 by 9 board "sg" goes from 0 to 80 and "mask" from 0 to 162.
        if (std::string(key) == "mask" && !j.contains(key)) continue;
        if (!int_array(field(j, key)) || j[key].size() > 64) return unsound("a list");
        for (const json& p : j[key]) {
            const long long v = p.get<long long>();
            if (v < 0 || v > (std::string(key) == "sg" ? nn - 1 : 2 * nn)) return unsound("a list entry");
            if (std::string(key) == "mask") q.mask.push_back(static_cast<int>(v));
        }
    }
    // The codes as the region finder writes them, agreeing with the stones:
    // the target's colour on kind 1, the other colour on kind 2, an empty
    // point on kind 0; stop marks (3, 6), frame points (4, 5) and points
    // outside (-1) on anything. Edge-zone classes (1 to 9, on kinds 0 to 2)
    // are taken only from an extract answer: made up, they may describe zones
    // no board has.
    if (!int_array(field(j, "mstt")) || j["mstt"].size() < static_cast<std::size_t>(nn)) return unsound("mstt");
    const int own = q.board[q.target];
    for (int p = 0; p < nn; ++p) {
        const long long code = j["mstt"][p].get<long long>();
        // Clamped so that the cast to int cannot change the value's meaning. A huge code becomes
        // 1048576 and still fails the class test below, and anything under -1 becomes -2, which
        // stays negative.
        q.codes.push_back(static_cast<int>(std::clamp<long long>(code, -2, 1 << 20)));
        if (code == -1) continue;
        // Bit 8 must be clear, kind 7 does not exist and the class goes up to 9. So 33 is well
        // formed with class 2 and kind 1, 25 is not because it contains the bit 8, and the highest
        // code that can pass all the tests is 146, class 9 with kind 2.
        if (code < 0 || (code & 8) || (code & 7) == 7 || (code >> 4) > 9) return unsound("point code");
        const int kind = static_cast<int>(code & 7), cls = static_cast<int>(code >> 4), cell = q.board[p];
        if (cls != 0 && (kind > 2 || !extract_codes)) return unsound("edge-zone class");
        if (kind == 0 && cell != 0) return unsound("a stone coded empty");
        if (kind == 1 && cell != own) return unsound("kind 1 not the target's colour");
        // The two colours are 1 and 2, so 3 - own is the other one.
        if (kind == 2 && cell != 3 - own) return unsound("kind 2 not the other colour");
    }
    // The loop accepts a stone coded as a stop mark, as frame or as outside, whatever its colour.
    // The target needs this test of its own, since it must be inside the region with kind 1.
    if ((q.codes[q.target] & 7) != 1 || q.codes[q.target] < 0) return unsound("target code");
    q.sound = true;
    return q;
}

// A missing key, a value of another type and a value that is no object all give the empty text, so
// callers can compare with a word without testing the line first.
std::string text_field(const json& j, const char* key) {
    if (!j.is_object()) return "";
    const auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : "";
}

// Used in two places: by solve_judge on the finished output, and by run_one, which passes it to
// run_plan. A line must have a "target", or a reply saying "success" would be taken for the end.
bool is_solve_end_line(const std::string& line) {
    const json j = parse(line);
    if (!j.is_object() || !j.contains("target") || !j.contains("result") || !j["result"].is_string()) return false;
    const std::string result = j["result"].get<std::string>();
    return result == "success" || result == "failure" || result == "aborted";
}

// The ending is judged first, for every run and before the mode is known. The model of the command
// line then chooses one of the mode judges, or the checks for runs that reach no mode. All of them
// write into the one verdict, so its faults stand in the order they were found.
verdict judge_run(const std::vector<std::string>& args, const child_result& r, const judge_limits& lim,
                  bool extract_codes) {
    verdict v;
    judge_ending(r, v);
    const command_outcome c = model_command_line(args);
    if (c.what == command_outcome::run_mode) {
        if (r.in.empty() && ended(r) && (r.status != 1 || r.err.find("input required") == std::string::npos))
            add(v, fault_kind::command_line, "no input: exit " + std::to_string(r.status) + " " + cut(r.err));
        if (c.mode == "solve") solve_judge{r, lim, v, extract_codes, {}}.run();
        if (c.mode == "extract") extract_judge{r, v}.run();
        if (c.mode == "score") judge_score(r, v);
        return v;
    }
    // No mode runs: the usage, an error, the notices, or "mode should be specified".
    v.mode = "command line";
    // Indexed by the enumeration in command_outcome, so the order must follow it. The empty entry
    // belongs to run_mode, which has returned above.
    static const char* const kWhat[] = {"help", "option error", "", "notices", "no mode"};
    v.outcome = kWhat[c.what];
    // A crash or a hang has its fault already, and its output says nothing about the command line.
    if (!ended(r)) return v;
    // Help and the notices end with 0, an error and a missing mode with 1.
    const int want = c.what == command_outcome::help || c.what == command_outcome::notices ? 0 : 1;
    // The first thing that does not fit is kept and the others are not looked at, so a run gives
    // at most one fault here. Whatever the outcome, standard output must stay empty, as these
    // texts belong on the error output. rfind with position 0 asks whether the text begins with
    // the words, while find accepts them anywhere, after an error message for example.
    std::string wrong;
    if (r.status != want) wrong = "exit " + std::to_string(r.status) + ", not " + std::to_string(want);
    else if (!r.out.empty()) wrong = "writes to standard output";
    else if (c.what == command_outcome::help && r.err.rfind("usage: ", 0) != 0) wrong = "no usage text";
    else if (c.what == command_outcome::error && r.err.find("usage: ") == std::string::npos) wrong = "no usage text";
    else if (c.what == command_outcome::no_mode && r.err.rfind("error: mode should be specified\n", 0) != 0)
        wrong = "no \"mode should be specified\"";
    else if (c.version && c.what == command_outcome::notices && r.err.find("0.0.0\n") == std::string::npos)
        wrong = "no version";
    else if (c.compiled && c.what == command_outcome::notices && r.err.rfind("compiled at: ", 0) != 0)
        wrong = "no build date";
    if (!wrong.empty()) add(v, fault_kind::command_line, v.outcome + ": " + wrong);
    return v;
}

}  // namespace vakfuzz
