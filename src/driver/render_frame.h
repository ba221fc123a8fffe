#pragma once

namespace halcyra {

/// Parses the scene, traces its picture, frees it again and reports, for the frame that the options name.
void Render_Frame();

/// Frees all that a frame has built. Safe at any moment, and when there is nothing.
void tear_down_frame();

} // namespace halcyra
