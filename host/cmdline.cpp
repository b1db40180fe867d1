// Command-line parsing: long and short options, values, checks and usage text.
#include "host/cmdline.h"

#include <algorithm>
#include <sstream>

namespace vak {

// Matches command-line words against a table of options and keeps each result in the option's
// entry. Options have to be added before parsing, since Parse looks names up in that table. Parse
// splits words into names and values and hands them to the two set overloads, which either update
// the entry or append to errors_. Problems are collected rather than thrown, and parsing goes on
// after a bad word; Exist, Get and Error read the outcome afterwards.
CCmdLine::CCmdLine(std::span<const COption> table) {
    for (const COption& o : table) Add(o);
}

void CCmdLine::Add(const COption& option) {
    entry e;
    e.option = option;
    e.value = option.default_value;
    entries_.push_back(std::move(e));
}

CCmdLine::entry* CCmdLine::find(const std::string& name) {
    for (entry& e : entries_)
        if (e.option.name == name) return &e;
    return nullptr;
}

const CCmdLine::entry* CCmdLine::find(const std::string& name) const {
    for (const entry& e : entries_)
        if (e.option.name == name) return &e;
    return nullptr;
}

void CCmdLine::set(const std::string& name) {
    entry* e = find(name);
    if (!e) {
        errors_.push_back("undefined option: --" + name);
    } else if (e->option.takes_value) {
        errors_.push_back("option needs value: --" + name);
    } else {
        e->given = true;
    }
}

void CCmdLine::set(const std::string& name, const std::string& value) {
    entry* e = find(name);
    if (!e) {
        errors_.push_back("undefined option: --" + name);
        return;
    }
    // An empty allowed list accepts any value. A flag written as --name=value is refused here too,
    // and a refused value leaves the earlier one in place.
    const auto& allowed = e->option.allowed;
    const bool ok =
        e->option.takes_value && (allowed.empty() || std::find(allowed.begin(), allowed.end(), value) != allowed.end());
    if (!ok) {
        errors_.push_back("option value is invalid: --" + name + "=" + value);
        return;
    }
    e->given = true;
    e->value = value;
}

bool CCmdLine::Parse(int argc, const char* const argv[]) {
    // A repeated call starts with empty error and rest lists, but the entries and program_ keep
    // what earlier calls stored.
    errors_.clear();
    rest_.clear();
    if (argc > 0 && program_.empty()) program_ = argv[0];

    // Short letters; a letter declared twice is an error of the table.
    std::map<char, std::string> letters;
    for (const entry& e : entries_) {
        const char c = e.option.short_name;
        if (!c) continue;
        if (letters.count(c)) {
            errors_.push_back(std::string("short option '") + c + "' is ambiguous");
            return false;
        }
        letters[c] = e.option.name;
    }

    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        if (word.starts_with("--")) {
            // The first equals sign splits the word, so --a=b=c sets a to b=c, and --a= passes an
            // empty value.
            const std::size_t eq = word.find('=', 2);
            if (eq != std::string::npos) {
                set(word.substr(2, eq - 2), word.substr(eq + 1));
                continue;
            }
            const std::string name = word.substr(2);
            // Without an equals sign, an option that takes a value consumes the next word, even
            // one that starts with a dash.
            const entry* e = find(name);
            if (!e) {
                errors_.push_back("undefined option: --" + name);
            } else if (!e->option.takes_value) {
                set(name);
            } else if (i + 1 >= argc) {
                errors_.push_back("option needs value: --" + name);
            } else {
                set(name, argv[++i]);
            }
        } else if (word.starts_with("-")) {
            if (word.size() == 1) continue;
            // Every letter but the last is a flag; the last may take the next word.
            for (std::size_t j = 1; j < word.size(); ++j) {
                const auto it = letters.find(word[j]);
                if (it == letters.end()) {
                    errors_.push_back(std::string("undefined short option: -") + word[j]);
                    continue;
                }
                // In -abc x, a and b go through the flag overload, which reports an error if
                // either needs a value; only c can take x.
                if (j + 1 < word.size()) {
                    set(it->second);
                    continue;
                }
                // Not null, because letters holds only names copied from entries_.
                const entry* e = find(it->second);
                if (e->option.takes_value && i + 1 < argc) {
                    set(it->second, argv[++i]);
                } else {
                    set(it->second);
                }
            }
        } else {
            rest_.push_back(word);
        }
    }
    return errors_.empty();
}

int CCmdLine::ParseCheck(int argc, const char* const argv[], std::ostream& err) {
    // The check keeps a second call from adding help again, which would declare its letter twice
    // and make Parse fail.
    if (!find("help")) Add({"help", '?', "print this message", false, "", {}});
    const bool ok = Parse(argc, argv);
    // Tested before the parse result, so a help request prints the usage and returns 0 even when
    // other words were wrong.
    if (Exist("help")) {
        err << Usage() << std::flush;
        return 0;
    }
    if (!ok) {
        err << Error() << '\n' << Usage() << std::flush;
        return 1;
    }
    return -1;
}

bool CCmdLine::Exist(const std::string& name) const {
    const entry* e = find(name);
    return e && e->given;
}

const std::string& CCmdLine::Get(const std::string& name) const {
    // Static because a reference to it is returned and must outlive the call.
    static const std::string none;
    const entry* e = find(name);
    return e ? e->value : none;
}

std::string CCmdLine::Error() const { return errors_.empty() ? std::string() : errors_.front(); }

std::string CCmdLine::Usage() const {
    std::ostringstream os;
    os << "usage: " << program_ << " [options] ... \n";
    os << "options:\n";
    std::size_t width = 0;
    for (const entry& e : entries_) width = std::max(width, e.option.name.size());
    for (const entry& e : entries_) {
        const COption& o = e.option;
        if (o.short_name) {
            os << "  -" << o.short_name << ", ";
        } else {
            os << "      ";
        }
        // The padding lines up the descriptions: with a longest name of 10 characters, help gets
        // 10 + 4 - 4 = 10 spaces and the longest name gets 4.
        os << "--" << o.name << std::string(width + 4 - o.name.size(), ' ') << o.description;
        if (o.takes_value) os << " (string [=" << o.default_value << "])";
        os << '\n';
    }
    return os.str();
}

}  // namespace vak
