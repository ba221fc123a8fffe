// The directives that an #end closes: conditionals and loops, and the bodies of macros, which nest among them.
#pragma once

#include "parser/token_id.h"

namespace halcyra {

/// Carries out the directive of this word, and skips what it rules out; false when it is not one of these.
bool run_conditional(Token_Id word);

/// Skips a definition up to its #end. The result points behind that directive's '#'; null if it is in another file.
const char* skip_macro_body();

/// Opens the entry of a macro call that ends at such a place.
void begin_macro_call(const char* end);

/// Just after a '#': returns from the running macro if that was its end.
bool return_at_macro_end();

bool inside_conditional();
void Reset_Conditionals();

/// The parentheses after #ifdef, #ifndef or `defined`: whether what they name has been declared.
bool Parse_Ifdef();

} // namespace halcyra
