// From the characters of a file to numbers, words, strings and punctuation. Files are held in memory, so that loops and
// macros can jump about in them, whatever they were read from.
#pragma once

#include "core/library_files.h"
#include "core/owners.h"
#include "parser/tokenizer.h"

#include <string>
#include <string_view>

namespace halcyra {

struct Source_File {
    std::string name;
    File_Bytes bytes; ///< with one line feed more than the file holds, which ends its last token
};

struct Source_Position {
    Shared<Source_File> file;
    const char* next = nullptr;
    int line = 1;
};

Source_Position start_of_source(std::string name, File_Bytes bytes);
Source_Position start_of_source(const Library_File& file);

const Source_Position& scan_position();

/// Goes on reading at `position`, in any file.
void scan_from(Source_Position position);

/// Lets go of every file.
void Reset_Scanner();

/// Reads one token, and fills in its `number` or its `text`. Every word is an Undeclared_Identifier, and End_Of_File is
/// the end of the file in hand.
Token_Id scan_token(Token& token);

/// Passes over white space; false at the end of the file.
bool skip_space();

/// Looks past white space, but not past comments or the end of the file.
bool next_character_is(char c);

struct Decimal {
    double value;
    const char* end;
};

/// The unsigned number that a text begins with. It must begin with a digit or a period.
Decimal read_decimal(const char* begin, const char* end);

struct Source_Location {
    const char* file_name; ///< null while no file is open
    int line;
};

/// Where the last token stands.
Source_Location token_location();

/// The last five lines that were read, in the order of reading, up to the scan position.
std::string echo_lines();

/// Makes what is read next begin a line of the echo.
void end_echo_line();

} // namespace halcyra
