// The grids of numbers that `idata` loads for the built-ins that sample them.
#pragma once

#include "core/owners.h"

#include <array>
#include <span>
#include <string>

namespace halcyra {

struct Library_Struct {
    std::array<std::size_t, 3> sizes{};
    Tracked_Vector<float, "idata"> data; ///< x runs fastest, then y; as many values as the file had
    float filler = 0;                    ///< the value of all the cells that a short file leaves

    bool is_empty() const { return sizes[0] == 0 || sizes[1] == 0 || sizes[2] == 0; }

    float at(std::size_t i, std::size_t j, std::size_t k) const
    {
        const std::size_t index = i + sizes[0] * (j + sizes[1] * k);
        return index < data.size() ? data[index] : filler;
    }
};

/// Loads a file that has no header. The parameters are its three sizes and its format: 0 text, 1 unsigned bytes, 2 and
/// 3 signed integers of 16 and 32 bits, 4 floats; the least significant byte comes first.
Library_Struct Init_Lib(const std::string& file_name, std::span<const double> parameters);

} // namespace halcyra
