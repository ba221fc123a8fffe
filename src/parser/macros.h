// A macro is a stretch of scene text. A call binds its parameters and makes the tokenizer read that text.
#pragma once

namespace halcyra {

/// Reads all that follows #macro, up to its #end.
void Parse_Macro_Definition();

/// Reads the arguments of the macro that is the current token, and enters its body.
void Invoke_Macro();

void Return_From_Macro();

} // namespace halcyra
