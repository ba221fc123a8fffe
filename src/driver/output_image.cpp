/*
 * Chooses the format of the picture's file, builds its name and opens it. One table joins a
 * format's letter to its name, extension, handle and size limit. Before the first frame
 * set_scene_name and then choose_output_format fill the options and output_handle; for a frame,
 * make_frame_file_name completes the name in run_state, and Open_Output_Image opens what
 * output_full_path joins from there. With a continued trace data also flows back: the file found
 * gives run_state.picture its size and form.
 */
#include "driver/output_image.h"

#include "core/files.h"
#include "core/library_files.h"
#include "core/messages.h"
#include "core/options.h"
#include "core/run_state.h"
#include "core/text.h"
#include "imagefiles/output_file.h"

#include <limits>

namespace halcyra {
namespace {

struct Format_Choice {
    char letter;
    const char* name;
    const char* extension;
    Owned<Output_File_Handle> (*make_handle)();
    int largest_size = std::numeric_limits<int>::max();
};

// A Targa header keeps width and height in 16 bits each.
constexpr int LARGEST_TARGA_SIZE = 65535;

constexpr Format_Choice FORMATS[]{
    {'t', "Targa", ".tga", Get_Targa_File_Handle, LARGEST_TARGA_SIZE},
    {'\0', "", ".tga", Get_Targa_File_Handle, LARGEST_TARGA_SIZE},
    {'c', "RLE Targa", ".tga", Get_Targa_File_Handle, LARGEST_TARGA_SIZE},
    {'s', "(system format)", ".tga", Get_Targa_File_Handle, LARGEST_TARGA_SIZE},
    {'n', "PNG", ".png", Get_PNG_File_Handle},
    {'p', "PPM", ".ppm", Get_PPM_File_Handle},
};

const Format_Choice& chosen_format()
{
    for (const Format_Choice& format : FORMATS)
        if (format.letter == options.output_type)
            return format;
    if (options.output_type == 'd')
        Fatal_Error("Dump format no longer supported.\n");
    if (options.output_type == 'r')
        Fatal_Error("Raw format no longer supported.\n");
    Fatal_Error("Unrecognized output file format %c.\n", options.output_type);
}

/// "scene.tga" becomes "scene007.tga", and "mylongname.tga" becomes "mylon007.tga".
std::string numbered_name(const std::string& name)
{
    // With three digits, 8 - 3 = 5 characters are kept. The dot of mylongname.tga is at 10, so 5
    // are cut; that of scene.tga is at 5, so none are. The name must have a dot:
    // choose_output_format adds a missing extension, and names for standard output do not come
    // here.
    const std::size_t dot = name.rfind('.');
    const std::size_t kept = std::min<std::size_t>(dot, FRAME_NAME_LENGTH - options.frame_digits);
    // The cut is the same from frame to frame, so the warning is given on the first one only.
    if (kept < dot && run_state.frame_number == options.initial_frame)
        Warning_Message(0, "Need to cut the output filename by %zu characters.\n", dot - kept);
    return name.substr(0, kept) + formatted("%0*d", options.frame_digits, run_state.frame_number) + name.substr(dot);
}

/// A terminal would show a picture's bytes as garbage, and could take some of them for its own control codes.
void refuse_a_terminal(const Format_Choice& format)
{
    if (options.Output_to_File && options.Output_To_Stdout && standard_output_is_terminal())
        Fatal_Error("Standard output is a terminal, so the picture is not written to it: its bytes\n"
                    "would show as garbage, and some could be taken for control codes. Redirect\n"
                    "standard output to a file or a pipe, as in '> %s%s' or '| program',\n"
                    "or name an output file with +O.\n",
                    options.scene_name.c_str(), format.extension);
}

bool open_output(Open_Mode mode)
{
    return output_handle->Open(output_full_path(), options.Buffer_Output ? options.buffer_size : 0, mode);
}

} // namespace

void set_scene_name(Options& settling)
{
    const auto [directory, file] = split_directory(options.input_file_name);
    const std::size_t dot = file.rfind('.');
    // Only the last extension goes: a.b.hcy gives a.b. Without a dot substr gets npos and keeps
    // the whole name. A bare .hcy is kept too, as cutting it would leave nothing.
    settling.scene_name = dot == 0 && directory.empty() ? file : file.substr(0, dot);
}

void choose_output_format(Options& settling)
{
    const Format_Choice& format = chosen_format();
    refuse_a_terminal(format);
    if (options.Output_to_File && std::max(options.screen_width, options.screen_height) > format.largest_size)
        Fatal_Error("Illegal image size %d x %d: a Targa file holds at most %d pixels a side.\n", options.screen_width,
                    options.screen_height, format.largest_size);
    output_handle = format.make_handle();

    const auto [directory, file] = split_directory(options.output_file_name);
    std::string name(file);
    // A directory alone is enough: pics/ with the scene castle and PNG gives castle.png there. An
    // extension that the user wrote is kept, even if it belongs to another format.
    if (name.empty())
        name = options.scene_name + format.extension;
    else if (!options.Output_To_Stdout && !name_has_extension(name))
        name += format.extension;
    settling.output_path = host_path(directory);
    settling.output_file_name = name;
}

const char* output_format_name()
{
    return chosen_format().name;
}

void make_frame_file_name()
{
    // Numbering starts from the name in the options and not from the last frame's, or a001.tga
    // would be followed by a001002.tga.
    if (options.animation_on && !options.Output_To_Stdout)
        run_state.output_name = numbered_name(options.output_file_name);
    if (run_state.output_path.empty())
        run_state.output_path = join_path(current_directory(), "");
}

std::string output_full_path()
{
    return run_state.output_path + run_state.output_name;
}

namespace {

/// The run goes on in the size and form of the file that it continues.
void adopt_continued_file(const Output_File_Handle& handle, const Continued_Format& found)
{
    Picture_Form& picture = run_state.picture;
    picture.width = handle.width;
    picture.height = handle.height;
    picture.bits_per_colour = found.bits_per_colour.value_or(picture.bits_per_colour);
    picture.alpha = found.alpha.value_or(picture.alpha);
    picture.grey = found.grey.value_or(picture.grey);
    // An empty optional does not equal true, so a file that says nothing about grey leaves the
    // palette alone.
    if (found.grey == true)
        run_state.palette = 'G';
    picture.type = found.type.value_or(picture.type);
}

} // namespace

void Open_Output_Image()
{
    if (!options.Output_to_File)
        return;
    Run_Stage = run_state.continue_trace ? Stage::Continue_Trace : Stage::File_Init;
    if (run_state.continue_trace) {
        if (open_output(Open_Mode::Continue)) {
            adopt_continued_file(*output_handle, run_state.continued);
            return;
        }
        output_handle->Close();
        Warning_Message(0, "Error opening continue trace output file.\n");
        Warning_Message(0, "Opening new output file %s.\n", output_handle->target().c_str());
        // Render_Frame reads this flag once the file is open; left set, it would try to reload a
        // partial picture from the new file.
        run_state.continue_trace = false;
    }
    if (!open_output(Open_Mode::New))
        Fatal_Error("Error opening output file.");
}

} // namespace halcyra
