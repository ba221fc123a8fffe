/*
 * Lets a scene read values from text files and write values to them. Opening makes a record shared
 * by the list of open files and a global identifier, through which the other statements reach it.
 * For each value read, the tokenizer is switched to the data file and back, and the record keeps
 * the position for the next one. Closing takes the record off the list and removes the identifier;
 * #read does this too when the data ends.
 */
#include "parser/user_files.h"

#include "core/messages.h"
#include "core/text.h"
#include "parser/declarations.h"
#include "parser/expressions.h"
#include "parser/syntax.h"
#include "parser/tokenizer_control.h"

#include <cerrno>
#include <cstring>

namespace halcyra {
namespace {

using enum Token_Id;

/// While it is open, it has either an `output` or an `input`.
struct User_File {
    Name* identifier = nullptr;
    std::string name;
    File output;
    // Open for reading just while `next` is not null, which is what require_open is given.
    Source_Position input;
};

using User_Files = Tracked_Vector<Shared<User_File>, "user file">;
User_Files open_files;

[[noreturn]] void write_error(const User_File& file)
{
    Fatal_Error("Error writing user file %s: %s.\n", file.name.c_str(), std::strerror(errno));
}

// Takes a share of its own, since Close_User_Files passes an element of the list, which the erase
// destroys. A file no longer listed was closed before and is left alone.
void close_user_file(Shared<User_File> file)
{
    if (std::erase(open_files, file) == 0)
        return;
    file->input = {};
    if (file->output && !close_file(std::move(file->output)))
        write_error(*file);
    Remove_Symbol(GLOBAL_TABLE, *file->identifier);
}

/// The start of #read and #write. The file is shared, since a macro among the items may close it.
Shared<User_File> parse_file_argument()
{
    expect(Left_Paren);
    expect(File_Identifier);
    return identifier_value<Shared<User_File>>();
}

void require_open(bool is_open, const User_File& file, const char* purpose)
{
    if (!is_open)
        Fatal_Error("User file %s is not open for %s.\n", file.name.c_str(), purpose);
}

// Takes any number of plus signs, then at most one minus: `+-3` gives -3, but `-+3` is an error.
double Parse_Signed_Literal()
{
    while (accept(Plus)) {
    }
    const bool negative = accept(Minus);
    const Token& token = Get_Token();
    if (token.Function_Id != Float_Constant)
        Expected_Token_Error(Float_Constant);
    return negative ? -token.number : token.number;
}

bool signed_literal_follows()
{
    // The token's own id is needed, because Id folds a constant into the same group as float
    // functions. The record stays readable after the token is given back.
    peek_token();
    const Token_Id id = current_token().Function_Id;
    return id == Float_Constant || id == Plus || id == Minus;
}

Expression_Value parse_data_vector()
{
    Expression_Value vector{.width = 0};
    // Two components are required, so `<1>` fails at the '>'; further ones are taken while a
    // literal follows.
    for (; vector.width < 2 || signed_literal_follows(); optional_comma()) {
        if (vector.width == Expression_Value::MAX_WIDTH)
            Fatal_Error("Vector data too long");
        vector.components[vector.width++] = Parse_Signed_Literal();
    }
    if (!accept(Right_Angle))
        Expected_Text_Error("vector");
    return vector;
}

Identifier_Value parse_data_value()
{
    if (signed_literal_follows())
        return numeric_value({{Parse_Signed_Literal()}});
    if (accept(Left_Angle))
        return numeric_value(parse_data_vector());
    if (!accept(String_Literal))
        Expected_Text_Error("float, vector, or string literal");
    return {.kind = String_Identifier, .record = current_token().text};
}

/// Reads a value into the identifier that is the current token; true when the file has ended.
bool Read_Data_Value(User_File& file)
{
    require_open(file.input.next, file, "reading");
    const bool is_new = current_token().Id == Undeclared_Identifier;
    // Name and place are fetched now, because the first token read from the data overwrites the
    // current one.
    Name& name = current_name();
    const Value_Place place = current_place();

    const Macro_Calls calls(false);
    enter_input(Input_Kind::User_File, file.input);
    // When no data is left nothing is stored: a new name stays undeclared and an old one keeps its
    // value.
    if (peek_token() != End_Of_File) {
        if (is_new)
            Add_Symbol(GLOBAL_TABLE, name, share_value(parse_data_value()));
        else
            store_value(place, parse_data_value());
    }
    const bool ended = Get_Token().Id == End_Of_File; // anything else passes for the comma
    // Saved before the input is left and after the separator is taken, so the next read starts at
    // the following value.
    file.input = scan_position();
    leave_input(Input_Kind::User_File);
    return ended;
}

bool can_be_read_into(Token_Id kind)
{
    return kind == Undeclared_Identifier || kind == Float_Identifier || kind == Vector_Identifier
        || kind == String_Identifier || kind == Empty_Array;
}

std::string data_text(const Expression_Value& value)
{
    // `%g` keeps six significant digits: 1234567 becomes 1.23457e+06. A single number gets no
    // space after it, so items 1 and 2 are written as `12`.
    std::string text = formatted("%g", value.components[0]);
    for (int i = 1; i < value.width; ++i)
        text += formatted(",%g", value.components[i]);
    return value.width == 1 ? text : '<' + text + "> ";
}

std::string parse_written_item()
{
    const Token_Id first = peek_token();
    if (starts_expression(first))
        return data_text(Parse_Numeric_Value());
    if (!starts_string(first))
        Expected_Text_Error("string");
    return Parse_Escaped_String();
}

} // namespace

void Parse_Fopen()
{
    const auto file = tracked_share<User_File>("user file");
    expect(Undeclared_Identifier);
    file->identifier = &current_name();
    file->name = Parse_String();

    switch (Get_Token().Id) {
    case Read:
        if (const auto found = Open_Library_File(file->name, {}, If_Missing::Report))
            file->input = start_of_source(*found);
        break;
    case Write: file->output = open_file(file->name, "w"); break;
    case Append: file->output = open_file(file->name, "a"); break;
    default: Expected_Text_Error("read or write");
    }
    // Either kind of failed open stops here, before the file is listed or its identifier declared.
    if (!file->output && !file->input.next)
        Fatal_Error("Cannot open user file %s.\n", file->name.c_str());

    open_files.push_back(file);
    Add_Symbol(GLOBAL_TABLE, *file->identifier, share_value({.kind = File_Identifier, .record = file}));
}

void Parse_Fclose()
{
    // A file that #read closed at its end has lost its identifier, so its name arrives as another
    // token and nothing is done.
    if (Get_Token().Id == File_Identifier)
        close_current_file();
}

void Parse_Read()
{
    const Shared<User_File> file = parse_file_argument();
    require_open(file->input.next, *file, "reading");
    bool ended = false;
    for (Token_Id previous = File_Identifier, id; (id = Get_Target_Token().Function_Id) != Right_Paren; previous = id) {
        // One comma between identifiers is skipped; a second in a row is an error unless the data
        // has ended.
        if (id == Comma && (previous != Comma || ended))
            continue;
        if (!can_be_read_into(id))
            Expected_Token_Error(Undeclared_Identifier);
        // After the end, identifiers are checked but not read. With `1, 2` in the file, reading A,
        // B and C sets A to 1 and B to 2 and leaves C as it was.
        ended = ended || Read_Data_Value(*file);
    }
    if (ended)
        close_user_file(file);
}

void Parse_Write()
{
    const Shared<User_File> file = parse_file_argument();
    while (!accept(Right_Paren)) {
        if (accept(Comma))
            continue;
        const std::string text = parse_written_item();
        // Checked for each item and after parsing it, since a macro called in the item may have
        // closed the file.
        require_open(file->output != nullptr, *file, "writing");
        if (!write_text(*file->output, text))
            write_error(*file);
    }
}

void close_current_file()
{
    close_user_file(identifier_value<Shared<User_File>>());
}

void Close_User_Files()
{
    while (!open_files.empty())
        close_user_file(open_files.back());
}

void Abandon_User_Files()
{
    // The list is emptied first, and the outputs are dropped without asking whether the last
    // writes succeeded.
    for (const Shared<User_File>& file : std::exchange(open_files, {}))
        file->output.reset();
}

} // namespace halcyra
