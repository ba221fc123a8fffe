// What the renderer tells the shapes about the rays that it sends.
#pragma once

namespace halcyra {

/// True while a surface point is tested for shadow, which a shape may answer with less exact hits.
inline bool Shadow_Test_Active = false;

} // namespace halcyra
