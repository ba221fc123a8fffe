// Everything the program says. Each stream has a console window and may have a file; the all-text file gets them all.
// Text from a scene or a file is always an argument ("%s"), never the format.
#pragma once

namespace halcyra {

[[gnu::format(printf, 1, 2)]] void Debug_Message(const char* format, ...);
[[gnu::format(printf, 1, 2)]] void Render_Message(const char* format, ...);
[[gnu::format(printf, 1, 2)]] void Statistics_Message(const char* format, ...);

/// Shown only when the scene's language version is above `level`.
[[gnu::format(printf, 2, 3)]] void Warning_Message(double level, const char* format, ...);

/// Writes to the fatal stream and returns: the lines that lead up to a fatal error.
[[gnu::format(printf, 1, 2)]] void Fatal_Message(const char* format, ...);

// These two reach the console alone.
[[gnu::format(printf, 1, 2)]] void Banner_Message(const char* format, ...);
[[gnu::format(printf, 1, 2)]] void Status_Message(const char* format, ...);

/// Opens the stream files that the options name.
void Open_Message_Files();

/// Ends the program with exit code 1, or 2 after a user abort. The stack is not unwound.
[[noreturn, gnu::format(printf, 1, 2)]] void Fatal_Error(const char* format, ...);

/// What the program is doing. It heads the message of a fatal error.
enum class Stage {
    Startup,
    Banner,
    Init,
    Environment,
    Command_Line,
    File_Init,
    Parsing, ///< headed by the echo of the last scene lines
    Continue_Trace,
    Rendering,
    Shutdown,
    INI_File,
    Cleanup_Parse,
    Slab_Building,
    Parser_Init,
    Include_File, ///< as Parsing, with a hint about library paths
    Parse_Error,  ///< no heading: the parser has written it
};

inline Stage Run_Stage = Stage::Startup;

} // namespace halcyra
