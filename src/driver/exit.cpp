#include "core/fatal_exit.h"
#include "core/messages.h"

#include <cstdlib>

namespace halcyra {

void exit_with_error(const std::string& message)
{
    Fatal_Message("%s", message.c_str());
    std::_Exit(1);
}

} // namespace halcyra
