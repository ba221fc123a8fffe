// Options as text: the arguments of the command line, and INI files.
#pragma once

#include <span>
#include <string_view>

namespace halcyra {

/// Applies each argument, without the program's name, as a line of an INI file.
void Parse_Command_Line(std::span<const char* const> arguments);

/// Applies the switches, INI file names and the closing key=value pair of one line.
void Parse_Option_Text(std::string_view text);

/// Reads "file" up to its first section, or "file[section]". False when there is no such file.
bool Read_INI_File(std::string_view name);

/// Writes every option to the file that Create_Ini names, if it names one.
void Write_INI();

} // namespace halcyra
