// What the program asks of the machine it runs on, beside the text windows and the graphics display.
#pragma once

#include <span>
#include <string>

namespace halcyra {

/// Sets up the text screen. Comes before the first message.
void Platform_Init();

void Print_Platform_Credits();

/// Reads the INI file that the environment variable HCYINI names, if it is set.
void Process_Ini_Environment();

/// Reads halcyra.ini in the program's own directory, unless HCYINI is set.
void Process_Default_Ini();

/// Waits for a key. An extended key gives 256 plus its scan code; where there is no keyboard, the key is 'q'.
int Get_Key();

/// With Test_Abort on, a waiting key stops the render or pauses it; the outcome is in the run state.
void Check_User_Abort();

/// Announces a shell-out command and runs its first word as a program found along the PATH. Returns the program's exit
/// code, or a negative number when it cannot be started.
int Run_Shell_Command(std::span<const std::string> words);

/// Lets the user browse the messages if Pause_When_Done is on, and ends the process without running destructors.
[[noreturn]] void Platform_Exit(int exit_code);

} // namespace halcyra
