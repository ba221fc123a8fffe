// The frames of a run. A still picture is an animation of the one frame 0.
#pragma once

namespace halcyra {

struct Options;

/// Turns the frame, clock and subset options into the first and last frame, their clocks and the step between.
void settle_animation(Options& settling);

/// Renders every frame, with the shell-outs around them.
void render_animation();

} // namespace halcyra
