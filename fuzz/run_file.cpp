// Run files: a header, a JSON description, the raw bytes of the input.
#include "fuzz/run_file.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace vakfuzz {

namespace {

// Stores a planned run on disk and rebuilds it. Saving puts the size of each piece in the JSON and
// the bytes after it; loading walks those sizes in the same order to cut the bytes back into
// pieces. Both sides share this constant, so changing it makes earlier files load as raw input.
const std::string kHeader = "vak-fuzz-run 1\n";

}  // namespace

void save_run(const std::filesystem::path& file, const planned_run& run) {
    nlohmann::json pieces = nlohmann::json::array();
    for (const input_piece& p : run.pieces)
        pieces.push_back({{"at", p.at},
                          {"while_searching", p.while_searching},
                          {"continues", p.continues},
                          {"size", p.bytes.size()}});
    // dump() without an indent escapes line feeds inside strings, so the description stays on one
    // line, and load_run can take the next line feed as its end.
    const nlohmann::json head = {{"label", run.label},
                                 {"args", run.args},
                                 {"timeout", run.timeout},
                                 {"extract_codes", run.extract_codes},
                                 {"pieces", pieces}};
    // Binary mode keeps line feeds as they are, so the recorded sizes match the bytes on disk.
    std::ofstream out(file, std::ios::binary);
    out << kHeader << head.dump() << "\n" << run.input();
}

planned_run load_run(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + file.string());
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    planned_run run;
    if (text.rfind(kHeader, 0) != 0) {
        run.label = "solve: raw input";
        run.args = {"--mode", "solve"};
        run.pieces.push_back({0, text, false, false});
        run.timeout = 64;
        return run;
    }
    const std::size_t lf = text.find('\n', kHeader.size());
    if (lf == std::string::npos) throw std::runtime_error("no description in " + file.string());
    const nlohmann::json head = nlohmann::json::parse(text.substr(kHeader.size(), lf - kHeader.size()));
    run.label = head.at("label").get<std::string>();
    run.args = head.at("args").get<std::vector<std::string>>();
    run.timeout = head.at("timeout").get<double>();
    // Optional, unlike the fields read with at(), which throws when a key is absent.
    run.extract_codes = head.value("extract_codes", false);
    // With the description's line feed at offset 100 and sizes 5 and 3, the pieces start at 101
    // and 106.
    std::size_t at = lf + 1;
    for (const auto& p : head.at("pieces")) {
        const std::size_t size = p.at("size").get<std::size_t>();
        if (at + size > text.size()) throw std::runtime_error("input cut short in " + file.string());
        run.pieces.push_back({p.at("at").get<double>(), text.substr(at, size), p.at("while_searching").get<bool>(),
                              p.at("continues").get<bool>()});
        at += size;
    }
    return run;
}

}  // namespace vakfuzz
