// Coarse passes over the picture before its rows are rendered: one pixel for each square block, in blocks whose size is
// halved from pass to pass.
#pragma once

namespace halcyra {

void Render_Mosaic_Preview(int start_size, int end_size);

/// Fills the radiosity cache, and settles the radiosity brightness from what the first pass finds.
void Render_Radiosity_Pretrace(int start_size, int end_size);

} // namespace halcyra
