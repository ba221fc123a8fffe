#pragma once

#include "core/byte_reader.h"
#include "imagefiles/image.h"

namespace halcyra {

/// Decodes a GIF's compressed pixels into the indices of an image that has its size and colour map.
/// Rows that the data leaves out have index 0.
void GIF_Decoder(Image& image, Byte_Reader& file);

} // namespace halcyra
