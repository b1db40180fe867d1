// shapegen: writes the eye-shape tables `detptr`, `detbl0`, `detbl1`, `detbl2`
// as C++ source, every entry read out exhaustively by shape_reader.h (which
// documents the fields and values).
//
//   shapegen OUT.cpp          write the tables
//   shapegen --check FILE     regenerate and compare with FILE (exit 1 on a difference)
//   shapegen ... -j N         use N threads (default: the hardware count, at most 8)
#include "tsume/shapegen/shape_reader.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using shapegen::kShapeEntries;
using shapegen::Zone;

// All three tables, entry by entry, read on `threads` threads.
std::vector<std::uint32_t> read_tables(unsigned threads) {
    std::vector<std::uint32_t> out(3 * kShapeEntries);
    // Work items: (zone, w), one game per area class, the large ones first.
    std::vector<int> items;
    for (int w = 0; w < 256; ++w)
        for (int z = 0; z < 3; ++z) items.push_back(w * 3 + z);
    std::stable_sort(items.begin(), items.end(), [](int a, int b) {
        return std::popcount(static_cast<unsigned>(a / 3)) > std::popcount(static_cast<unsigned>(b / 3));
    });
    std::atomic<std::size_t> next{0};
    auto work = [&]() {
        for (;;) {
            const std::size_t i = next.fetch_add(1);
            if (i >= items.size()) return;
            const int w = items[i] / 3;
            const int z = items[i] % 3;
            const auto block = shapegen::shape_block(static_cast<Zone>(z), w);
            std::copy(block.begin(), block.end(), out.begin() + z * kShapeEntries + shapegen::block_start(w));
        }
    };
    std::vector<std::thread> pool;
    for (unsigned t = 1; t < threads; ++t) pool.emplace_back(work);
    work();
    for (auto& t : pool) t.join();
    return out;
}

// The tables as a C++ source file.
std::string source_text(const std::vector<std::uint32_t>& tables) {
    std::ostringstream s;
    s << "// Eye-shape tables, written by tsume/shapegen (shapegen); do not edit.\n"
         "// Fields, values and the reading behind every entry: tsume/shapegen/shape_reader.h.\n"
         "#include \"tsume/shape_tables.h\"\n\n"
         "namespace tsume {\n\n";
    s << "const std::int32_t detptr[256] = {";
    for (int w = 0; w < 256; ++w) s << (w % 12 == 0 ? "\n    " : " ") << shapegen::block_start(w) << ",";
    s << "\n};\n";
    static const char* const names[3] = {"detbl0", "detbl1", "detbl2"};
    char buf[16];
    for (int z = 0; z < 3; ++z) {
        s << "\nconst std::uint32_t " << names[z] << "[kShapeEntries] = {";
        for (int i = 0; i < kShapeEntries; ++i) {
            std::snprintf(buf, sizeof buf, "0x%08x,", tables[z * kShapeEntries + i]);
            s << (i % 6 == 0 ? "\n    " : " ") << buf;
        }
        s << "\n};\n";
    }
    s << "\n}  // namespace tsume\n";
    return s.str();
}

}  // namespace

int main(int argc, char** argv) {
    unsigned threads = std::min(8u, std::max(1u, std::thread::hardware_concurrency()));
    const char* out_path = nullptr;
    const char* check_path = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-j") == 0 && i + 1 < argc) {
            threads = static_cast<unsigned>(std::max(1, std::atoi(argv[++i])));
        } else if (std::strcmp(argv[i], "--check") == 0 && i + 1 < argc) {
            check_path = argv[++i];
        } else if (argv[i][0] != '-' && out_path == nullptr) {
            out_path = argv[i];
        } else {
            std::cerr << "usage: shapegen OUT.cpp | shapegen --check FILE [-j N]\n";
            return 2;
        }
    }
    if ((out_path == nullptr) == (check_path == nullptr)) {
        std::cerr << "usage: shapegen OUT.cpp | shapegen --check FILE [-j N]\n";
        return 2;
    }
    const std::string text = source_text(read_tables(threads));
    if (check_path != nullptr) {
        std::ifstream in(check_path, std::ios::binary);
        if (!in) {
            std::cerr << "shapegen: cannot read " << check_path << "\n";
            return 1;
        }
        std::ostringstream have;
        have << in.rdbuf();
        if (have.str() != text) {
            std::cerr << "shapegen: " << check_path << " differs from the regenerated tables\n";
            return 1;
        }
        std::cout << "shapegen: " << check_path << " matches\n";
        return 0;
    }
    std::ofstream out(out_path, std::ios::binary);
    out << text;
    if (!out) {
        std::cerr << "shapegen: cannot write " << out_path << "\n";
        return 1;
    }
    return 0;
}
