// Changes to an input that know something of its form. Changes to single bytes rarely get past a grammar or a checksum.
#pragma once

#include <random>
#include <span>
#include <string>
#include <vector>

namespace halcyra {

using Random = std::minstd_rand;

/// Puts an awkward value for a number or a vector, or one of `words` for a word; or drops or repeats a few tokens.
std::string with_changed_token(const std::string& text, std::span<const std::string> words, Random& random);

/// Puts a statement or an item of `donor` at a like place in `text`.
std::string with_grafted_item(const std::string& text, const std::string& donor, Random& random);

/// Gives every whole chunk of a PNG file its right checksum.
void mend_png_checksums(std::span<unsigned char> file);

} // namespace halcyra
