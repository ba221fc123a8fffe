#include "core/option_text.h"

#include "core/files.h"
#include "core/library_files.h"
#include "core/messages.h"
#include "core/option_keys.h"
#include "core/option_values.h"
#include "core/options.h"
#include "core/switches.h"
#include "core/text.h"

#include <algorithm>
#include <utility>

namespace halcyra {
namespace {

constexpr int MAX_NAMED_INI_DEPTH = 10; ///< of files that a word names
constexpr int MAX_INI_DEPTH = 32;       ///< those of Include_Ini as well
constexpr char END_OF_TEXT = 26;        ///< Ctrl-Z ends a DOS text file

struct {
    Name_Wanted name_wanted = Name_Wanted::None; ///< carries over from one text to the next
    std::string_view only_argument;              ///< empty when there are several
    int ini_word_count = 0;
    int ini_depth = 0;
} reader;

bool is_printable(char c)
{
    return static_cast<unsigned char>(c) >= ' ' && c != '\x7f';
}

bool is_space(char c)
{
    return c == ' ' || !is_printable(c);
}

bool is_assignment(char c)
{
    return c == '=' || c == '#';
}

bool is_in_word(char c)
{
    return !is_space(c) && !is_assignment(c) && c != ';';
}

/// Takes the leading characters that pass a test off the text.
std::string_view take_while(std::string_view& text, bool (&passes)(char))
{
    const std::string_view taken(text.begin(), std::ranges::find_if_not(text, passes));
    text.remove_prefix(taken.size());
    return taken;
}

bool is_switch(std::string_view word)
{
    return word.front() == '+' || word.front() == '-';
}

[[noreturn]] void nesting_error()
{
    Fatal_Error("Bad option syntax or too many nested .INI/.DEF files.");
}

/// Takes a word as the name that a bare +I or +O asked for, if one did and the word is no switch.
bool take_file_name(std::string_view word)
{
    const Name_Wanted wanted = std::exchange(reader.name_wanted, Name_Wanted::None);
    if (wanted == Name_Wanted::None || (is_switch(word) && word != "-"))
        return false;
    const bool input = wanted == Name_Wanted::Input;
    Apply_Option(input ? Option_Id::Input_File_Name : Option_Id::Output_File_Name,
                 equal_ignoring_case(word, input ? "stdin" : "stdout") ? "-" : word);
    return true;
}

/// The value that follows a key: all up to a comment or the end of the line. "\;" stands for "; ".
std::string value_after(std::string_view key, std::string_view text)
{
    text = without_leading_blanks(text);
    if (text.empty() || !is_assignment(text.front()))
        Fatal_Error("Missing '=' or '#' after %s in option.", std::string(key).c_str());
    text = without_leading_blanks(text.substr(1));

    std::string value(take_while(text, is_printable));
    for (std::size_t at = value.find(';'); at != std::string::npos; at = value.find(';', at)) {
        if (at == 0 || value[at - 1] != '\\')
            return value.erase(at);
        value.replace(at - 1, 2, "; ");
    }
    return value;
}

void read_named_ini_file(std::string_view name)
{
    if (++reader.ini_word_count > MAX_NAMED_INI_DEPTH)
        nesting_error();
    if (!Read_INI_File(name))
        Fatal_Error("Bad option syntax or error opening .INI/.DEF file '%s'.\n", std::string(name).c_str());
    --reader.ini_word_count;
}

/// The name of a section with its brackets, from a text that begins with it.
std::string_view section_name(std::string_view text)
{
    const std::size_t bracket = text.find(']');
    return bracket == std::string_view::npos ? text : text.substr(0, bracket + 1);
}

/// Applies the lines of one section, or those before the first header. False when there are none.
bool apply_section(std::string_view text, std::string_view section)
{
    bool taking = section.empty();
    bool any_taken = false;
    while (!text.empty()) {
        const std::string_view line = text.substr(0, text.find('\n'));
        text.remove_prefix(std::min(line.size() + 1, text.size()));
        if (line.starts_with('[')) {
            taking = equal_ignoring_case(section_name(line), section);
        } else if (taking) {
            any_taken = true;
            Parse_Option_Text(line);
        }
    }
    return any_taken;
}

} // namespace

void Parse_Command_Line(std::span<const char* const> arguments)
{
    reader.only_argument = arguments.size() == 1 ? arguments.front() : "";
    for (const char* argument : arguments)
        Parse_Option_Text(argument);
}

void Parse_Option_Text(std::string_view text)
{
    for (;;) {
        take_while(text, is_space);
        if (text.empty() || text.front() == ';')
            return;
        if (is_assignment(text.front()))
            Fatal_Error("'=' or '#' must be preceded by a keyword.");

        const std::string_view word = take_while(text, is_in_word);
        if (take_file_name(word))
            continue;
        if (is_switch(word))
            reader.name_wanted = Decode_Switch(word, word == reader.only_argument);
        else if (const auto key = find_option(word))
            return Apply_Option(*key, value_after(word, text));
        else
            read_named_ini_file(word);
    }
}

bool Read_INI_File(std::string_view name)
{
    Run_Stage = Stage::INI_File;
    const std::string file_name(name.substr(0, name.find('[')));
    const std::string section(section_name(name.substr(file_name.size())));
    const auto found = Open_Library_File(file_name, {".ini", ".INI"}, If_Missing::Stay_Silent);
    if (!found)
        return false;

    if (++reader.ini_depth > MAX_INI_DEPTH)
        nesting_error();
    const File_Bytes bytes = read_to_end(*found->file, found->path);
    if (!apply_section(std::string(bytes.begin(), std::ranges::find(bytes, END_OF_TEXT)), section))
        Warning_Message(0, "Never found section %s in file %s.\n", section.c_str(), file_name.c_str());
    --reader.ini_depth;
    return true;
}

void Write_INI()
{
    if (abbreviates_false(options.create_ini))
        return;
    Status_Message("\nWriting INI file...");
    const std::string name = abbreviates_true(options.create_ini) ? options.scene_name + ".ini" : options.create_ini;
    File file = open_file(name, "w");
    if (!file)
        return Warning_Message(0, "Error opening .INI output file '%s' - no file written.\n", name.c_str());
    if (!write_text(*file, options_as_ini_text()) || !close_file(std::move(file)))
        Fatal_Error("Error writing .INI output file '%s'.\n", name.c_str());
}

} // namespace halcyra
