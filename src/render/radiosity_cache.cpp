// The cache file is text. A line "B" holds the settled brightness, a line "P" says that the pretrace is complete, and
// each line "C" is a sample of the first bounce, without its gradients.
#include "render/radiosity_cache.h"

#include "core/library_files.h"
#include "core/messages.h"
#include "core/run_state.h"
#include "core/scene_settings.h"
#include "core/text.h"
#include "platform/host/files.h"
#include "render/frame.h"

#include <cerrno>
#include <cstring>

namespace halcyra {
namespace {

/// Without a distance maximum from the scene, this share of the way from the camera to what it looks at is taken.
constexpr double DEFAULT_DISTANCE_SHARE = 0.2;

/// A component of a unit vector is stored as 0..254, so that 0 is exact.
constexpr double COMPONENT_STEPS = 254;

struct Cache_File {
    std::string name; ///< empty while no cache is open
    File file;        ///< null when it cannot be written; the trace does not depend on it
    bool holds_brightness = false;
} cache;

void give_up_writing()
{
    Warning_Message(0, "\nError writing radiosity cache file %s: %s.\n", cache.name.c_str(), std::strerror(errno));
    cache.file.reset();
}

void open_for_writing(const char* mode)
{
    cache.file = open_file(cache.name, mode);
    if (!cache.file)
        give_up_writing();
}

/// A line costs far less than its sample, so each goes to the file at once and outlives a killed trace.
void write_line(const std::string& line)
{
    if (cache.file && !(write_text(*cache.file, line + '\n') && std::fflush(cache.file.get()) == 0))
        give_up_writing();
}

std::string hex_of_direction(const Vector& direction)
{
    std::string hex;
    for (const Axis axis : AXES)
        hex += formatted("%02x", to_integer<std::uint8_t>((direction[axis] + 1) / 2 * COMPONENT_STEPS + 0.499999));
    return hex;
}

/// The unit vector of a word of six hex digits.
std::optional<Vector> direction_of_hex(const char* hex)
{
    unsigned x = 0, y = 0, z = 0;
    int digits = 0;
    if (std::sscanf(hex, "%2x%2x%2x%n", &x, &y, &z, &digits) != 3 || digits != 6)
        return std::nullopt;
    const auto component = [](unsigned byte) { return byte / COMPONENT_STEPS * 2 - 1; };
    const Vector direction = normalised({component(x), component(y), component(z)});
    return is_finite(direction) ? std::optional(direction) : std::nullopt;
}

void Octree_Write_Block(const Octree_Block& block)
{
    const Colour& light = block.illuminance;
    write_line(formatted("C%d\t%g\t%g\t%g\t%s\t%.4f\t%.4f\t%.4f\t%g\t%g\t%s", block.bounce_depth, block.point.x,
                         block.point.y, block.point.z, hex_of_direction(block.normal).c_str(), light.red, light.green,
                         light.blue, block.harmonic_mean_distance, block.nearest_distance,
                         hex_of_direction(block.to_nearest).c_str()));
}

std::optional<Octree_Block> read_block(const std::string& line)
{
    Octree_Block block;
    Colour& light = block.illuminance;
    char normal_hex[8], nearest_hex[8];
    if (std::sscanf(line.c_str(), "C%9d %lf %lf %lf %7s %f %f %f %f %f %7s", &block.bounce_depth, &block.point.x,
                    &block.point.y, &block.point.z, normal_hex, &light.red, &light.green, &light.blue,
                    &block.harmonic_mean_distance, &block.nearest_distance, nearest_hex)
        != 11)
        return std::nullopt;

    const auto normal = direction_of_hex(normal_hex), to_nearest = direction_of_hex(nearest_hex);
    if (!normal || !to_nearest || !std::isfinite(light.red + light.green + light.blue + block.nearest_distance))
        return std::nullopt;
    block.normal = *normal;
    block.to_nearest = *to_nearest;
    return block;
}

/// False for a sample that the grid has no cell for.
bool insert_block(const Octree_Block& block, double error_scale = 1)
{
    const double error_bound = radiosity.settings.radiosity_error_bound * error_scale;
    const double radius = block.harmonic_mean_distance * error_bound;
    const auto cell = Octree_Node_Id_Sphere(block.point, radius);
    if (cell)
        Octree_Insert(radiosity.octree, block, *cell);
    return cell.has_value();
}

/// Takes up what a line says, and passes over a damaged one. True when it was a sample.
bool read_line(const std::string& line)
{
    if (line.starts_with('P'))
        radiosity.pretrace_done = true;
    if (double brightness = 0; std::sscanf(line.c_str(), "B%lf", &brightness) == 1 && std::isfinite(brightness)) {
        radiosity.settings.radiosity_brightness = brightness;
        cache.holds_brightness = true;
    }
    const auto block = read_block(line);
    return block && insert_block(*block);
}

/// False for a file that is none of ours.
bool Octree_Read_Cache_File(const File_Bytes& bytes)
{
    if (!bytes.empty() && bytes.front() == '\n') {
        Status_Message("\nError processing the radiosity cache file at line 1");
        return false;
    }
    long samples = 0;
    for (auto start = bytes.begin(); start != bytes.end();) {
        const auto end = std::find(start, bytes.end(), '\n');
        samples += read_line({start, end});
        start = std::find_if(end, bytes.end(), [](std::uint8_t byte) { return byte > ' '; });
    }
    if (samples > 0)
        Status_Message("\nReloaded %ld values from radiosity cache file.", samples);
    else
        Status_Message("\nUnable to read any values from the radiosity cache file.");
    return true;
}

/// Reloads the file of an interrupted trace and goes on writing it. False when there is none to go on with.
bool continue_cache_file()
{
    const File existing = open_file(cache.name, "rb");
    if (!existing)
        return false;
    const File_Bytes bytes = read_to_end(*existing, cache.name);
    if (!Octree_Read_Cache_File(bytes))
        return false;
    open_for_writing("ab");
    if (!bytes.empty() && bytes.back() != '\n')
        write_line(""); // ends a line that was cut off
    return true;
}

} // namespace

void Open_Radiosity_Cache()
{
    radiosity = {};
    radiosity.settings = scene_settings.radiosity;
    if (!options.Radiosity)
        return;
    if (double& maximum = radiosity.settings.radiosity_dist_max; maximum == 0)
        maximum = DEFAULT_DISTANCE_SHARE * length(frame.camera->Look_At - frame.camera->Location);

    cache = {options.scene_name + ".rca", nullptr};
    if (run_state.continue_trace && continue_cache_file())
        return;
    remove_file(cache.name);
    open_for_writing("wb");
}

void Close_Radiosity_Cache()
{
    const std::string name = std::exchange(cache, {}).name;
    if (!name.empty() && !run_state.user_abort)
        remove_file(name);
    radiosity.octree = {};
}

void store_radiosity_sample(const Octree_Block& block, double error_scale)
{
    if (insert_block(block, error_scale) && block.bounce_depth == 1)
        Octree_Write_Block(block);
}

void settle_radiosity_brightness()
{
    if (cache.holds_brightness || radiosity.first_bounce_count == 0)
        return;
    const Colour mean = radiosity.first_bounce_sum / static_cast<double>(radiosity.first_bounce_count);
    if (const double total = double{mean.red} + mean.green + mean.blue; total > 0) {
        radiosity.settings.radiosity_brightness /= total;
        write_line(formatted("B%g", radiosity.settings.radiosity_brightness));
    }
}

void finish_radiosity_pretrace()
{
    write_line("P");
    radiosity.pretrace_done = true;
}

} // namespace halcyra
