// Each reader finds its file along the library paths and fills in an empty image's size, which is at least 1 x 1, its
// colour map and its pixels. A file that is missing or damaged is a fatal error.
#pragma once

#include "imagefiles/image.h"

#include <string>

namespace halcyra {

void Read_GIF_Image(Image& image, const std::string& name);
void Read_IFF_Image(Image& image, const std::string& name);
void Read_PGM_Image(Image& image, const std::string& name);
void Read_PPM_Image(Image& image, const std::string& name);
void Read_Targa_Image(Image& image, const std::string& name);

/// The image's `allowed_types` say whether gamma is applied and whether 16-bit grey is kept whole.
void Read_PNG_Image(Image& image, const std::string& name);

} // namespace halcyra
