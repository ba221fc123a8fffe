#include "driver/shellouts.h"

#include "core/messages.h"
#include "core/run_state.h"
#include "core/text.h"
#include "driver/exit.h"
#include "platform/dos/platform.h"
#include "render/render_loops.h"

#include <sstream>

namespace halcyra {
namespace {

constexpr std::array<const char*, SHELLOUT_COUNT> MOMENT_NAMES{"pre-scene",  "pre-frame",  "post-frame",
                                                               "post-scene", "user about", "fatal error"};

/// What a '%' and this letter stand for.
std::string substitute(char letter)
{
    switch (upper_case(letter)) {
    case '%': return "%";
    case 'H': return std::to_string(run_state.picture.height);
    case 'W': return std::to_string(run_state.picture.width);
    case 'K': return formatted("%f", run_state.clock);
    case 'N': return std::to_string(run_state.frame_number);
    case 'O': return run_state.output_name;
    case 'P': return run_state.output_path;
    case 'S': return options.scene_name;
    default: return "";
    }
}

std::string with_substitutes(std::string_view word)
{
    std::string result;
    for (std::size_t i = 0; i < word.size(); ++i)
        if (word[i] != '%')
            result += word[i];
        else if (++i < word.size())
            result += substitute(word[i]);
    return result;
}

/// Splitting comes first, so that a file name with blanks stays one argument.
std::vector<std::string> command_words(const std::string& command)
{
    std::vector<std::string> words;
    std::istringstream text(command);
    for (std::string word; text >> word;)
        if (std::string argument = with_substitutes(word); !argument.empty())
            words.push_back(std::move(argument));
    return words;
}

void take_action(Shellout_Action action)
{
    if (action == Shellout_Action::Quit)
        Exit_Program(EXIT_DONE);
    if (action == Shellout_Action::User_Abort)
        Poll_User_Abort(true);
    if (action == Shellout_Action::Fatal_Error)
        Fatal_Error("Fatal error returned from shellout command.");
}

} // namespace

Shellout_Action Run_Shellout(Shellout moment)
{
    const Shellout_Entry& entry = options.shellouts[moment];
    if (entry.command.empty())
        return Shellout_Action::Ignore;

    Status_Message("\nPerforming %s shell-out command", MOMENT_NAMES[moment]);
    const bool failed = Run_Shell_Command(command_words(entry.command)) != 0;
    if (failed == entry.negated)
        return Shellout_Action::Ignore;
    if (moment != USER_ABORT && moment != FATAL_ERROR)
        take_action(entry.action);
    return entry.action;
}

} // namespace halcyra
