#pragma once

namespace halcyra {

/// Lists the settled options on the render stream.
void Echo_Options();

} // namespace halcyra
