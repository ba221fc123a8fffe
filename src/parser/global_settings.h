#pragma once

namespace halcyra {

/// The braces after `global_settings`.
void Parse_Global_Settings();

/// The value of `max_trace_level` or `max_intersections`, the current token, which old scenes write at the top level.
void parse_stray_global_setting();

} // namespace halcyra
