/*
 * Spawns a child, waits for it and folds its wait status into one int. Both run_program and
 * end_process go through hand_over first, so buffered output comes out ahead of the child's, and
 * the terminal is in its own mode by then. The shell variant is an ordinary run_program call with
 * three words.
 */
#include "platform/host/programs.h"

#include "core/last_resort_exit.h"
#include "platform/host/files.h"
#include "platform/host/terminal.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace halcyra {
namespace {

constexpr int KILLED_BY_SIGNAL = 128;

std::optional<pid_t> start(std::vector<std::string> words, Child_Output output)
{
    // The pointers lead into words, which is taken by value because argv needs writable
    // characters, and must outlive the spawn call.
    std::vector<char*> arguments;
    arguments.reserve(words.size() + 1);
    for (std::string& word : words)
        arguments.push_back(word.data());
    arguments.push_back(nullptr);

    posix_spawn_file_actions_t redirections;
    posix_spawn_file_actions_init(&redirections);
    if (output == Child_Output::Standard_Error)
        posix_spawn_file_actions_adddup2(&redirections, STDERR_FILENO, STDOUT_FILENO);
    pid_t child = 0;
    const int error =
        posix_spawnp(&child, host_path(words.front()).c_str(), &redirections, nullptr, arguments.data(), environ);
    posix_spawn_file_actions_destroy(&redirections);
    return error == 0 ? std::optional(child) : std::nullopt;
}

int wait_for(pid_t child)
{
    int status = 0;
    // A signal handled during the wait can end it with EINTR; the child is still running then.
    while (waitpid(child, &status, 0) < 0)
        if (errno != EINTR)
            return PROGRAM_NOT_STARTED;
    // A child killed by signal 9 gives 128 + 9 = 137.
    return WIFEXITED(status) ? WEXITSTATUS(status) : KILLED_BY_SIGNAL + WTERMSIG(status);
}

/// Leaves the files and the terminal as another program must find them.
void hand_over()
{
    std::fflush(nullptr);
    release_terminal();
}

} // namespace

int run_program(std::span<const std::string> words, Child_Output output)
{
    if (words.empty())
        return PROGRAM_NOT_STARTED;
    hand_over();
    const auto child = start({words.begin(), words.end()}, output);
    return child ? wait_for(*child) : PROGRAM_NOT_STARTED;
}

int run_in_shell(const std::string& command)
{
    return run_program(std::array<std::string, 3>{"/bin/sh", "-c", command}, Child_Output::Standard_Error);
}

void end_process(int exit_code)
{
    hand_over();
    // _Exit neither flushes streams nor runs atexit handlers, hence hand_over before it.
    std::_Exit(exit_code);
}

void exit_with_bare_message(std::string_view message)
{
    release_terminal();
    write_standard_error(message);
    end_process(EXIT_FAILURE);
}

} // namespace halcyra
