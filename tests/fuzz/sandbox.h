// Running the whole program many times in one process, each time as if it had just been started.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace halcyra {

struct Sandbox_Outcome {
    std::optional<int> exit_code; ///< none when the run was cut off
    std::size_t place = 0;        ///< where in the program's code it was cut off
};

struct Sandbox_Limits {
    std::chrono::microseconds time; ///< of the processor; zero is no limit
    bool refuses_huge_blocks;       ///< as a machine would that lacks the memory; otherwise libFuzzer reports them
};

/// The program can start no other and open no window. Whatever directory a file's name has, it is looked for in
/// `scratch` and then in `assets`, and it is written in `scratch`.
void open_sandbox(const std::filesystem::path& scratch, const std::filesystem::path& assets);

/// Runs the program until it ends or has used up its time. Then empties `scratch`.
Sandbox_Outcome run_in_sandbox(std::vector<std::string> arguments, const Sandbox_Limits& limits);

} // namespace halcyra
