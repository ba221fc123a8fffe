// The parser's entry point.
#pragma once

namespace halcyra {

/// Reads the scene that the options name into `frame`. Every error is fatal.
void Parse_Scene();

// Its steps, for a caller that reads single statements.

/// Opens the scene file, and resets the frame and the scene's defaults.
void Begin_Parse();

/// Reads statements up to the end of the scene.
void Parse_Scene_Statements();

/// Releases all that only the parser needs. Safe to call at any time.
void End_Parse();

/// The braces after `default`.
void Parse_Default();

} // namespace halcyra
