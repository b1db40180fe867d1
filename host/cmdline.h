// A small command-line parser: options declared in a table, long names with
// "--", one-letter short forms with "-", flags or options taking one value
// (optionally restricted to a list), a usage text, and a checking parse that
// handles "help" and reports the first error.
#pragma once

#include <cstddef>
#include <map>
#include <ostream>
#include <span>
#include <string>
#include <vector>

namespace vak {

// One declared option.
struct COption {
    std::string name;                  // long name, given as --name
    char short_name = '\0';            // given as -c; '\0' for none
    std::string description;           // text of its usage line
    bool takes_value = false;          // false: a flag
    std::string default_value;         // value when absent (options with a value)
    std::vector<std::string> allowed;  // permitted values; empty allows any
};

class CCmdLine {
public:
    // Declares the options of the table, in order.
    explicit CCmdLine(std::span<const COption> table);

    // Adds one option after the declared ones.
    void Add(const COption& option);
    // Parses the words; collects errors. True when there was none.
    bool Parse(int argc, const char* const argv[]);
    // Adds "help" (-?) unless declared, parses; writes the usage text to err and
    // returns 0 when "help" was given, the first error, a line end and the usage
    // text and 1 when the parse failed; -1 to go on.
    int ParseCheck(int argc, const char* const argv[], std::ostream& err);

    // Whether the option was given on the command line.
    bool Exist(const std::string& name) const;
    // The option's value (its default when absent).
    const std::string& Get(const std::string& name) const;
    // Usage text: first line, "options:", one line per option.
    std::string Usage() const;
    // The first error of the last parse, empty when none.
    std::string Error() const;
    // Words that are no options, in order.
    const std::vector<std::string>& Rest() const { return rest_; }

private:
    struct entry {
        COption option;
        bool given = false;
        std::string value;
    };

    entry* find(const std::string& name);
    const entry* find(const std::string& name) const;
    // A flag given.
    void set(const std::string& name);
    // An option given with a value.
    void set(const std::string& name, const std::string& value);

    std::vector<entry> entries_;
    std::string program_;
    std::vector<std::string> errors_;
    std::vector<std::string> rest_;
};

}  // namespace vak
