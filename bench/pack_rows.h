#pragma once
// Director's run-length packing, for the benchmarks' own bitmap data.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace mivo::bench {

// One row or plane: 0..127 then that many plus one literal bytes; -1..-127 then one
// byte repeated 2..128 times.
inline void PackRow(const std::uint8_t* row, std::size_t length, std::vector<std::uint8_t>& out) {
    std::size_t i = 0;
    while (i < length) {
        std::size_t run = 1;
        while (i + run < length && run < 128 && row[i + run] == row[i]) ++run;
        if (run >= 2) {
            out.push_back(static_cast<std::uint8_t>(1 - static_cast<int>(run)));
            out.push_back(row[i]);
            i += run;
            continue;
        }
        std::size_t literal = 1;
        while (i + literal < length && literal < 128 &&
               !(i + literal + 1 < length && row[i + literal] == row[i + literal + 1])) {
            ++literal;
        }
        out.push_back(static_cast<std::uint8_t>(literal - 1));
        out.insert(out.end(), row + i, row + i + literal);
        i += literal;
    }
}

}  // namespace mivo::bench
