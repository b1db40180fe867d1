// Board symmetries for tests.
#include "tests/support/symmetry.h"

#include <utility>

namespace vaktest {

// Maps points, whole boards and move sets through the symmetry coded in the low three bits of k.
// The board and move versions send each point through sym_point, so they share its order of steps.
int sym_point(int p, int n, int k) {
    int r = p / n, c = p % n;
    // Must precede the mirrors: with n 3 and k 5, point 1 goes to 5, but mirroring first would
    // give 3.
    if (k & 4) std::swap(r, c);
    if (k & 1) c = n - 1 - c;
    if (k & 2) r = n - 1 - r;
    return r * n + c;
}

std::vector<std::string> sym_rows(const std::vector<std::string>& rows, int k) {
    const int n = static_cast<int>(rows.size());
    std::vector<std::string> out(rows.size(), std::string(rows.size(), '#'));
    for (int p = 0; p < n * n; ++p) {
        const int q = sym_point(p, n, k);
        // A row shorter than the board reads as '#' past its end.
        out[q / n][q % n] = p % n < static_cast<int>(rows[p / n].size()) ? rows[p / n][p % n] : '#';
    }
    return out;
}

std::set<int> sym_moves(const std::set<int>& moves, int n, int k) {
    std::set<int> out;
    // The pass, like anything else off the board, is kept unchanged.
    for (const int p : moves) out.insert(p >= 0 && p < n * n ? sym_point(p, n, k) : p);
    return out;
}

int sym_inverse(int k) {
    // Only the two quarter turns are not their own inverse.
    static const int kInverse[8] = {0, 1, 2, 3, 4, 6, 5, 7};
    // For n 3, symmetry 5 takes point 1 to 5 and symmetry 6 takes it back to 1.
    return kInverse[k & 7];
}

const char* sym_name(int k) {
    static const char* const kNames[8] = {"identity",  "mirror columns", "mirror rows",       "half turn",
                                          "transpose", "quarter turn",   "quarter turn back", "anti-transpose"};
    return kNames[k & 7];
}

}  // namespace vaktest
