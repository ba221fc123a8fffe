#pragma once

#include "textures/finish.h"

namespace halcyra {

/// Reads `{ ... }` into the finish, which is replaced when the block begins with an identifier (an Owned<Finish>).
void Parse_Finish(Finish& finish);

/// Reads one keyword of a finish with its value. Any other token is given back.
bool parse_finish_item(Finish& finish);

/// Makes a finish reflect equally at all angles.
void set_plain_reflection(Finish& finish, const Colour& amount);

} // namespace halcyra
