/*
 * Turns the text given for an option key into a change of the shared option record, and the record
 * back into INI text. A table row joins an id and its spelling to two functions: one applies a
 * value, the other gives the lines to write. A caller looks a word up with find_option and passes
 * the id and value to Apply_Option; options_as_ini_text walks the same table. Values take effect
 * at once, and some setters change further options or read another INI file, so the order of keys
 * matters.
 */
#include "core/option_keys.h"

#include "core/messages.h"
#include "core/numbers.h"
#include "core/option_text.h"
#include "core/option_values.h"
#include "core/options.h"
#include "core/run_state.h"
#include "core/settable_options.h"
#include "core/text.h"

#include <algorithm>

namespace halcyra {
namespace {

constinit Options& option_record = settable_options();

constexpr std::size_t MAX_LIBRARY_PATHS = 25;
constexpr int KILOBYTE = 1024;
constexpr int LEAST_BUFFER_SIZE = 16 * KILOBYTE;

// Indexed by Stream, so the names must stand in the order of that enumeration.
constexpr std::array<const char*, STREAM_COUNT> DEFAULT_STREAM_FILES{"debug.out", "fatal.out",   "render.out",
                                                                     "stats.out", "warning.out", "alltext.out"};

/// In the order of Shellout_Action.
constexpr std::string_view ACTION_LETTERS = "IQUFSA";

/// The values that are a fraction of the picture or the animation. So 1 is the first column, but the whole width.
constexpr Open_Range START_FRACTIONS{0, 1};
// The upper bound is itself excluded, so it is the next double after 1: exactly 1 still counts as
// a fraction, and anything greater does not.
constexpr Open_Range END_FRACTIONS{0, 1 + std::numeric_limits<double>::epsilon()};

/// What an INI file says of one key: a line for each value.
using Values = std::vector<std::string>;

/// How a key takes its value, and how it gives it back.
struct Option_Kind {
    void (*apply)(std::string_view value);
    // An empty result writes no line at all, while a single empty string writes the key with
    // nothing after the '='.
    Values (*option_value_text)();
};

// Values as they are written

Values truth_text(bool on)
{
    return {on ? "On" : "Off"};
}

/// A ';' would start a comment. The reader makes "; " of "\;", so a blank or the end follows every ';' of a value.
std::string escaped(std::string text)
{
    // The two characters overwrite the ';' and the blank after it, so "a; b" becomes "a\;b", which
    // value_after turns back into "a; b". The search resumes behind the pair, or it would find the
    // same ';' again.
    for (std::size_t at = text.find(';'); at != std::string::npos; at = text.find(';', at + 2)) {
        // A final ';' has no blank to overwrite, and the copy would run past the text. So "a;" is
        // first lengthened to "a; ".
        if (at + 1 == text.size())
            text += ' ';
        std::ranges::copy(std::string_view("\\;"), &text[at]);
    }
    return text;
}

template <int Options::*FIELD>
Values integer_text()
{
    return {std::to_string(option_record.*FIELD)};
}

template <double Options::*FIELD>
Values real_text()
{
    // %g keeps six significant digits, so a value may come back slightly rounded: 0.123456789 is
    // written as 0.123457.
    return {formatted("%g", option_record.*FIELD)};
}

template <std::string Options::*FIELD>
Values name_text()
{
    return {escaped(option_record.*FIELD)};
}

// For keys that stay out of a written file: Bits_Per_Colour is a second spelling of
// Bits_Per_Color, and Include_Ini is an action that stores no value.
Values never_written()
{
    return {};
}

// The keys that have a rule of their own

void set_antialias_depth(std::string_view value)
{
    option_record.antialias_depth = std::clamp(leading_integer(value).value_or(option_record.antialias_depth), 1, 9);
}

void set_bits_per_colour(std::string_view value)
{
    // Text without a number counts as 0 and so gives 5, not the present value.
    option_record.bits_per_colour = std::clamp(leading_integer(value).value_or(0), 5, 16);
}

void set_buffer_size(std::string_view value)
{
    // The product is formed in double because many kilobytes would overflow an int; to_integer
    // then saturates. "4" gives 4096 bytes, which the next step raises to 16384.
    if (const auto kilobytes = leading_integer(value))
        option_record.buffer_size = to_integer(static_cast<double>(*kilobytes) * KILOBYTE);
    // This runs even when the text held no number, on the size already set. Zero or less turns
    // buffering off, but a positive size does not turn it on.
    if (option_record.buffer_size > 0)
        option_record.buffer_size = std::max(option_record.buffer_size, LEAST_BUFFER_SIZE);
    else
        option_record.Buffer_Output = false;
}

Values buffer_size_text()
{
    return {std::to_string(option_record.buffer_size / KILOBYTE)};
}

Values abort_countdown_text()
{
    // Taken from the countdown in run_state, not from abort_count; set_abort_count makes the two
    // equal.
    return {std::to_string(run_state.abort_countdown)};
}

void set_abort_count(std::string_view value)
{
    option_record.abort_count = leading_integer(value).value_or(option_record.abort_count);
    run_state.abort_countdown = option_record.abort_count;
}

void set_jitter_amount(std::string_view value)
{
    option_record.jitter_amount = leading_real(value).value_or(option_record.jitter_amount);
    // A positive amount does not switch jitter on. In a written file the Jitter line comes after
    // Jitter_Amount, so it has the last word.
    if (option_record.jitter_amount <= 0)
        option_record.Jitter = false;
}

void set_display_gamma(std::string_view value)
{
    // An empty optional compares less than 0, so this one test refuses both text without a number
    // and a gamma that is not positive.
    if (const auto gamma = leading_real(value); gamma > 0)
        option_record.display_gamma = *gamma;
}

void set_quality(std::string_view value)
{
    int quality = leading_integer(value).value_or(0);
    if (quality == 10 || quality == 11) {
        Warning_Message(0, "Quality settings 10 and 11 are no longer valid.\nUse +QR if you need radiosity.\n");
        quality = 9;
    }
    // The quality is an index into the flag table, so this check has to come before the lookup.
    // Text without a number has become 0.
    if (quality < 0 || quality >= std::ssize(Quality_Flag_Table))
        Fatal_Error("Illegal Quality setting.");
    option_record.quality = quality;
    option_record.quality_flags = Quality_Flag_Table[quality];
}

void set_input_name(std::string_view value)
{
    const std::string_view name = without_trailing_blanks(value);
    option_record.Input_From_Stdin = name == "-" || name == "stdin";
    // Whichever spelling was given, "stdin" is stored, so a written INI file leads to the same
    // choice when it is read.
    option_record.input_file_name = option_record.Input_From_Stdin ? "stdin" : name;
}

void set_output_name(std::string_view value)
{
    const std::string_view name = without_trailing_blanks(value);
    option_record.Output_To_Stdout = name == "-" || name == "stdout";
    option_record.output_file_name = option_record.Output_To_Stdout ? "stdout" : name;
}

void add_library_path(std::string_view value)
{
    const std::string_view path = without_trailing_blanks(value);
    if (option_record.library_paths.size() == MAX_LIBRARY_PATHS)
        Fatal_Error("Too many library directories specified.");
    // Paths add up where most keys replace their value. One that is already held, compared
    // exactly, is skipped and keeps its first place.
    if (std::ranges::count(option_record.library_paths, path) == 0)
        option_record.library_paths.emplace_back(path);
}

Values library_path_texts()
{
    Values paths;
    for (const std::string& path : option_record.library_paths)
        paths.push_back(escaped(path));
    return paths;
}

void set_histogram_type(std::string_view value)
{
    if (value.empty() || upper_case(value.front()) != 'X')
        Warning_Message(0, "Histogram output unavailable in this compile of Halcyra");
}

Values histogram_type_text()
{
    // Deliberately not passed through escaped: the reader takes "; NONE" for a comment and hands
    // on "X ", which set_histogram_type accepts without a warning.
    return {"X ; NONE"};
}

/// "width.height"
void set_histogram_grid(std::string_view value)
{
    // leading_integer stops at the dot, so "40.30" gives width 40, and the text after the dot
    // gives height 30. With no dot, or no number after it, the height stays as it was.
    const auto width = leading_integer(value);
    if (!width)
        return Warning_Message(0, "Error occurred scanning histogram grid size '%s'.\n", std::string(value).c_str());
    option_record.histogram_grid_width = *width;
    if (const std::size_t dot = value.find('.'); dot != std::string_view::npos)
        option_record.histogram_grid_height =
            leading_integer(value.substr(dot + 1)).value_or(option_record.histogram_grid_height);
}

Values histogram_grid_text()
{
    return {formatted("%d.%d", option_record.histogram_grid_width, option_record.histogram_grid_height)};
}

void include_ini(std::string_view value)
{
    // The included file is read to its end here, so its values override earlier ones and yield to
    // later ones. Read_INI_File counts the nesting, which stops a file that includes itself.
    const std::string name(without_trailing_blanks(value));
    if (!Read_INI_File(name))
        Fatal_Error("Could not open Include_Ini='%s'.\n", name.c_str());
}

// The kinds that several keys share

void set_console(Stream stream, bool on)
{
    // ALL_STREAM has an entry of its own, and switching it switches every other stream too. Its
    // row comes first in the table, so in a written file the lines of the single streams follow
    // and restore what differs.
    option_record.streams[stream].console = on;
    if (stream == ALL_STREAM)
        for (Stream_Routing& routing : option_record.streams)
            routing.console = on;
}

void set_stream_file_name(Stream stream, std::string_view value)
{
    // An empty value changes nothing. Truth words may be abbreviated, so "y" means the default
    // file and "n" no file, and neither can name a file. True is tried first, so "o" counts as on.
    const std::string_view name = without_trailing_blanks(value);
    if (!name.empty())
        option_record.streams[stream].file_name = abbreviates_true(name) ? DEFAULT_STREAM_FILES[stream]
            : abbreviates_false(name)                                    ? ""
                                                                         : name;
}

void decode_shellout_action(Shellout_Entry& entry, std::string_view value)
{
    // Set before anything is parsed, so that an empty value or an unknown letter leaves Ignore in
    // place.
    entry.action = Shellout_Action::Ignore;
    // Both signs mean the same and come off before the letter is looked up: "!f" gives a negated
    // 'F'.
    entry.negated = value.starts_with('!') || value.starts_with('-');
    value.remove_prefix(entry.negated ? 1 : 0);
    if (value.empty())
        return;
    const std::size_t action = ACTION_LETTERS.find(upper_case(value.front()));
    if (action == std::string_view::npos)
        Warning_Message(0, "Bad value in shellout return '%c'. Only '%s' are allowed.\n", value.front(),
                        ACTION_LETTERS.data());
    else
        entry.action = static_cast<Shellout_Action>(action);
}

Values shellout_action_text(const Shellout_Entry& entry)
{
    // value_after drops the blank that stands for no negation, so " F" is read back as "F".
    return {formatted("%c%c", entry.negated ? '!' : ' ', ACTION_LETTERS[static_cast<std::size_t>(entry.action)])};
}

template <bool Options::*FIELD>
constexpr Option_Kind TRUTH{
    [](std::string_view value) { option_record.*FIELD = text_means_true(value); },
    [] { return truth_text(option_record.*FIELD); },
};

// Text without a number leaves the field as it was; INTEGER_OR_ZERO is for fields that should then
// become 0.
template <int Options::*FIELD>
constexpr Option_Kind INTEGER{
    [](std::string_view value) { option_record.*FIELD = leading_integer(value).value_or(option_record.*FIELD); },
    integer_text<FIELD>,
};

template <int Options::*FIELD>
constexpr Option_Kind INTEGER_OR_ZERO{
    [](std::string_view value) { option_record.*FIELD = leading_integer(value).value_or(0); },
    integer_text<FIELD>,
};

template <double Options::*FIELD>
constexpr Option_Kind REAL{
    [](std::string_view value) { option_record.*FIELD = leading_real(value).value_or(option_record.*FIELD); },
    real_text<FIELD>,
};

// Cutting trailing blanks also removes the one that escaped adds behind a final ';'.
template <std::string Options::*FIELD>
constexpr Option_Kind NAME{
    [](std::string_view value) { option_record.*FIELD = without_trailing_blanks(value); },
    name_text<FIELD>,
};

// Keeps the first character only, in the given case: "PNG" with lower_case gives 'p'. An empty
// value stores a null character, which is written as an empty value again.
template <char Options::*FIELD, char (*IN_CASE)(char)>
constexpr Option_Kind LETTER{
    [](std::string_view value) { option_record.*FIELD = value.empty() ? '\0' : IN_CASE(value.front()); },
    [] { return Values{std::string(option_record.*FIELD == '\0' ? 0 : 1, option_record.*FIELD)}; },
};

// FRACTIONS decides how a number is taken. "1" becomes a fraction with END_FRACTIONS but position
// 1 with START_FRACTIONS; "0.5" is a fraction with both, "0" and "200" are positions.
template <int Options::*POSITION, double Options::*FRACTION, const Open_Range& FRACTIONS>
constexpr Option_Kind WINDOW_EDGE{
    [](std::string_view value) {
        const auto number = leading_real(value);
        if (number && FRACTIONS.contains(*number)) {
            option_record.*FRACTION = *number;
            // UNSET marks the fraction as the value in use, since the text function looks at the
            // position to choose. A position set later replaces UNSET, so the old fraction may
            // stay.
            option_record.*POSITION = UNSET;
        } else if (number) {
            option_record.*POSITION = to_integer(*number);
        }
    },
    [] { return option_record.*POSITION == UNSET ? real_text<FRACTION>() : integer_text<POSITION>(); },
};

// Both ends of the subset use START_FRACTIONS, so "1" is frame 1 even at the end, unlike the end
// of a window. Here the fraction decides what is written: the frame appears only while the
// fraction is UNSET.
template <int Options::*FRAME, double Options::*FRACTION>
constexpr Option_Kind SUBSET_END{
    [](std::string_view value) {
        const auto number = leading_real(value);
        if (number && START_FRACTIONS.contains(*number))
            option_record.*FRACTION = *number;
        else if (number)
            option_record.*FRAME = to_integer(*number);
    },
    [] { return option_record.*FRACTION != UNSET ? real_text<FRACTION>() : integer_text<FRAME>(); },
};

template <Stream STREAM>
constexpr Option_Kind CONSOLE{
    [](std::string_view value) { set_console(STREAM, text_means_true(value)); },
    [] { return truth_text(option_record.streams[STREAM].console); },
};

template <Stream STREAM>
constexpr Option_Kind STREAM_FILE{
    [](std::string_view value) { set_stream_file_name(STREAM, value); },
    [] { return Values{escaped(option_record.streams[STREAM].file_name)}; },
};

template <Shellout MOMENT>
constexpr Option_Kind COMMAND{
    [](std::string_view value) { option_record.shellouts[MOMENT].command = value; },
    [] { return Values{escaped(option_record.shellouts[MOMENT].command)}; },
};

template <Shellout MOMENT>
constexpr Option_Kind RETURN_ACTION{
    [](std::string_view value) { decode_shellout_action(option_record.shellouts[MOMENT], value); },
    [] { return shellout_action_text(option_record.shellouts[MOMENT]); },
};

// Row order matters where one key also sets another, because a written file is applied line by
// line in that order.
struct Option_Row {
    Option_Id id;
    std::string_view key;
    Option_Kind kind;
};

using enum Option_Id;

/// In the order in which an INI file is written.
constexpr Option_Row INI_Option_Table[]{
    {All_Console, "All_Console", CONSOLE<ALL_STREAM>},
    {All_File, "All_File", STREAM_FILE<ALL_STREAM>},
    {Antialias_Depth, "Antialias_Depth", {set_antialias_depth, integer_text<&Options::antialias_depth>}},
    {Antialias, "Antialias", TRUTH<&Options::Antialias>},
    {Antialias_Threshold, "Antialias_Threshold", REAL<&Options::antialias_threshold>},
    {Bounding, "Bounding", TRUTH<&Options::bounding>},
    {Bounding_Threshold, "Bounding_Threshold", INTEGER_OR_ZERO<&Options::bounding_threshold>},
    {Buffer_Output, "Buffer_Output", TRUTH<&Options::Buffer_Output>},
    {Buffer_Size, "Buffer_Size", {set_buffer_size, buffer_size_text}},
    {Clock, "Clock", REAL<&Options::clock>},
    {Continue_Trace, "Continue_Trace", TRUTH<&Options::Continue_Trace>},
    {Create_Ini, "Create_Ini", NAME<&Options::create_ini>},
    {Cyclic_Animation, "Cyclic_Animation", TRUTH<&Options::Cyclic_Animation>},
    {Debug_Console, "Debug_Console", CONSOLE<DEBUG_STREAM>},
    {Debug_File, "Debug_File", STREAM_FILE<DEBUG_STREAM>},
    {Display, "Display", TRUTH<&Options::Display>},
    {Display_Gamma, "Display_Gamma", {set_display_gamma, real_text<&Options::display_gamma>}},
    {Draw_Vistas, "Draw_Vistas", TRUTH<&Options::Draw_Vistas>},
    {End_Column, "End_Column", WINDOW_EDGE<&Options::last_column, &Options::last_column_fraction, END_FRACTIONS>},
    {End_Row, "End_Row", WINDOW_EDGE<&Options::last_line, &Options::last_line_fraction, END_FRACTIONS>},
    {Fatal_Console, "Fatal_Console", CONSOLE<FATAL_STREAM>},
    {Fatal_Error_Command, "Fatal_Error_Command", COMMAND<FATAL_ERROR>},
    {Fatal_Error_Return, "Fatal_Error_Return", RETURN_ACTION<FATAL_ERROR>},
    {Fatal_File, "Fatal_File", STREAM_FILE<FATAL_STREAM>},
    {Field_Render, "Field_Render", TRUTH<&Options::field_render>},
    {Output_to_File, "Output_to_File", TRUTH<&Options::Output_to_File>},
    {Output_File_Type, "Output_File_Type", LETTER<&Options::output_type, lower_case>},
    {Final_Clock, "Final_Clock", REAL<&Options::final_clock>},
    {Final_Frame, "Final_Frame", INTEGER<&Options::final_frame>},
    {Height, "Height", INTEGER_OR_ZERO<&Options::screen_height>},
    {Histogram_Name, "Histogram_Name", NAME<&Options::histogram_name>},
    {Histogram_Grid_Size, "Histogram_Grid_Size", {set_histogram_grid, histogram_grid_text}},
    {Histogram_Type, "Histogram_Type", {set_histogram_type, histogram_type_text}},
    {Initial_Clock, "Initial_Clock", REAL<&Options::initial_clock>},
    {Initial_Frame, "Initial_Frame", INTEGER<&Options::initial_frame>},
    {Input_File_Name, "Input_File_Name", {set_input_name, name_text<&Options::input_file_name>}},
    {Jitter_Amount, "Jitter_Amount", {set_jitter_amount, real_text<&Options::jitter_amount>}},
    {Jitter, "Jitter", TRUTH<&Options::Jitter>},
    {Library_Path, "Library_Path", {add_library_path, library_path_texts}},
    {Light_Buffer, "Light_Buffer", TRUTH<&Options::Light_Buffer>},
    {Odd_Field, "Odd_Field", TRUTH<&Options::odd_field>},
    {Output_Alpha, "Output_Alpha", TRUTH<&Options::Output_Alpha>},
    {Output_File_Name, "Output_File_Name", {set_output_name, name_text<&Options::output_file_name>}},
    {Palette, "Palette", LETTER<&Options::palette, upper_case>},
    {Pause_When_Done, "Pause_When_Done", TRUTH<&Options::Pause_When_Done>},
    {Post_Frame_Command, "Post_Frame_Command", COMMAND<POST_FRAME>},
    {Post_Frame_Return, "Post_Frame_Return", RETURN_ACTION<POST_FRAME>},
    {Post_Scene_Command, "Post_Scene_Command", COMMAND<POST_SCENE>},
    {Post_Scene_Return, "Post_Scene_Return", RETURN_ACTION<POST_SCENE>},
    {Preview_End_Size, "Preview_End_Size", INTEGER_OR_ZERO<&Options::preview_end_size>},
    {Preview_Start_Size, "Preview_Start_Size", INTEGER_OR_ZERO<&Options::preview_start_size>},
    {Pre_Frame_Command, "Pre_Frame_Command", COMMAND<PRE_FRAME>},
    {Pre_Frame_Return, "Pre_Frame_Return", RETURN_ACTION<PRE_FRAME>},
    {Pre_Scene_Command, "Pre_Scene_command", COMMAND<PRE_SCENE>},
    {Pre_Scene_Return, "Pre_Scene_Return", RETURN_ACTION<PRE_SCENE>},
    {Quality, "Quality", {set_quality, integer_text<&Options::quality>}},
    {Radiosity, "Radiosity", TRUTH<&Options::Radiosity>},
    {Remove_Bounds, "Remove_Bounds", TRUTH<&Options::Remove_Bounds>},
    {Render_Console, "Render_Console", CONSOLE<RENDER_STREAM>},
    {Render_File, "Render_File", STREAM_FILE<RENDER_STREAM>},
    {Sampling_Method, "Sampling_Method", INTEGER_OR_ZERO<&Options::sampling_method>},
    {Split_Unions, "Split_Unions", TRUTH<&Options::Split_Unions>},
    {Start_Column, "Start_Column",
     WINDOW_EDGE<&Options::first_column, &Options::first_column_fraction, START_FRACTIONS>},
    {Start_Row, "Start_Row", WINDOW_EDGE<&Options::first_line, &Options::first_line_fraction, START_FRACTIONS>},
    {Statistic_Console, "Statistic_Console", CONSOLE<STATISTICS_STREAM>},
    {Statistic_File, "Statistic_File", STREAM_FILE<STATISTICS_STREAM>},
    {Subset_End_Frame, "Subset_End_Frame", SUBSET_END<&Options::subset_end_frame, &Options::subset_end_fraction>},
    {Subset_Start_Frame, "Subset_Start_Frame",
     SUBSET_END<&Options::subset_start_frame, &Options::subset_start_fraction>},
    {Test_Abort_Count, "Test_Abort_Count", {set_abort_count, abort_countdown_text}},
    {Test_Abort, "Test_Abort", TRUTH<&Options::Test_Abort>},
    {User_Abort_Command, "User_Abort_Command", COMMAND<USER_ABORT>},
    {User_Abort_Return, "User_Abort_Return", RETURN_ACTION<USER_ABORT>},
    {Verbose, "Verbose", TRUTH<&Options::Verbose>},
    {Version, "Version", REAL<&Options::language_version>},
    {Video_Mode, "Video_Mode", LETTER<&Options::display_adapter, upper_case>},
    {Vista_Buffer, "Vista_Buffer", TRUTH<&Options::Vista_Buffer>},
    {Warning_Console, "Warning_Console", CONSOLE<WARNING_STREAM>},
    {Warning_File, "Warning_File", STREAM_FILE<WARNING_STREAM>},
    {Width, "Width", INTEGER_OR_ZERO<&Options::screen_width>},
    {Bits_Per_Color, "Bits_Per_Color", {set_bits_per_colour, integer_text<&Options::bits_per_colour>}},
    {Bits_Per_Colour, "Bits_Per_Colour", {set_bits_per_colour, never_written}},
    {Include_Ini, "Include_Ini", {include_ini, never_written}},
};

} // namespace

std::optional<Option_Id> find_option(std::string_view key)
{
    for (const Option_Row& row : INI_Option_Table)
        if (equal_ignoring_case(row.key, key))
            return row.id;
    return std::nullopt;
}

void Apply_Option(Option_Id id, std::string_view value)
{
    // The result of find is used without a check for the end, so each Option_Id must have a row in
    // the table.
    std::ranges::find(INI_Option_Table, id, &Option_Row::id)->kind.apply(value);
}

std::string options_as_ini_text()
{
    std::string text;
    // A key may give no line, one, or several, as Library_Path does. value_after stops at the
    // carriage return, which is not printable, so it never joins the value.
    for (const Option_Row& row : INI_Option_Table)
        for (const std::string& value : row.kind.option_value_text())
            text.append(row.key).append("=").append(value).append("\r\n");
    return text;
}

} // namespace halcyra
