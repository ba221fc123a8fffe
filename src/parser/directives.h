#pragma once

namespace halcyra {

/// Reads the word after a '#' and carries the directive out. A word that is no directive is given back.
void Parse_Directive();

} // namespace halcyra
