// The settings of a run, with their defaults. INI files and the command line fill them, and the driver settles them
// before the first frame. What a scene sets is in the frame's settings; what the run learns as it goes, in its run
// state.
#pragma once

#include "core/bit_set.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace halcyra {

/// The rendering steps that the Quality option switches.
enum Quality_Flag : std::uint32_t {
    QUALITY_COLOUR_ONLY = 0x1,
    QUALITY_QUICK_COLOURS = 0x2,
    QUALITY_SHADOWS = 0x4,
    QUALITY_AREA_LIGHTS = 0x8,
    QUALITY_REFRACTION = 0x10,
    QUALITY_REFLECTION = 0x20,
    QUALITY_NORMALS = 0x40,
    QUALITY_ATMOSPHERE = 0x80, ///< media too
};

constexpr std::array<Bit_Set<Quality_Flag>, 10> Quality_Flag_Table{{
    {QUALITY_COLOUR_ONLY, QUALITY_QUICK_COLOURS},
    {QUALITY_COLOUR_ONLY, QUALITY_QUICK_COLOURS},
    {QUALITY_QUICK_COLOURS},
    {QUALITY_QUICK_COLOURS},
    {QUALITY_QUICK_COLOURS, QUALITY_SHADOWS},
    {QUALITY_QUICK_COLOURS, QUALITY_SHADOWS, QUALITY_AREA_LIGHTS},
    {QUALITY_SHADOWS, QUALITY_AREA_LIGHTS, QUALITY_REFRACTION},
    {QUALITY_SHADOWS, QUALITY_AREA_LIGHTS, QUALITY_REFRACTION},
    {QUALITY_SHADOWS, QUALITY_AREA_LIGHTS, QUALITY_REFRACTION, QUALITY_REFLECTION, QUALITY_NORMALS},
    {QUALITY_SHADOWS, QUALITY_AREA_LIGHTS, QUALITY_REFRACTION, QUALITY_REFLECTION, QUALITY_NORMALS, QUALITY_ATMOSPHERE},
}};

enum Stream { DEBUG_STREAM, FATAL_STREAM, RENDER_STREAM, STATISTICS_STREAM, WARNING_STREAM, ALL_STREAM, STREAM_COUNT };

struct Stream_Routing {
    bool console = true;
    std::string file_name; ///< empty: no file
};

/// The moments at which a command of the user's may run.
enum Shellout { PRE_SCENE, PRE_FRAME, POST_FRAME, POST_SCENE, USER_ABORT, FATAL_ERROR, SHELLOUT_COUNT };

/// What to do when a shell-out command fails.
enum class Shellout_Action { Ignore, Quit, User_Abort, Fatal_Error, Skip_One, Skip_All };

struct Shellout_Entry {
    std::string command;
    Shellout_Action action = Shellout_Action::Ignore;
    bool negated = false; ///< act when the command succeeds instead
};

/// Stands for a row, column or frame number that was not given, or was given as a fraction.
constexpr int UNSET = -1;

struct Options {
    // The scene
    std::string input_file_name = "OBJECT.HCY";
    bool Input_From_Stdin = false;
    std::string scene_name; ///< the input file's name without directory and extension
    std::vector<std::string> library_paths;
    double language_version = 3.1; ///< until a scene gives its own

    // The picture, and the window of it that is traced: from the first row and column up to, not including, the last
    int screen_width = 100;
    int screen_height = 100;
    int first_column = 0, last_column = UNSET;
    int first_line = 0, last_line = UNSET;
    double first_column_fraction = 0, last_column_fraction = 1;
    double first_line_fraction = 0, last_line_fraction = 1;

    // The output file
    bool Output_to_File = true;
    bool Output_To_Stdout = false;
    bool Output_Alpha = false;
    bool Greyscale_Output = false;
    bool Continue_Trace = false;
    bool Buffer_Output = false;
    int buffer_size = 0; ///< bytes
    char output_type = 't';
    int bits_per_colour = 8;
    std::string output_file_name;
    std::string output_path; ///< the directory, with its closing separator

    // Quality
    int quality = 9;
    Bit_Set<Quality_Flag> quality_flags = Quality_Flag_Table[9];
    bool Antialias = false;
    int sampling_method = 1;
    int antialias_depth = 3;
    double antialias_threshold = 0.3;
    bool Jitter = true;
    double jitter_amount = 1;
    double display_gamma = 2.2;
    bool Radiosity = false;

    // Accelerators
    bool bounding = true;
    int bounding_threshold = 25;
    bool Vista_Buffer = true;
    bool Light_Buffer = true;
    bool Remove_Bounds = true;
    bool Split_Unions = false;

    // Animation
    bool animation_on = false;
    bool Cyclic_Animation = false;
    int initial_frame = 1, final_frame = UNSET;
    double initial_clock = 0, final_clock = 1;
    int subset_start_frame = UNSET, subset_end_frame = UNSET;
    double subset_start_fraction = UNSET, subset_end_fraction = UNSET;
    bool field_render = false;
    bool odd_field = false;
    int frame_digits = 0;
    double clock = 0;
    double clock_delta = 0;

    // The screen and the keyboard
    bool Display = false;
    char display_adapter = '0';
    char palette = '3';
    bool Draw_Vistas = false;
    bool Preview_Active = false;
    int preview_start_size = 1, preview_end_size = 1;
    bool Verbose = false;
    bool Pause_When_Done = false;
    bool Test_Abort = false;
    int abort_count = 1; ///< pixels between two looks at the keyboard

    // Messages and commands
    std::array<Stream_Routing, STREAM_COUNT> streams;
    std::array<Shellout_Entry, SHELLOUT_COUNT> shellouts;
    std::string create_ini;

    // Accepted and written back to an INI file, but without effect
    std::string histogram_name;
    int histogram_grid_width = 0, histogram_grid_height = 0;
};

/// The one record of the run's options. INI files, the command line and start-up write it through `settable_options`
/// (core/settable_options.h); from the first frame on it is only read, through `options`.
class Option_Record {
    static inline Options record;
    friend constexpr Options& settable_options();

public:
    static constexpr const Options& view = record;
};

/// The run's options, to be read.
inline constexpr const Options& options = Option_Record::view;

} // namespace halcyra
