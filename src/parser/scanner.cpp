#include "parser/scanner.h"

#include "core/messages.h"
#include "core/text.h"
#include "parser/symbol_tables.h"

#include <array>
#include <bit>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace halcyra {
namespace {

constexpr std::size_t LONGEST_TOKEN = 125;
constexpr int ECHO_LINE_COUNT = 5;
constexpr std::size_t ECHO_LINE_LENGTH = 181; // a longer line counts as several
constexpr std::size_t LONGEST_ECHO = ECHO_LINE_COUNT * ECHO_LINE_LENGTH;
constexpr char CONTROL_Z = 26;

struct Scanner {
    Source_Position position;
    const char* end = nullptr;

    Shared<Source_File> token_file; ///< null when it is the file in hand
    int token_line = 1;

    // The echo is put together only for an error, from what was read up to the last jump and what has been read since.
    std::string echo_history;
    const char* jump_target = nullptr;
} scanner;

/// The one-character token of each character; End_Of_File for one that makes none, and for '/', which may begin a
/// comment.
constexpr auto PUNCTUATION = [] {
    using enum Token_Id;
    constexpr std::pair<char, Token_Id> marks[] = {
        {'!', Exclamation},   {'#', Hash},       {'$', Dollar},        {'%', Percent},  {'&', Ampersand},
        {'\'', Single_Quote}, {'(', Left_Paren}, {')', Right_Paren},   {'*', Star},     {'+', Plus},
        {',', Comma},         {'-', Minus},      {'.', Period},        {':', Colon},    {';', Semicolon},
        {'<', Left_Angle},    {'=', Equals},     {'>', Right_Angle},   {'?', Question}, {'@', At_Sign},
        {'[', Left_Bracket},  {'\\', Backslash}, {']', Right_Bracket}, {'^', Caret},    {'`', Back_Quote},
        {'{', Left_Brace},    {'|', Bar},        {'}', Right_Brace},   {'~', Tilde},
    };
    std::array<Token_Id, 256> table{};
    table.fill(End_Of_File);
    for (const auto& [character, id] : marks)
        table[static_cast<unsigned char>(character)] = id;
    return table;
}();

/// The token of a character followed by '='; End_Of_File where that makes two tokens.
constexpr auto WITH_EQUALS = [] {
    using enum Token_Id;
    std::array<Token_Id, 256> table{};
    table.fill(End_Of_File);
    table['!'] = Not_Equal;
    table['<'] = Less_Or_Equal;
    table['>'] = Greater_Or_Equal;
    return table;
}();

// What a character may be, as bits of a table: LINE_FEED is 1, so that it can be added to a line count. A NUMERAL may
// go on a number: a digit, a point or an exponent's e.
constexpr std::uint8_t LINE_FEED = 1, SPACE = 2, DIGIT = 4, LETTER = 8, WORD = DIGIT | LETTER, NUMERAL = 16;

constexpr auto KINDS = [] {
    std::array<std::uint8_t, 256> kinds{};
    for (int c = 0; c < 256; ++c)
        kinds[c] = c == ' ' || (c >= '\t' && c <= '\r')                    ? SPACE
            : c >= '0' && c <= '9'                                         ? DIGIT
            : (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' ? LETTER
                                                                           : 0;
    kinds['\n'] |= LINE_FEED;
    for (const char c : std::string_view("0123456789.eE"))
        kinds[static_cast<unsigned char>(c)] |= NUMERAL;
    return kinds;
}();

constexpr std::uint8_t kind_of(char c)
{
    return KINDS[static_cast<unsigned char>(c)];
}

constexpr std::ptrdiff_t EXACT_DIGITS = 15;

constexpr auto POWERS_OF_TEN = [] {
    std::array<std::int64_t, EXACT_DIGITS> powers{1};
    for (std::size_t i = 1; i < powers.size(); ++i)
        powers[i] = 10 * powers[i - 1];
    return powers;
}();

/// The number that eight digits make, each a byte, the first in the lowest one. Each digit is joined to the next into
/// a pair in one byte; two multiplications then weigh the four pairs by 10^6, 10^4, 100 and 1 and add them up, in the
/// upper half.
constexpr std::uint64_t eight_digits(std::uint64_t values)
{
    constexpr std::uint64_t PAIRS = 0x000000FF000000FF;
    values = values * 10 + (values >> 8);
    return ((values & PAIRS) * (100 + (1000000ULL << 32)) + ((values >> 16) & PAIRS) * (1 + (10000ULL << 32))) >> 32;
}

struct Digit_Run {
    std::int64_t value;
    std::ptrdiff_t count;
};

/// The digits, at most eight, that begin the eight characters from `next` on, all of them looked at together.
[[gnu::always_inline]] inline Digit_Run leading_digits(const char* next)
{
    std::uint64_t bytes = 0;
    std::memcpy(&bytes, next, sizeof bytes);
    // Nonzero in each byte that is no digit: its high half is not 3, or its low half is above 9.
    const std::uint64_t others = ((bytes & 0xF0F0F0F0F0F0F0F0) ^ 0x3030303030303030)
        | (((bytes & 0x0F0F0F0F0F0F0F0F) + 0x0606060606060606) & 0xF0F0F0F0F0F0F0F0);
    const int count = others ? std::countr_zero(others) / 8 : 8;
    if (count == 0)
        return {0, 0};
    // Bytes after the digits may borrow from those above them, which the shift drops; the zeros that it brings in are
    // leading zeros.
    const auto value = static_cast<std::int64_t>(eight_digits((bytes - 0x3030303030303030) << (64 - 8 * count)));
    return {value, count};
}

/// Beyond the digits that a double holds exactly, or with an exponent.
[[gnu::noinline]] Decimal read_long_decimal(const char* begin, const char* end)
{
    double value = 0;
    const auto [stop, error] = std::from_chars(begin, end, value);
    if (error == std::errc::result_out_of_range)
        value = std::strtod(std::string(begin, stop).c_str(), nullptr); // infinity or zero
    return {value, stop};
}

const char* first_character(const Source_File& file)
{
    return reinterpret_cast<const char*>(file.bytes.data());
}

/// Takes the next character if it is `c`. There is always one, unless a line feed has just been taken.
bool take(char c)
{
    if (*scanner.position.next != c)
        return false;
    ++scanner.position.next;
    return true;
}

/// The next character of a comment or a string, in which the file must not end.
char take_enclosed(const char* complaint)
{
    if (scanner.position.next == scanner.end)
        Fatal_Error("%s", complaint);
    const char c = *scanner.position.next++;
    scanner.position.line += c == '\n';
    return c;
}

void note_token_start()
{
    scanner.token_line = scanner.position.line;
    if (scanner.token_file)
        scanner.token_file = nullptr;
}

void check_length(std::size_t length)
{
    if (length > LONGEST_TOKEN)
        Fatal_Error("String too long.");
}

void skip_line_comment()
{
    while (*scanner.position.next != '\n' && *scanner.position.next != '\r')
        ++scanner.position.next;
}

void skip_block_comment()
{
    for (std::size_t depth = 1; depth > 0;) {
        const char c = take_enclosed("No */ closing comment found.");
        if (c == '*' && take('/'))
            --depth;
        else if (c == '/' && take('*'))
            ++depth;
    }
}

/// As read_decimal, for a number that the scanner meets.
[[gnu::always_inline]] inline Decimal decimal_at(const char* begin, const char* end)
{
    // Few digits and their power of ten are both exact, so one division rounds as the general conversion would.
    const char* const last = begin + std::min(end - begin, EXACT_DIGITS);
    std::int64_t digits = 0, scale = 1;
    const char* next = begin;
    for (; next != last && kind_of(*next) & DIGIT; ++next)
        digits = 10 * digits + (*next - '0');
    if (next != last && *next == '.' && next + 1 != last && kind_of(next[1]) & DIGIT) {
        const char* const point = next++;
        if (std::endian::native == std::endian::little && end - next >= 8) {
            const Digit_Run run = leading_digits(next);
            if (run.count > last - next) // a digit at `last`: too many for the division
                return read_long_decimal(begin, end);
            digits = digits * POWERS_OF_TEN[static_cast<std::size_t>(run.count)] + run.value;
            next += run.count;
        }
        for (; next != last && kind_of(*next) & DIGIT; ++next)
            digits = 10 * digits + (*next - '0');
        scale = POWERS_OF_TEN[static_cast<std::size_t>(next - point - 1)];
    }
    if (next == end || !(kind_of(*next) & NUMERAL))
        return {static_cast<double>(digits) / static_cast<double>(scale), next};
    return read_long_decimal(begin, end);
}

Token_Id scan_number(Token& token)
{
    const char* const start = scanner.position.next;
    const Decimal number = decimal_at(start, scanner.end);
    scanner.position.next = number.end;

    // An exponent without digits belongs to the number and means nothing.
    const auto has_exponent = [&] {
        return std::string_view(start, number.end).find_first_of("eE") != std::string_view::npos;
    };
    if (lower_case(*number.end) == 'e' && !has_exponent()) {
        ++scanner.position.next;
        if (!take('+'))
            take('-');
    }
    check_length(scanner.position.next - start + (*start == '.'));
    token.number = number.value;
    return Token_Id::Float_Constant;
}

/// A word, its text and hash taken into the token.
[[gnu::flatten]] Token_Id scan_word(Token& token)
{
    const char* const start = scanner.position.next;
    const char* next = start;
    std::uint32_t hash = EMPTY_NAME_HASH;
    for (; kind_of(*next) & WORD; ++next)
        hash = name_hash(hash, *next);
    scanner.position.next = next;
    check_length(next - start);
    token.text.assign(std::string_view(start, next));
    token.hash = hash;
    return Token_Id::Undeclared_Identifier;
}

void scan_string(std::string& text)
{
    text.clear();
    for (char c; (c = take_enclosed("No end quote for string.")) != '"';) {
        if (c == '\r' && *scanner.position.next == '\n')
            continue; // a line end is the same in a file of either convention
        if (c == '\\') {
            const char escaped = *scanner.position.next;
            if (escaped == '\n' || escaped == '\r')
                Fatal_Error("Unterminated string literal.");
            if (take('"') || take('\\'))
                c = escaped;
        }
        text += c;
        check_length(text.size());
    }
    text.resize(std::min(text.size(), text.find('\0')));
}

/// What begins with a character that starts no word, number or plain one-character token, the character having been
/// taken. Nothing for a comment or a character that is passed over.
[[gnu::noinline]] std::optional<Token_Id> scan_unusual(char c, Token& token)
{
    if (c == '"') {
        scan_string(token.text);
        return Token_Id::String_Literal;
    }
    if (c == '/') {
        if (take('/'))
            skip_line_comment();
        else if (take('*'))
            skip_block_comment();
        else
            return Token_Id::Slash;
        return std::nullopt;
    }
    if (c == '\0' || c == CONTROL_Z)
        return std::nullopt;
    Fatal_Error("Illegal character in input file, value is %02x.\n", static_cast<unsigned char>(c));
}

/// The end of a text: its unfinished last line and the four lines before that.
std::string_view last_echo_lines(std::string_view text)
{
    const auto start_of_line_at = [&](std::size_t index) {
        const std::size_t start = text.substr(0, index).rfind('\n') + 1;
        return index - (index - start) % ECHO_LINE_LENGTH;
    };
    std::size_t start = start_of_line_at(text.size());
    for (int lines = 1; lines < ECHO_LINE_COUNT && start > 0; ++lines)
        start = start_of_line_at(start - 1);
    return text.substr(start);
}

void update_echo_history()
{
    const std::string_view read(std::exchange(scanner.jump_target, scanner.position.next), scanner.position.next);
    std::string& history = scanner.echo_history;
    history += read.substr(read.size() - std::min(read.size(), LONGEST_ECHO));
    if (history.size() > 8 * LONGEST_ECHO) // trimmed seldom, since a loop gets here in every round
        history.erase(0, history.size() - LONGEST_ECHO);
}

} // namespace

Source_Position start_of_source(std::string name, File_Bytes bytes)
{
    bytes.push_back('\n');
    const auto file = tracked_share<Source_File>("source file", Source_File{std::move(name), std::move(bytes)});
    return {file, first_character(*file)};
}

Source_Position start_of_source(const Library_File& file)
{
    return start_of_source(file.path, read_to_end(*file.file, file.path));
}

const Source_Position& scan_position()
{
    return scanner.position;
}

void scan_from(Source_Position position)
{
    update_echo_history();
    if (!scanner.token_file)
        scanner.token_file = scanner.position.file;
    scanner.position = std::move(position);
    scanner.jump_target = scanner.position.next;
    scanner.end = first_character(*scanner.position.file) + scanner.position.file->bytes.size();
}

void Reset_Scanner()
{
    scanner = {};
}

Token_Id scan_token(Token& token)
{
    while (skip_space()) {
        note_token_start();
        const char* const start = scanner.position.next;
        const char c = *start;
        const std::uint8_t kind = kind_of(c);
        if (kind & LETTER)
            return scan_word(token);
        if (kind & DIGIT || (c == '.' && kind_of(start[1]) & DIGIT))
            return scan_number(token);
        ++scanner.position.next;
        const unsigned char index = c;
        if (const Token_Id id = PUNCTUATION[index]; id != Token_Id::End_Of_File) {
            const Token_Id longer = WITH_EQUALS[index];
            return longer != Token_Id::End_Of_File && take('=') ? longer : id;
        }
        if (const std::optional<Token_Id> id = scan_unusual(c, token))
            return *id;
    }
    return Token_Id::End_Of_File;
}

bool skip_space()
{
    const char* next = scanner.position.next;
    const char* const end = scanner.end;
    int line = scanner.position.line;
    for (std::uint8_t kind; next != end && (kind = kind_of(*next)) & SPACE; ++next)
        line += kind & LINE_FEED;
    scanner.position.next = next;
    scanner.position.line = line;
    return next != end;
}

bool next_character_is(char c)
{
    return skip_space() && *scanner.position.next == c;
}

Decimal read_decimal(const char* begin, const char* end)
{
    return decimal_at(begin, end);
}

Source_Location token_location()
{
    const Shared<Source_File>& file = scanner.token_file ? scanner.token_file : scanner.position.file;
    return {file ? file->name.c_str() : nullptr, scanner.token_line};
}

std::string echo_lines()
{
    update_echo_history();
    return std::string(last_echo_lines(scanner.echo_history));
}

void end_echo_line()
{
    update_echo_history();
    scanner.echo_history += '\n';
}

} // namespace halcyra
