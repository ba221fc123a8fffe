/*
 * Reads a headerless file of numbers into a grid. The parameters are checked first, giving the
 * sizes and a row of the format table, whose reader then delivers one value at a time. Reading
 * ends when the grid is full or a read fails, and a filler stands for the cells that are left.
 */
#include "functions/idata.h"

#include "core/byte_reader.h"
#include "core/messages.h"
#include "core/numbers.h"
#include "platform/host/files.h"

#include <bit>
#include <cstdint>
#include <optional>

namespace halcyra {
namespace {

constexpr std::size_t FORMAT_PARAMETER = 3;
constexpr double MAX_VALUES = std::numeric_limits<std::int32_t>::max();

// Text that is not a number ends the data just as the end of the file does.
std::optional<float> read_text(std::FILE& file)
{
    float value = 0;
    if (std::fscanf(&file, "%f", &value) != 1)
        return std::nullopt;
    return value;
}

/// A Stored number, which is as wide as the unsigned type Bits.
template <class Stored, class Bits>
std::optional<float> read_binary(std::FILE& file)
{
    std::array<std::uint8_t, sizeof(Bits)> bytes;
    if (std::fread(bytes.data(), bytes.size(), 1, &file) != 1)
        return std::nullopt;
    // The bytes are put together as an unsigned number and then reinterpreted, so the host's byte
    // order does not matter. As 16 bits, FF FE becomes 0xFEFF, which is -257.
    const auto bits = static_cast<Bits>(Byte_Reader(bytes, "").little_endian(bytes.size()));
    return static_cast<float>(std::bit_cast<Stored>(bits));
}

struct Format {
    std::optional<float> (*read)(std::FILE&);
    std::optional<float> beyond_the_end = std::nullopt; ///< without one, the last value repeats
};

// Indexed by the format number, so the order of the rows is part of the scene language.
constexpr Format FORMATS[] = {
    {read_text},
    {read_binary<std::uint8_t, std::uint8_t>, -1},
    {read_binary<std::int16_t, std::uint16_t>},
    {read_binary<std::int32_t, std::uint32_t>},
    {read_binary<float, std::uint32_t>},
};

const Format& format_of(double parameter)
{
    if (!Open_Range{-1, std::size(FORMATS)}.contains(parameter))
        Fatal_Error("The format of idata must be 0, 1, 2, 3 or 4.");
    return FORMATS[to_integer(parameter)];
}

std::array<std::size_t, 3> sizes_of(std::span<const double> parameters)
{
    std::array<std::size_t, 3> sizes;
    // Multiplied as a double, so that large sizes cannot wrap round: 100000 by 100000 by 1 gives
    // 1e10 and is refused.
    double cells = 1;
    for (std::size_t axis = 0; axis < sizes.size(); ++axis) {
        const double size = std::trunc(parameters[axis]);
        // Also refuses a size that is not a number. A size of -0.5 has already been cut to zero
        // and passes.
        if (!(size >= 0))
            Fatal_Error("The sizes of idata must not be negative.");
        sizes[axis] = to_integer<std::size_t>(size);
        cells *= size;
    }
    if (!(cells <= MAX_VALUES))
        Fatal_Error("The sizes of idata are too large.");
    return sizes;
}

} // namespace

Library_Struct Init_Lib(const std::string& file_name, std::span<const double> parameters)
{
    if (parameters.size() <= FORMAT_PARAMETER)
        Fatal_Error("idata needs four parameters: three sizes and a format.");
    Library_Struct library;
    library.sizes = sizes_of(parameters);
    const Format& format = format_of(parameters[FORMAT_PARAMETER]);

    const File file = open_file(file_name, "rb");
    if (!file) {
        // This one line goes to the console itself, before the error that it explains.
        std::printf("  cannot read %s\n", file_name.c_str());
        std::fflush(stdout);
        Fatal_Error("Error in Init_Lib.");
    }

    const std::size_t cells = library.sizes[0] * library.sizes[1] * library.sizes[2];
    while (library.data.size() < cells) {
        const auto value = format.read(*file);
        if (!value)
            break;
        library.data.push_back(*value);
    }
    // If a grid of four cells gets only 7 and 9, the other two read as -1 for unsigned bytes and
    // as 9 in the other formats. With no values at all, those formats give 0.
    library.filler = format.beyond_the_end.value_or(library.data.empty() ? 0 : library.data.back());
    return library;
}

} // namespace halcyra
