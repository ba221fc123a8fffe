#include "driver/statistics_report.h"

#include "core/memory.h"
#include "core/messages.h"
#include "core/options.h"
#include "core/run_state.h"
#include "core/text.h"
#include "core/timing.h"
#include "functions/function.h"
#include "render/radiosity_cache.h"
#include "render/trace.h"

#include <algorithm>
#include <functional>

namespace halcyra {
namespace {

using enum Counter;

/// The rows of the table of intersection tests that follow those of the shapes.
constexpr struct {
    const char* name;
    Counter tests, hits;
} OTHER_TEST_ROWS[]{
    {"Bounding Object", Bounding_Object_Tests, Bounding_Object_Hits},
    {"Clipping Object", Clipping_Object_Tests, Clipping_Object_Hits},
    {"Bounding Box", Bounding_Box_Tests, Bounding_Box_Hits},
    {"Light Buffer", Light_Buffer_Tests, Light_Buffer_Hits},
    {"Vista Buffer", Vista_Buffer_Tests, Vista_Buffer_Hits},
};

double ratio(std::uint64_t part, std::uint64_t whole)
{
    return static_cast<double>(part) / static_cast<double>(whole);
}

void separator()
{
    Statistics_Message("----------------------------------------------------------------------------\n");
}

/// A label in the first 20 columns, and a number.
void print_count(const char* label, std::uint64_t value, const char* ending = "")
{
    Statistics_Message("%-20s%s%s", label, format_counter(value).c_str(), ending);
}

void report_pixels(const Statistics& statistics)
{
    const std::uint64_t pixels = statistics[Pixels], samples = statistics[Samples];
    const bool partial = pixels < static_cast<std::uint64_t>(run_state.picture.width) * run_state.picture.height;
    Statistics_Message("\n%s Statistics%s, Resolution %d x %d\n", scene_file_name(options.input_file_name).c_str(),
                       partial ? " (Partial Image Rendered)" : "", run_state.picture.width, run_state.picture.height);
    separator();
    Statistics_Message("Pixels: %15.0f   Samples: %15.0f   Smpls/Pxl: %s\n", static_cast<double>(pixels),
                       static_cast<double>(samples),
                       pixels > 0 ? formatted("%.2f", ratio(samples, pixels)).c_str() : "-");
    Statistics_Message("Rays:    %s   Saved:    %s   Max Level: %d/%d\n", format_counter(statistics[Rays]).c_str(),
                       format_counter(statistics[Rays_Saved]).c_str(), Highest_Trace_Level,
                       scene_settings.max_trace_level);
    separator();
}

void report_test_row(const char* name, Test_Counts counts)
{
    if (counts.tests > 0)
        Statistics_Message("%-22s  %s  %s  %8.2f\n", name, format_counter(counts.tests).c_str(),
                           format_counter(counts.hits).c_str(), 100 * ratio(counts.hits, counts.tests));
}

void report_intersection_tests(const Statistics& statistics)
{
    Statistics_Message("Ray->Shape Intersection          Tests       Succeeded  Percentage\n");
    separator();
    const auto rows = test_rows();
    for (std::size_t i = 0; i < rows.size(); ++i)
        report_test_row(rows[i]->name, statistics.tests[i]);
    for (const auto& [name, tests, hits] : OTHER_TEST_ROWS)
        report_test_row(name, {statistics[tests], statistics[hits]});
    separator();
}

void report_gradients()
{
    int number = 0;
    for (const auto& [name, gradient] : found_gradients())
        Statistics_Message("  function%4d :%15s              max_gradient: %9.3f\n", ++number, name.c_str(), gradient);
    if (number > 0)
        separator();
}

void report_calls(const Statistics& statistics)
{
    if (statistics[Roots_Tested] > 0) {
        print_count("Roots tested:", statistics[Roots_Tested]);
        print_count("   eliminated:", statistics[Roots_Eliminated], "\n");
    }
    print_count("Calls to Noise:", statistics[Noise_Calls]);
    print_count("   Calls to DNoise:", statistics[DNoise_Calls], "\n");
    separator();
}

void report_secondary_rays(const Statistics& statistics)
{
    if (statistics[Media_Intervals] > 0) {
        print_count("Media Intervals:", statistics[Media_Intervals]);
        print_count("   Media Samples:", statistics[Media_Samples]);
        Statistics_Message(" (%4.2f)\n", ratio(statistics[Media_Samples], statistics[Media_Intervals]));
    }
    if (statistics[Shadow_Ray_Tests] > 0) {
        print_count("Shadow Ray Tests:", statistics[Shadow_Ray_Tests]);
        print_count("   Succeeded:", statistics[Shadow_Ray_Hits], "\n");
    }
    if (statistics[Reflected_Rays] > 0) {
        print_count("Reflected Rays:", statistics[Reflected_Rays]);
        if (statistics[Total_Internal_Reflections] > 0)
            print_count("   Total Internal:", statistics[Total_Internal_Reflections]);
        Statistics_Message("\n");
    }
    for (const auto& [label, counter] : {std::pair{"Refracted Rays:", Refracted_Rays},
                                         {"Transmitted Rays:", Transmitted_Rays},
                                         {"I-Stack overflows:", Istack_Overflows}})
        if (statistics[counter] > 0)
            print_count(label, statistics[counter], "\n");
}

void report_radiosity()
{
    const unsigned long calculated = radiosity.samples_calculated, reused = radiosity.samples_reused;
    if (calculated + reused == 0)
        return;
    separator();
    Statistics_Message("Radiosity samples calculated:  %9lu (%.2f percent)\n", calculated,
                       100 * ratio(calculated, calculated + reused));
    Statistics_Message("Radiosity samples reused:      %9lu\n", reused);
}

void report_memory()
{
    const Allocation_Statistics memory = allocation_statistics();
    separator();
    print_count("Smallest Alloc:", memory.smallest);
    Statistics_Message(" bytes   Largest:   %s\n", format_counter(memory.largest).c_str());
    print_count("Peak memory used:", memory.peak, " bytes\n");
    separator();
}

void report_time(const char* label, double time)
{
    const auto [hours, minutes, seconds] = seconds_to_hms(time);
    if (time > 0)
        Statistics_Message("%s  %3ld hours %2ld minutes %5.1f seconds (%ld seconds)\n", label, hours, minutes, seconds,
                           to_integer<long>(time));
}

void report_times(const Frame_Timing& timing)
{
    if (options.animation_on) {
        const int frames = std::max(timing.frames_begun, 1);
        report_time("Time For Parse/Frame:", timing.total_parse_time / frames);
        report_time("Time For Parse Total:", timing.total_parse_time);
        report_time("Time For Trace/Frame:", timing.total_render_time / frames);
        report_time("Time For Trace Total:", timing.total_render_time);
        report_time("          Total Time:", timing.total_parse_time + timing.total_render_time);
    } else {
        report_time("Time For Parse:", timing.parse_time);
        report_time("Time For Trace:", timing.render_time);
        report_time("    Total Time:", timing.parse_time + timing.render_time);
    }
}

} // namespace

void Report_Statistics(const Statistics& statistics)
{
    report_pixels(statistics);
    report_intersection_tests(statistics);
    report_gradients();
    report_calls(statistics);
    report_secondary_rays(statistics);
    report_radiosity();
    report_memory();
    report_times(frame_timing);
}

void add_counters(Statistics& totals, const Statistics& more)
{
    std::ranges::transform(totals.counters, more.counters, totals.counters.begin(), std::plus{});
    std::ranges::transform(totals.tests, more.tests, totals.tests.begin(), [](Test_Counts sum, Test_Counts counts) {
        return Test_Counts{sum.tests + counts.tests, sum.hits + counts.hits};
    });
}

std::string format_counter(std::uint64_t value)
{
    constexpr int WIDTH = 14;
    std::string digits = std::to_string(value);
    if (digits.size() > WIDTH)
        digits = std::to_string(value / 1'000'000) + 'm';
    return formatted("%*s", WIDTH, digits.c_str());
}

} // namespace halcyra
