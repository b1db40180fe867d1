// Line reading, strict parsing and answer writing of the JSON-line protocol.
// Each input stream carries its read-ahead (kept lines, the characters of the
// lines not taken yet) in its own extension word, so it lives and dies with
// the stream.
#include "host/jsonline.h"

#include <algorithm>
#include <deque>
#include <stdexcept>
#include <streambuf>
#include <utility>

namespace vak {

namespace {

// Read-ahead of one input stream.
struct line_state {
    std::deque<std::string> kept;  // lines the poll passed over, for read_line
    std::string pending;           // characters read ahead, unread from head on
    std::size_t head = 0;          // start of the unread characters
    std::size_t clear = 0;         // pending[head, clear) holds no line feed
    bool ended = false;            // the stream has reported end of input
};

int state_index() {
    static const int index = std::ios_base::xalloc();
    return index;
}

void state_event(std::ios_base::event ev, std::ios_base& stream, int index) {
    void*& p = stream.pword(index);
    if (ev == std::ios_base::erase_event) {
        delete static_cast<line_state*>(p);
        p = nullptr;
    } else if (ev == std::ios_base::copyfmt_event) {
        // A copy of the format starts without read-ahead of its own.
        p = nullptr;
    }
}

line_state& state_of(std::istream& in) {
    const int index = state_index();
    void*& p = in.pword(index);
    if (!p) {
        p = new line_state;
        in.register_callback(state_event, index);
    }
    return *static_cast<line_state*>(p);
}

[[noreturn]] void line_too_long() {
    throw std::runtime_error("input error: line longer than " + std::to_string(kMaxLineBytes) + " bytes");
}

// Moves the next whole line out of the read-ahead; false when none is there.
// Raises when the unfinished line is already past the bound.
bool take_line(line_state& st, std::string& line) {
    const std::size_t lf = st.pending.find('\n', st.clear);
    if (lf == std::string::npos) {
        st.clear = st.pending.size();
        if (st.clear - st.head > kMaxLineBytes) line_too_long();
        return false;
    }
    line.assign(st.pending, st.head, lf - st.head);
    st.head = st.clear = lf + 1;
    return true;
}

// At end of input: what is left is the last line; false when nothing is.
bool take_rest(line_state& st, std::string& line) {
    if (st.head == st.pending.size()) return false;
    line.assign(st.pending, st.head, std::string::npos);
    st.pending.clear();
    st.head = st.clear = 0;
    return true;
}

// Appends up to avail characters from sb, never more than one past the bound
// of the unfinished line (which holds no line feed).
void take_in(line_state& st, std::streambuf& sb, std::streamsize avail) {
    st.pending.erase(0, st.head);
    st.clear -= st.head;
    st.head = 0;
    const std::size_t room = kMaxLineBytes + 1 - st.pending.size();
    const std::size_t want = std::min(static_cast<std::size_t>(avail), room);
    const std::size_t old = st.pending.size();
    st.pending.resize(old + want);
    const std::streamsize got = sb.sgetn(st.pending.data() + old, static_cast<std::streamsize>(want));
    st.pending.resize(old + static_cast<std::size_t>(std::max<std::streamsize>(got, 0)));
}

}  // namespace

bool read_line(std::istream& in, std::string& line) {
    line_state& st = state_of(in);
    if (!st.kept.empty()) {
        line = std::move(st.kept.front());
        st.kept.pop_front();
        return true;
    }
    std::streambuf* sb = in.rdbuf();
    while (!take_line(st, line)) {
        if (st.ended || !sb) return take_rest(st, line);
        const std::streamsize avail = sb->in_avail();
        if (avail > 0) {
            take_in(st, *sb, avail);
        } else if (sb->sgetc() == std::streambuf::traits_type::eof()) {
            // sgetc waits for a character or the end of input.
            st.ended = true;
        }
    }
    return true;
}

line_poll poll_line(std::istream& in, std::string& line) {
    line_state& st = state_of(in);
    std::streambuf* sb = in.rdbuf();
    while (!take_line(st, line)) {
        if (!st.ended && sb) {
            const std::streamsize avail = sb->in_avail();
            if (avail > 0) {
                take_in(st, *sb, avail);
                continue;
            }
            if (avail == 0) return line_poll::waiting;
            st.ended = true;
        }
        return take_rest(st, line) ? line_poll::line : line_poll::ended;
    }
    return line_poll::line;
}

bool partial_line(std::istream& in) {
    const line_state& st = state_of(in);
    return st.pending.size() > st.head;
}

void keep_line(std::istream& in, std::string line) { state_of(in).kept.push_back(std::move(line)); }

json parse_line(const std::string& line) {
    if (line.find('\0') != std::string::npos) throw std::runtime_error("input error: line holds a NUL byte");
    return json::parse(line);
}

void write_line(std::ostream& out, const json& value) { out << value.dump() << '\n' << std::flush; }

}  // namespace vak
