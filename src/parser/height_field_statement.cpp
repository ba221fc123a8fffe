/*
 * Reads a height field statement and the water level that may follow among its modifiers. The
 * general object parser drives the statement and calls back here to make the shape from an image.
 */
#include "parser/height_field_statement.h"

#include "core/options.h"
#include "core/scene_settings.h"
#include "parser/expressions.h"
#include "parser/image_statements.h"
#include "parser/object_statements.h"
#include "shapes/height_field.h"

namespace halcyra {
namespace {

// `sys` and `iff` files are left out, and without OLD_STYLE_NUMBERS a number in front of the file
// type is not skipped.
constexpr Image_Usage HEIGHT_FIELD_IMAGES{GIF_FILE, POT_FILE, TGA_FILE, PGM_FILE, PPM_FILE, PNG_FILE, HEIGHT_FIELD_USE};

} // namespace

Owned<Object> Parse_HField()
{
    return parse_object_statement([] { return Create_HField(*Parse_Image_File(HEIGHT_FIELD_IMAGES)); });
}

void parse_water_level(Object& field)
{
    // Before version 2 the level was a colour index.
    const double level = Parse_Float();
    // The cast is unchecked, so the caller must pass a height field. In an old scene, level 128
    // becomes 128 / 256 = 0.5.
    set_water_level(static_cast<HField&>(field), language_version() < 2 ? level / 256 : level);
}

} // namespace halcyra
