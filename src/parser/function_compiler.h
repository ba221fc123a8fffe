#pragma once

#include "functions/function.h"

namespace halcyra {

/// Compiles the expression that follows, and leaves the token after it unread. When it begins with a call whose name
/// has been read already, `first_callee` is that function.
Function compile_expression(const Function* first_callee = nullptr);

/// The declared function that the current token names, bound to its built-in.
Function& declared_function();

} // namespace halcyra
