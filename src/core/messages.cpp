/*
 * Formats each message and passes it to the places its stream has: a console window if the options
 * switch it on, the stream's own file and the all-text file. Banner and status messages go to
 * their windows alone, and Fatal_Error hands its text to exit_with_error. Until Open_Message_Files
 * has filled the table of files, the writes to files do nothing.
 */
#include "core/messages.h"

#include "core/fatal_exit.h"
#include "core/files.h"
#include "core/message_windows.h"
#include "core/options.h"
#include "core/scene_settings.h"
#include "core/text.h"

#include <cerrno>
#include <cstring>

namespace halcyra {
namespace {

std::array<File, STREAM_COUNT> stream_files;

/// Flushes at once, so that the file is complete however the run ends.
void write_to_file(Stream stream, const std::string& text, bool already_failing)
{
    File& file = stream_files[stream];
    if (!file || (write_text(*file, text) && std::fflush(file.get()) == 0))
        return;
    // The text is built before the file is closed, because closing can change errno.
    const std::string error = formatted("Error writing stream file %s: %s.\n",
                                        options.streams[stream].file_name.c_str(), std::strerror(errno));
    // With the entry null, later messages skip this file, so reporting the error does not fail on
    // it again.
    file.reset();
    // A failure while a fatal message is being written goes to the window only; exiting from here
    // could start another report in the middle of the first.
    if (!already_failing)
        exit_with_error(error);
    Fatal_Window_Out(error);
}

void write_to_stream(Stream stream, void (&window_out)(std::string_view), const std::string& text)
{
    if (options.streams[stream].console)
        window_out(text);
    write_to_file(stream, text, stream == FATAL_STREAM);
    write_to_file(ALL_STREAM, text, stream == FATAL_STREAM);
}

} // namespace

// Only a macro can collect the arguments of the function that it stands in.
#define FORMAT_ARGUMENTS_INTO(text)                                                                                    \
    std::va_list arguments;                                                                                            \
    va_start(arguments, format);                                                                                       \
    const std::string text = formatted_list(format, arguments);                                                        \
    va_end(arguments)

void Debug_Message(const char* format, ...)
{
    FORMAT_ARGUMENTS_INTO(text);
    write_to_stream(DEBUG_STREAM, Debug_Window_Out, text);
}

void Render_Message(const char* format, ...)
{
    FORMAT_ARGUMENTS_INTO(text);
    write_to_stream(RENDER_STREAM, Render_Info_Window_Out, text);
}

void Statistics_Message(const char* format, ...)
{
    FORMAT_ARGUMENTS_INTO(text);
    write_to_stream(STATISTICS_STREAM, Statistics_Window_Out, text);
}

void Warning_Message(double level, const char* format, ...)
{
    FORMAT_ARGUMENTS_INTO(text);
    // The comparison is strict: a warning of level 3.5 stays silent under language version 3.5 and
    // appears under 3.6.
    if (level < language_version())
        write_to_stream(WARNING_STREAM, Warning_Window_Out, text);
}

void Fatal_Message(const char* format, ...)
{
    FORMAT_ARGUMENTS_INTO(text);
    write_to_stream(FATAL_STREAM, Fatal_Window_Out, text);
}

void Banner_Message(const char* format, ...)
{
    FORMAT_ARGUMENTS_INTO(text);
    Banner_Window_Out(text);
}

void Status_Message(const char* format, ...)
{
    FORMAT_ARGUMENTS_INTO(text);
    Status_Line_Out(text);
}

void Fatal_Error(const char* format, ...)
{
    FORMAT_ARGUMENTS_INTO(text);
    exit_with_error(text);
}

void Open_Message_Files()
{
    for (std::size_t stream = 0; stream < STREAM_COUNT; ++stream) {
        const std::string& name = options.streams[stream].file_name;
        if (name.empty())
            continue;
        // A continued trace appends to keep the text already in the file, which "w" would empty.
        stream_files[stream] = open_file(name, options.Continue_Trace ? "a" : "w");
        // A file that cannot be opened does not stop the run: its entry stays null. The warning
        // can already reach the files opened earlier in this loop.
        if (!stream_files[stream])
            Warning_Message(0, "Couldn't %s stream to file %s.\n", options.Continue_Trace ? "append" : "write",
                            name.c_str());
    }
}

} // namespace halcyra
