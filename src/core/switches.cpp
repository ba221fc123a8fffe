/*
 * Takes a word such as +W640 apart into a sign, letters and a rest, then hands the sign and rest
 * to the handler that a table lists for the letters. Many handlers are instances of small
 * templates that pass text to Apply_Option under a fixed key; the others add their own rules and
 * may read or write the option record directly. The table is searched from the top and the first
 * match ends the search. A bare I, a bare O and an H that asks for help are dealt with before the
 * table is reached.
 */
#include "core/switches.h"

#include "core/help_request.h"
#include "core/messages.h"
#include "core/option_keys.h"
#include "core/option_values.h"
#include "core/options.h"
#include "core/settable_options.h"
#include "core/text.h"

namespace halcyra {
namespace {

// Bound at compile time, so there is no moment during start-up when a handler could find the
// reference unbound.
constinit Options& option_record = settable_options();

using enum Option_Id;

/// A switch, taken apart by the letters that it was recognised by.
struct Switch {
    bool on;               ///< its sign is '+'
    // A view into the word being decoded, so a Switch must not outlive that word.
    std::string_view rest; ///< what follows the letters

    // The test for an empty rest comes first because front() of an empty view is undefined.
    bool begins_with_digit() const { return !rest.empty() && is_digit(rest.front()); }
};

/// The sign sets the key.
template <Option_Id KEY>
void sign(const Switch& given)
{
    Apply_Option(KEY, given.on ? "On" : "Off");
}

/// The rest is the key's value.
template <Option_Id KEY>
void value(const Switch& given)
{
    // The rest is passed on even when it is empty.
    Apply_Option(KEY, given.rest);
}

// Anything but a leading digit leaves the key as it was, without a warning: +Q9 sets the quality,
// while +Q and +Qx do nothing.
template <Option_Id KEY>
void value_if_digit(const Switch& given)
{
    if (given.begins_with_digit())
        value<KEY>(given);
}

template <Option_Id KEY>
void value_if_integer(const Switch& given)
{
    // Tests whether there is a number, not what it is, so zero counts. The key still gets the
    // whole rest as text.
    if (leading_integer(given.rest))
        value<KEY>(given);
}

// +A0.3 applies On to Antialias and then 0.3 to Antialias_Threshold; -A0.3 applies Off and still
// passes on the threshold.
template <Option_Id FLAG, Option_Id KEY>
void sign_and_value(const Switch& given)
{
    sign<FLAG>(given);
    value<KEY>(given);
}

// Takes a switch without effect. The rows G, M and U use it as a catch-all, so +GX ends there and
// not at the warning for an invalid option.
void ignore(const Switch&) {}

bool is_help_screen(std::optional<int> number)
{
    // An empty optional compares less than any number, so the first test turns it away; the second
    // test alone would let it through.
    return number >= 0 && number <= LAST_HELP_SCREEN;
}

// A missing number or one out of range shows screen 0. The number is dereferenced only after
// is_help_screen has found one.
void help(const Switch& given)
{
    const auto screen = leading_integer(given.rest);
    show_help_and_exit(is_help_screen(screen) ? *screen : 0);
}

// Only the first character after the letters counts: 2 picks method 2, and 1 picks method 1.
// Anything else, or nothing, warns and also gives 1. The sign plays no part.
void sampling_method(const Switch& given)
{
    const bool adaptive = given.rest.starts_with('2');
    if (!adaptive && !given.rest.starts_with('1'))
        Warning_Message(0, "Unknown antialiasing method. Standard method used.\n");
    option_record.sampling_method = adaptive ? 2 : 1;
}

void buffer(const Switch& given)
{
    // The size goes first because the test below reads it back from the record. While the recorded
    // size is not above zero, the sign is not applied.
    value<Buffer_Size>(given);
    if (option_record.buffer_size > 0)
        sign<Buffer_Output>(given);
}

/// +D[adapter[palette]]
void display(const Switch& given)
{
    sign<Display>(given);
    // The mode gets the whole rest and the palette what follows its first character: +D03 passes
    // 03 and then 3.
    if (!given.rest.empty())
        value<Video_Mode>(given);
    if (given.rest.size() > 1)
        Apply_Option(Palette, given.rest.substr(1));
}

/// +F[type[bits]]
void file_format(const Switch& given)
{
    sign<Output_to_File>(given);
    // Back to the default first, so that bits given by an earlier switch don't carry over to a
    // type that names none.
    option_record.bits_per_colour = Options().bits_per_colour;
    // +FN16 passes N16 as the type and 16 as the bits. The guard is needed because substr(1)
    // throws on an empty view.
    if (!given.rest.empty()) {
        value<Output_File_Type>(given);
        value_if_integer<Bits_Per_Color>({given.on, given.rest.substr(1)});
    }
}

// +MB25 sets the threshold and turns bounding on; -MB25 sets it too, but turns bounding off.
// Without a number the threshold stays.
void bounding(const Switch& given)
{
    value_if_integer<Bounding_Threshold>(given);
    sign<Bounding>(given);
}

struct Switch_Row {
    std::string_view letters;
    void (*apply)(const Switch&);
};

/// The first row whose letters begin a switch takes it, so longer letters stand before their prefixes.
constexpr Switch_Row SWITCHES[]{
    {"?", help},
    {"@", [](const Switch&) { Warning_Message(0, "The +@ switch no longer supported. Use +GS.\n"); }},
    {"AM", sampling_method},
    {"A", sign_and_value<Antialias, Antialias_Threshold>},
    {"B", buffer},
    {"C", sign<Continue_Trace>},
    {"D", display},
    {"EC", value<End_Column>},
    {"EF", value_if_digit<Subset_End_Frame>},
    {"EP", value<Preview_End_Size>},
    {"ER", value<End_Row>},
    {"E", value<End_Row>},
    {"F", file_format},
    {"GA", sign_and_value<All_Console, All_File>},
    {"GD", sign_and_value<Debug_Console, Debug_File>},
    {"GF", sign_and_value<Fatal_Console, Fatal_File>},
    {"GR", sign_and_value<Render_Console, Render_File>},
    {"GS", sign_and_value<Statistic_Console, Statistic_File>},
    {"GW", sign_and_value<Warning_Console, Warning_File>},
    {"GI", value<Create_Ini>},
    {"G", ignore},
    {"HN", value<Histogram_Name>},
    {"HS", value<Histogram_Grid_Size>},
    {"HT", value<Histogram_Type>},
    {"H", value_if_digit<Height>},
    {"I", value<Input_File_Name>},
    {"J", sign_and_value<Jitter, Jitter_Amount>},
    {"KC", sign<Cyclic_Animation>},
    {"KFI", value<Initial_Frame>},
    {"KFF", value<Final_Frame>},
    {"KF", value<Final_Clock>},
    {"KI", value<Initial_Clock>},
    {"K", value<Clock>},
    {"L", value<Library_Path>},
    {"MB", bounding},
    {"MS", [](const Switch&) { Warning_Message(0, "+MS or -MS switch no longer needed.\n"); }},
    {"MV", value<Version>},
    {"M", ignore},
    {"O", value<Output_File_Name>},
    {"P", sign<Pause_When_Done>},
    {"QR", sign<Radiosity>},
    {"Q", value_if_digit<Quality>},
    {"R", value<Antialias_Depth>},
    {"SC", value<Start_Column>},
    {"SF", value<Subset_Start_Frame>},
    {"SP", value<Preview_Start_Size>},
    {"SR", value<Start_Row>},
    {"SU", sign<Split_Unions>},
    {"S", value<Start_Row>},
    {"UA", sign<Output_Alpha>},
    {"UD", sign<Draw_Vistas>},
    {"UF", sign<Field_Render>},
    {"UL", sign<Light_Buffer>},
    {"UO", sign<Odd_Field>},
    {"UR", sign<Remove_Bounds>},
    {"UV", sign<Vista_Buffer>},
    {"U", ignore},
    {"V", sign<Verbose>},
    {"W", value_if_integer<Width>},
    {"X", sign_and_value<Test_Abort, Test_Abort_Count>},
};

} // namespace

// The word must not be empty, since its first character is read at once. Any first character other
// than '+' counts as minus.
Name_Wanted Decode_Switch(std::string_view word, bool single_argument)
{
    const bool on = word.front() == '+';
    const std::string_view body = word.substr(1);
    if (equal_ignoring_case(body, "I"))
        return Name_Wanted::Input;
    if (equal_ignoring_case(body, "O"))
        return Name_Wanted::Output;
    // As the only argument, +H alone or with the number of a help screen asks for help; a number
    // above LAST_HELP_SCREEN goes on to the table as a height.
    if (single_argument && begins_ignoring_case(body, "H")
        && (body.size() == 1 || is_help_screen(leading_integer(body.substr(1)))))
        help({on, body.substr(1)});

    // +SC10 stops at SC with the rest 10, although S further down would match as well. A lone sign
    // matches no row and ends at the warning.
    for (const auto& [letters, apply] : SWITCHES)
        if (begins_ignoring_case(body, letters)) {
            // The match proves that the body is at least as long as the letters, so substr can't
            // throw.
            apply({on, body.substr(letters.size())});
            return Name_Wanted::None;
        }
    // %s needs a terminated string, which a view doesn't promise, hence the copy.
    Warning_Message(0, "Invalid option: %s.\n", std::string(word).c_str());
    return Name_Wanted::None;
}

} // namespace halcyra
