// The statements that name a picture, or have one made from a pigment.
#pragma once

#include "imagefiles/image.h"
#include "textures/texture.h"

namespace halcyra {

struct Object;

/// The patch or parametric surface whose modifiers are being read, else null. Only these allow `map_type 8`.
inline const Object* UV_Map_Object = nullptr;

/// Reads a file type and a name, or `pattern` with a size and a pigment, and gives the picture.
Shared<Image> Parse_Image_File(Image_Usage allowed);

// These read the block after their keyword, braces included, and make the record a pattern of their type.
void Parse_Image_Map(Pigment& pigment);
void Parse_Bump_Map(Tnormal& tnormal);
void Parse_Image_Pattern(TPattern& pattern);

/// Reads the picture and its modifiers, with which the block of a material map begins.
void parse_material_image(TPattern& pattern);

} // namespace halcyra
