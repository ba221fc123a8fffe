// What the program says about itself.
#pragma once

namespace halcyra {

void Show_Banner();
void Show_Credits();

/// Shows help screens as the user picks them, and ends the program when the user quits.
[[noreturn]] void Help_Pager();

} // namespace halcyra
