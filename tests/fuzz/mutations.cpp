/*
 * Cuts a text into tokens, picks some at random and builds a new text in which one part is
 * replaced. The tokens are views that also serve as positions, because replaced() gets its offset
 * from their pointers. They must therefore come from the very string that is being changed, and
 * that string must stay alive and unmoved. The chance comes from the caller's generator, so the
 * same seed and input repeat a change. The checksum code is apart from this and works on bytes in
 * place.
 */
#include "mutations.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include <zlib.h>

namespace halcyra {
namespace {

// Zero stands twice, so it comes up in 2 of 32 draws. Read as doubles, 1e-320 is subnormal, 1e999
// overflows to infinity and infinity times 0 is not a number.
constexpr const char* AWKWARD_NUMBERS[] = {
    "0",          "0",           "1",          "-1",    "2",      "3",      "0.5",    "-0.5",
    "7",          "16",          "33",         "255",   "256",    "1000",   "32768",  "65536",
    "2147483647", "-2147483648", "4294967296", "1e-6",  "1e-20",  "1e-160", "1e-320", "1e7",
    "1e19",       "1e38",        "1e160",      "1e308", "-1e308", "1e999",  "-1e999", "(1e999*0)"};

constexpr std::size_t LONGEST_RUN = 6; // tokens

using Tokens = std::vector<std::string_view>;

// The parameter is unsigned because isalnum is undefined for negative values, which bytes above
// 127 would be as a signed char. With the dot included, 0.5 is one token, but 1e-6 becomes three:
// 1e, the minus and 6.
bool is_word_character(unsigned char c)
{
    return std::isalnum(c) || c == '_' || c == '.';
}

// Needs a token that is not empty, as tokens_of gives. A sign is a token of its own, so replacing
// the 1 of -1 leaves the minus standing.
bool is_number(std::string_view token)
{
    return std::isdigit(static_cast<unsigned char>(token.front()));
}

bool is_word(std::string_view token)
{
    return std::isalpha(static_cast<unsigned char>(token.front()));
}

auto same_as(std::string_view model)
{
    return [=](std::string_view token) { return token == model; };
}

/// Words, numbers and single other characters, as views of the text.
Tokens tokens_of(std::string_view text)
{
    Tokens tokens;
    // Each turn takes at least one character, so the loop ends. The text <1, 0.5> gives five
    // tokens: <, 1, the comma, 0.5 and >.
    for (std::size_t start = 0, end = 0; start < text.size(); start = end) {
        end = start + 1;
        while (end < text.size() && is_word_character(text[start]) && is_word_character(text[end]))
            ++end;
        if (!std::isspace(static_cast<unsigned char>(text[start])))
            tokens.push_back(text.substr(start, end - start));
    }
    return tokens;
}

// The choices must not be empty, or the remainder would divide by zero.
const auto& any_of(const auto& choices, Random& random)
{
    return choices[random() % std::size(choices)];
}

/// The index of some token of a kind; of any token when there is none.
std::size_t pick(const Tokens& tokens, const auto& is_of_kind, Random& random)
{
    std::vector<std::size_t> candidates;
    for (std::size_t i = 0; i < tokens.size(); ++i)
        if (is_of_kind(tokens[i]))
            candidates.push_back(i);
    // There must be at least one token. Callers that need a certain kind have to check what they
    // got.
    return candidates.empty() ? random() % tokens.size() : any_of(candidates, random);
}

std::string_view run_of(const Tokens& tokens, std::size_t first, std::size_t last)
{
    // The view spans the blanks between the tokens too. The last index may lie past the end: of 4
    // tokens, 2 to 7 gives the last two.
    return {tokens[first].begin(), tokens[std::min(last, tokens.size() - 1)].end()};
}

/// A word with the values or the block in braces that follow it.
std::string_view item_at(const Tokens& tokens, std::size_t first)
{
    std::size_t last = first;
    for (int depth = 0; last + 1 < tokens.size(); ++last) {
        const std::string_view next = tokens[last + 1];
        // Words of one letter do not end an item, so the y in translate 3 * y stays with it. From
        // sphere in "sphere { 0, 1 } box" the depth returns to 0 at the closing brace, and the
        // item ends there.
        if (depth == 0 && (tokens[last] == "}" || next == "}" || next == "#" || (is_word(next) && next.size() > 1)))
            break;
        depth += (next == "{") - (next == "}");
    }
    return run_of(tokens, first, last);
}

/// Something in angle brackets, or else some token.
std::string_view pick_vector(const Tokens& tokens, Random& random)
{
    const std::size_t first = pick(tokens, same_as("<"), random);
    const auto last = std::find(tokens.begin() + first, tokens.end(), ">");
    // With no closing bracket, last is the number of tokens, which run_of cuts back to the final
    // one.
    return run_of(tokens, first, tokens[first] == "<" ? last - tokens.begin() : first);
}

std::string replaced(const std::string& text, std::string_view part, std::string_view replacement)
{
    // The change is made in a copy, so the replacement may itself be a view of the text.
    return std::string(text).replace(part.data() - text.data(), part.size(), replacement);
}

} // namespace

std::string with_changed_token(const std::string& text, std::span<const std::string> words, Random& random)
{
    const Tokens tokens = tokens_of(text);
    if (tokens.empty())
        return text;
    // The run that starts at first has 1 to 6 tokens. Numbers get the largest share of the
    // changes: 7 to 12 of the 13 draws reach the default.
    const std::size_t word = pick(tokens, is_word, random), first = random() % tokens.size();
    const std::string_view run = run_of(tokens, first, first + random() % LONGEST_RUN), item = item_at(tokens, word);
    switch (random() % 13) {
    case 0: return replaced(text, run, "");
    case 1: return replaced(text, run, std::string(run) + ' ' + std::string(run));
    case 2: return replaced(text, item, "");
    case 3: return replaced(text, tokens[word], any_of(words, random));
    case 4: return replaced(text, tokens[word], any_of(words, random) + ' ' + std::string(tokens[word]));
    case 5: return replaced(text, pick_vector(tokens, random), pick_vector(tokens, random));
    case 6: return replaced(text, pick_vector(tokens, random), any_of(AWKWARD_NUMBERS, random));
    default: return replaced(text, tokens[pick(tokens, is_number, random)], any_of(AWKWARD_NUMBERS, random));
    }
}

std::string with_grafted_item(const std::string& text, const std::string& donor, Random& random)
{
    const Tokens tokens = tokens_of(text), offered = tokens_of(donor);
    if (tokens.empty() || offered.empty())
        return text + donor;

    // What follows a token in the donor is likely to be in place after the same token here.
    const std::size_t start = pick(offered, is_word, random);
    // The blanks keep the item from fusing with a word beside it.
    const std::string item = ' ' + std::string(item_at(offered, start)) + ' ';
    switch (random() % 4) {
    case 0: return text + item;
    case 1: return replaced(text, item_at(tokens, pick(tokens, same_as(offered[start]), random)), item);
    case 2: return replaced(text, tokens[pick(tokens, same_as("}"), random)], item + '}');
    default:
        // The first token of the donor has none before it and stands in for its own predecessor.
        // If the item followed a { in the donor, it goes after some { here.
        const std::string_view place = tokens[pick(tokens, same_as(offered[start > 0 ? start - 1 : 0]), random)];
        return replaced(text, place, std::string(place) + item);
    }
}

void mend_png_checksums(std::span<unsigned char> file)
{
    constexpr std::size_t SIGNATURE = 8, FIELD = 4; // a chunk is length, type, data and checksum
    // Goes on while even a chunk without data, 12 bytes, would fit.
    for (std::size_t start = SIGNATURE; start + 3 * FIELD <= file.size();) {
        std::size_t length = 0;
        // The length has its highest byte first: 0, 0, 1, 2 gives 258.
        for (const unsigned char byte : file.subspan(start, FIELD))
            length = length << 8 | byte;
        const std::size_t end = start + 3 * FIELD + length;
        // A length that points past the end leaves no way to find the next chunk.
        if (end > file.size())
            return;
        // The checksum covers the type and the data but not the length.
        const uLong checksum = crc32_z(0, &file[start + FIELD], FIELD + length);
        for (std::size_t i = 0; i < FIELD; ++i)
            file[end - 1 - i] = static_cast<unsigned char>(checksum >> 8 * i);
        start = end;
    }
}

} // namespace halcyra
