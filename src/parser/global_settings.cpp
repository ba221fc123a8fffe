/*
 * Reads the settings block of a scene and stores the values straight into the global
 * `frame.settings`. Two loops of the same form do the work, one for the outer braces and one for
 * the radiosity braces inside them. Each calls an item function that handles one keyword with its
 * value and returns true, or puts the token back and returns false. The closing brace ends a loop
 * in this way, and so does an unknown word, which `expect_close_brace` then meets. A setting that
 * the scene leaves out keeps the value it had before.
 */
#include "parser/global_settings.h"

#include "core/messages.h"
#include "core/numbers.h"
#include "core/options.h"
#include "core/scene_settings.h"
#include "core/string_encodings.h"
#include "core/text.h"
#include "imagefiles/output_file.h"
#include "parser/expressions.h"
#include "parser/scene.h"
#include "parser/syntax.h"
#include "parser/texture_statements.h"
#include "parser/tokenizer.h"
#include "render/frame.h"
#include "render/radiosity.h"
#include "render/trace.h"
#include "textures/noise.h"

namespace halcyra {
namespace {

/// Gammas that differ by less need no correction.
constexpr double GAMMA_TOLERANCE = 0.1;

/// Each wave has a record.
constexpr int MOST_WAVES = 1'000'000;

constexpr double UNLIMITED = std::numeric_limits<double>::infinity();
// The lower end is the smallest double above zero, so a closed range can still refuse 0 while it
// accepts every positive value.
constexpr Closed_Range POSITIVE{std::numeric_limits<double>::denorm_min(), UNLIMITED};
constexpr Closed_Range NOT_NEGATIVE{0, UNLIMITED};
constexpr Closed_Range FROM_ONE{1, UNLIMITED};

// Hands the value back so that a case can read, check and store in one expression. The complaint
// is only the end of a sentence, since "Radiosity" and the full stop are added here.
template <class Number>
Number checked(Number value, Closed_Range range, const char* complaint)
{
    if (!range.contains(value))
        Fatal_Error("Radiosity %s.", complaint);
    return value;
}

// Handles one keyword inside the radiosity braces. False means that the token was none of these
// and has been put back for the caller.
bool parse_radiosity_item(Radiosity_Settings& settings)
{
    switch (Get_Token().Id) {
        using enum Token_Id;
    case Brightness:
        settings.radiosity_brightness = checked(Parse_Float(), POSITIVE, "brightness must be a positive number");
        break;
    case Count:
        settings.radiosity_count = checked(parse_integer(), FROM_ONE, "count must be a positive number");
        // The upper limit has a test of its own because its message states the number. A count
        // equal to the limit is accepted.
        if (settings.radiosity_count > RADIOSITY_DIRECTION_COUNT)
            Fatal_Error("Radiosity count can not be more than %d.", RADIOSITY_DIRECTION_COUNT);
        break;
    case Distance_Maximum:
        settings.radiosity_dist_max =
            checked(Parse_Float(), NOT_NEGATIVE, "distance maximum must be a positive number");
        break;
    case Error_Bound:
        settings.radiosity_error_bound = checked(Parse_Float(), POSITIVE, "error bound must be a positive number");
        break;
    case Gray_Threshold:
        settings.radiosity_gray = checked(Parse_Float(), {0, 1}, "gray threshold must be from 0.0 to 1.0");
        break;
    case Low_Error_Factor:
        settings.radiosity_low_error_factor =
            checked(Parse_Float(), POSITIVE, "low error factor must be a positive number");
        break;
    case Minimum_Reuse:
        settings.radiosity_min_reuse = checked(Parse_Float(), NOT_NEGATIVE, "min reuse can not be a negative number");
        break;
    case Nearest_Count:
        settings.radiosity_nearest_count =
            checked(parse_integer(), {1, MAX_NEAREST_COUNT}, "nearest count must be a value from 1 to 10");
        break;
    case Recursion_Limit:
        settings.radiosity_recursion_limit =
            checked(parse_integer(), FROM_ONE, "recursion limit must be a positive number");
        break;
    default: Unget_Token(); return false;
    }
    return true;
}

// Radiosity is switched on before the braces are read, so an empty block is enough to enable it
// with the settings as they stand.
void parse_radiosity()
{
    frame.settings.experimental_radiosity = true;
    expect_open_brace();
    while (parse_radiosity_item(frame.settings.radiosity)) {
    }
    expect_close_brace();
}

// With a display gamma of 2.2, a scene gamma of 1.0 differs by 1.2 and gives the factor 1 / 2.2,
// about 0.45. A scene gamma of 2.15 differs by only 0.05, so correction stays off and the factor
// is exactly 1.
void parse_assumed_gamma()
{
    const double gamma = Parse_Float();
    Scene_Settings& settings = frame.settings;
    settings.gamma_correction = std::abs(gamma - options.display_gamma) >= GAMMA_TOLERANCE;
    settings.gamma_factor = settings.gamma_correction ? gamma / options.display_gamma : 1;
}

void parse_grey_output()
{
    // A value that is not above EPSILON changes nothing, so a later zero does not undo an earlier
    // request for grey output.
    if (Parse_Optional_Float(1) > EPSILON) {
        frame.settings.grey_output = true;
        // There may be no output file, hence the test. When there is one, its gamma must follow
        // the grey setting.
        if (output_handle)
            output_handle->gamma = File_Gamma::Linear;
    }
}

void parse_number_of_waves()
{
    int& waves = frame.settings.number_of_waves;
    waves = parse_integer();
    if (waves > MOST_WAVES)
        Fatal_Error("Too many waves (at most %d).", MOST_WAVES);
    // Zero and negative counts are raised to 1 with a warning, while too many waves end the parse.
    // Both 0 and -5 therefore become 1.
    if (waves < 1) {
        Scene_Warning(0, "Illegal Value: Number_Of_Waves = 0. Changed to 1.");
        waves = 1;
    }
}

void parse_string_encoding()
{
    // The lookup gives an empty result for a name it does not know, which has to be ruled out
    // before the value is taken.
    const auto encoding = find_string_encoding(Parse_String());
    if (!encoding)
        Fatal_Error("Invalid value for string_encoding.");
    frame.settings.string_encoding = *encoding;
}

// Reads one setting for the braces or for a stray keyword. A new setting needs a case that
// consumes its whole value, because the caller goes on with the very next token.
bool parse_global_setting()
{
    switch (Get_Token().Id) {
    case Token_Id::Adc_Bailout: frame.settings.adc_bailout = Parse_Float(); break;
    case Token_Id::Ambient_Light: frame.settings.ambient_light = Parse_Colour(); break;
    case Token_Id::Assumed_Gamma: parse_assumed_gamma(); break;
    case Token_Id::Hf_Gray_16: parse_grey_output(); break;
    case Token_Id::Irid_Wavelength: frame.settings.irid_wavelength = Parse_Colour(); break;
    case Token_Id::Max_Intersections: frame.settings.max_intersections = parse_integer(); break;
    case Token_Id::Max_Trace_Level: frame.settings.max_trace_level = parse_integer(); break;
    case Token_Id::Number_Of_Waves: parse_number_of_waves(); break;
    case Token_Id::Radiosity: parse_radiosity(); break;
    case Token_Id::Reflection_Blur_Max: frame.settings.reflection_blur_max = parse_integer(); break;
    case Token_Id::Reflection_Blur_Max_Adc: frame.settings.reflection_blur_max_adc = parse_integer(); break;
    // This one goes into the finish of the default texture layer and not into `frame.settings`.
    case Token_Id::Reflection_Samples: default_layer().Finish.Reflection_Samples = parse_integer(); break;
    case Token_Id::String_Encoding: parse_string_encoding(); break;
    default: Unget_Token(); return false;
    }
    return true;
}

} // namespace

void Parse_Global_Settings()
{
    expect_open_brace();
    while (parse_global_setting()) {
    }
    expect_close_brace();
}

void parse_stray_global_setting()
{
    if (language_version() >= 3.0)
        Scene_Warning(
            0,
            formatted("'%s' should be in 'global_settings{...}' statement.", token_text(current_token().Id)).c_str());
    // The keyword has already been read, but `parse_global_setting` fetches its own token. Putting
    // it back lets the same case serve both places.
    Unget_Token();
    parse_global_setting();
}

} // namespace halcyra
