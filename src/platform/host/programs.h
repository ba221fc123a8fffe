// Starting other programs, and ending this one.
#pragma once

#include <span>
#include <string>

namespace halcyra {

/// Where a child's standard output goes.
enum class Child_Output { Standard_Output, Standard_Error };

constexpr int PROGRAM_NOT_STARTED = -1;

/// Runs the first word as a program found along the PATH, with no shell between, and waits for it. Returns its exit
/// code, 128 plus the number of the signal that killed it, or PROGRAM_NOT_STARTED.
int run_program(std::span<const std::string> words, Child_Output output);

/// Hands a command line to the shell as it stands ('%' needs no doubling). What it prints goes to standard error.
int run_in_shell(const std::string& command);

/// Flushes the open files, gives the terminal back and ends the process. No destructor runs.
[[noreturn]] void end_process(int exit_code);

} // namespace halcyra
