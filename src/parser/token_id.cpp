/*
 * Ties token ids to their text in one constant table that serves two uses. reserved_words() hands
 * out the rows from id to text, for code that has to learn the words, and token_text() searches
 * them by id, for messages. Both rest on the order of the rows: they follow the enumerators of
 * Token_Id, and the static_assert stops the build when a row is out of place. Neighbouring rows
 * may share an id, as `color` and `colour` do. The table is fixed at build time and nothing here
 * changes it, so no set-up call is needed before either function.
 */
#include "parser/token_id.h"

#include <algorithm>

namespace halcyra {
namespace {

using enum Token_Id;

// In the order of the ids. Of two spellings, messages use the first.
// clang-format off
constexpr Reserved_Word Reserved_Words[] = {
    {Abs, "abs"}, {Acos, "acos"}, {Asc, "asc"}, {Asin, "asin"}, {Atan2, "atan2"}, {Ceil, "ceil"}, {Clock, "clock"},
    {Clock_Delta, "clock_delta"}, {Cos, "cos"}, {Defined, "defined"}, {Degrees, "degrees"},
    {Dimension_Size, "dimension_size"}, {Dimensions, "dimensions"}, {Div, "div"}, {Exp, "exp"}, {False, "false"},
    {File_Exists, "file_exists"}, {Float_Constant, "float constant"}, {Float_Identifier, "float identifier"},
    {Floor, "floor"}, {Int, "int"}, {Log, "log"}, {Max, "max"}, {Min, "min"}, {Mod, "mod"}, {No, "no"}, {Off, "off"},
    {On, "on"}, {Pi, "pi"}, {Pow, "pow"}, {Radians, "radians"}, {Rand, "rand"}, {Seed, "seed"}, {Sin, "sin"},
    {Sqrt, "sqrt"}, {Strcmp, "strcmp"}, {Strlen, "strlen"}, {Tan, "tan"}, {True, "true"}, {Val, "val"}, {Vdot, "vdot"},
    {Version, "version"}, {Vlength, "vlength"}, {Yes, "yes"}, {Max_Extent, "max_extent"}, {Min_Extent, "min_extent"},
    {Trace, "trace"}, {Vaxis_Rotate, "vaxis_rotate"}, {Vcross, "vcross"}, {Vector_Identifier, "vector identifier"},
    {Vnormalize, "vnormalize"}, {Vrotate, "vrotate"}, {X, "x"}, {Y, "y"}, {Z, "z"}, {Alpha, "alpha"}, {Blue, "blue"},
    {Filter, "filter"}, {Green, "green"}, {Red, "red"}, {Rgb, "rgb"}, {Rgbf, "rgbf"}, {Rgbft, "rgbft"}, {Rgbt, "rgbt"},
    {Transmit, "transmit"}, {Ampersand, "&"}, {At_Sign, "@"}, {Back_Quote, "`"}, {Backslash, "\\"}, {Bar, "|"},
    {Caret, "^"}, {Colon, ":"}, {Comma, ", "}, {Dollar, "$"}, {Equals, "="}, {Exclamation, "!"},
    {Greater_Or_Equal, ">="}, {Hash, "#"}, {Left_Angle, "<"}, {Left_Brace, "{"}, {Left_Bracket, "["}, {Left_Paren, "("},
    {Less_Or_Equal, "<="}, {Minus, "-"}, {Not_Equal, "!="}, {Percent, "%"}, {Period, ". (period)"}, {Plus, "+"},
    {Question, "?"}, {Right_Angle, ">"}, {Right_Brace, "}"}, {Right_Bracket, "]"}, {Right_Paren, ")"}, {Semicolon, ";"},
    {Single_Quote, "'"}, {Slash, "/"}, {Star, "*"}, {Tilde, "~"}, {Array_Identifier, "array identifier"},
    {Camera_Identifier, "camera identifier"}, {Colour_Identifier, "colour identifier"},
    {Colour_Keyword, "color keyword"}, {Colour_Map_Identifier, "colour map identifier"},
    {Density_Identifier, "density identifier"}, {Density_Map_Identifier, "density_map identifier"},
    {Empty_Array, "empty array"}, {End_Of_File, "End of File"}, {File_Identifier, "file identifier"},
    {Finish_Identifier, "finish identifier"}, {Float_Function, "float function"}, {Fog_Identifier, "fog identifier"},
    {Function_Identifier, "func_id"}, {Interior_Identifier, "interior identifier"},
    {Macro_Identifier, "macro identifier"}, {Material_Identifier, "material identifier"},
    {Media_Identifier, "media identifier"}, {Normal_Identifier, "normal identifier"},
    {Normal_Map_Identifier, "normal_map identifier"}, {Object_Identifier, "object identifier"},
    {Parameter_Identifier, "parameter identifier"}, {Pigment_Identifier, "pigment identifier"},
    {Pigment_Map_Identifier, "pigment_map identifier"}, {Rainbow_Identifier, "rainbow identifier"},
    {Sky_Sphere_Identifier, "sky_sphere identifier"}, {Slope_Map_Identifier, "slope_map identifier"},
    {Spline_Identifier, "spline identifier"}, {String_Identifier, "string identifier"},
    {String_Literal, "string literal"}, {Texture_Identifier, "texture identifier"},
    {Texture_Map_Identifier, "texture_map identifier"}, {Transform_Identifier, "transform identifier"},
    {Trimmed_By_Identifier, "trimmed_by identifier"}, {Undeclared_Identifier, "undeclared identifier"},
    {UV_Vector_Identifier, "uv vector identifier"}, {Vector_4D_Identifier, "4d-vector identifier"},
    {Vector_Function, "vector function"}, {Absorption, "absorption"}, {Accuracy, "accuracy"}, {Acosh, "acosh"},
    {Adaptive, "adaptive"}, {Adc_Bailout, "adc_bailout"}, {Agate, "agate"}, {Agate_Turb, "agate_turb"}, {All, "all"},
    {All_Intersections, "all_intersections"}, {Ambient, "ambient"}, {Ambient_Light, "ambient_light"}, {Angle, "angle"},
    {Aperture, "aperture"}, {Append, "append"}, {Arc_Angle, "arc_angle"}, {Area_Light, "area_light"}, {Array, "array"},
    {Asinh, "asinh"}, {Assumed_Gamma, "assumed_gamma"}, {Atan, "atan"}, {Atanh, "atanh"}, {Average, "average"},
    {B_Spline_Sphere_Sweep, "b_spline_sphere_sweep"}, {Background, "background"}, {Bezier_Patch, "bezier_patch"},
    {Bezier_Spline, "bezier_spline"}, {Bicubic_Patch, "bicubic_patch"}, {Black_Hole, "black_hole"}, {Blob, "blob"},
    {Blur_Samples, "blur_samples"}, {Bounded_By, "bounded_by"}, {Box, "box"}, {Boxed, "boxed"}, {Bozo, "bozo"},
    {Break, "break"}, {Brick, "brick"}, {Brick_Size, "brick_size"}, {Brightness, "brightness"},
    {Brilliance, "brilliance"}, {Bump_Map, "bump_map"}, {Bump_Size, "bump_size"}, {Bumps, "bumps"}, {Camera, "camera"},
    {Case, "case"}, {Catmull_Rom_Spline_Sphere_Sweep, "catmull_rom_spline_sphere_sweep"}, {Caustics, "caustics"},
    {Checker, "checker"}, {Chr, "chr"}, {Clipped_By, "clipped_by"}, {Close, "close"}, {Colour, "color"},
    {Colour, "colour"}, {Colour_Map, "color_map"}, {Colour_Map, "colour_map"}, {Component, "component"},
    {Composite, "composite"}, {Concat, "concat"}, {Cone, "cone"}, {Confidence, "confidence"},
    {Conic_Sweep, "conic_sweep"}, {Control0, "control0"}, {Control1, "control1"}, {Coords, "coords"}, {Cosh, "cosh"},
    {Count, "count"}, {Crackle, "crackle"}, {Crand, "crand"}, {Cub, "cub"}, {Cube, "cube"}, {Cubic, "cubic"},
    {Cubic_Spline, "cubic_spline"}, {Cubic_Wave, "cubic_wave"}, {Cylinder, "cylinder"}, {Cylindrical, "cylindrical"},
    {Debug, "debug"}, {Declare, "declare"}, {Default, "default"}, {Density, "density"}, {Density_File, "density_file"},
    {Density_Map, "density_map"}, {Dents, "dents"}, {Df3, "df3"}, {Difference, "difference"}, {Diffuse, "diffuse"},
    {Dim, "dim"}, {Direction, "direction"}, {Disc, "disc"}, {Dist_Exp, "dist_exp"}, {Distance, "distance"},
    {Distance_Maximum, "distance_maximum"}, {Double_Illuminate, "double_illuminate"}, {Eccentricity, "eccentricity"},
    {Else, "else"}, {Emission, "emission"}, {End, "end"}, {Equpotsurface, "equpotsurface"}, {Error, "error"},
    {Error_Bound, "error_bound"}, {Eval, "eval"}, {Extinction, "extinction"}, {Face_Indices, "face_indices"},
    {Facets, "facets"}, {Fade_Distance, "fade_distance"}, {Fade_Power, "fade_power"}, {Falloff, "falloff"},
    {Falloff_Angle, "falloff_angle"}, {Fclose, "fclose"}, {Finish, "finish"}, {First, "first"}, {Fisheye, "fisheye"},
    {Flatness, "flatness"}, {Flip, "flip"}, {Float, "float"}, {Focal_Point, "focal_point"}, {Fog, "fog"},
    {Fog_Alt, "fog_alt"}, {Fog_Offset, "fog_offset"}, {Fog_Type, "fog_type"}, {Fopen, "fopen"}, {Form, "form"},
    {Frequency, "frequency"}, {Func, "func"}, {Func3d, "func3d"}, {Func_Xy, "func_xy"}, {Function, "function"},
    {Gif, "gif"}, {Global_Settings, "global_settings"}, {Gradient, "gradient"}, {Granite, "granite"},
    {Gray_Threshold, "gray_threshold"}, {Groups, "groups"}, {Height_Field, "height_field"}, {Hexagon, "hexagon"},
    {Hf_Gray_16, "hf_gray_16"}, {Hierarchy, "hierarchy"}, {Hollow, "hollow"}, {Hypercomplex, "hypercomplex"},
    {Idata, "idata"}, {If, "if"}, {Ifdef, "ifdef"}, {Iff, "iff"}, {Ifndef, "ifndef"}, {Image_Map, "image_map"},
    {Image_Pattern, "image_pattern"}, {Implicit, "implicit"}, {Include, "include"}, {Inside_Vector, "inside_vector"},
    {Int_F, "int_f"}, {Interior, "interior"}, {Interpolate, "interpolate"}, {Intersection, "intersection"},
    {Intervals, "intervals"}, {Inverse, "inverse"}, {Ior, "ior"}, {Irid, "irid"}, {Irid_Wavelength, "irid_wavelength"},
    {Isosurface, "isosurface"}, {Jitter, "jitter"}, {Julia_Fractal, "julia_fractal"}, {Lambda, "lambda"},
    {Lathe, "lathe"}, {Leopard, "leopard"}, {Lib_Name, "lib_name"}, {Library, "library"}, {Light_Group, "light_group"},
    {Light_Source, "light_source"}, {Linear_Sphere_Sweep, "linear_sphere_sweep"}, {Linear_Spline, "linear_spline"},
    {Linear_Sweep, "linear_sweep"}, {Ln, "ln"}, {Local, "local"}, {Location, "location"}, {Look_At, "look_at"},
    {Looks_Like, "looks_like"}, {Low_Error_Factor, "low_error_factor"}, {Macro, "macro"},
    {Major_Radius, "major_radius"}, {Mandel, "mandel"}, {Map_Type, "map_type"}, {Marble, "marble"},
    {Material, "material"}, {Material_Map, "material_map"}, {Matrix, "matrix"}, {Max_Grad, "max_grad"},
    {Max_Gradient, "max_gradient"}, {Max_Intersections, "max_intersections"}, {Max_Iteration, "max_iteration"},
    {Max_Trace, "max_trace"}, {Max_Trace_Level, "max_trace_level"}, {Media, "media"},
    {Media_Attenuation, "media_attenuation"}, {Media_Interaction, "media_interaction"}, {Merge, "merge"},
    {Mesh, "mesh"}, {Mesh2, "mesh2"}, {Metallic, "metallic"}, {Method, "method"}, {Metric, "metric"},
    {Minimum_Reuse, "minimum_reuse"}, {Mortar, "mortar"}, {Nearest_Count, "nearest_count"}, {No_Eval, "no_eval"},
    {No_Shadow, "no_shadow"}, {Noise3d, "noise3d"}, {Normal, "normal"}, {Normal_Indices, "normal_indices"},
    {Normal_Map, "normal_map"}, {Normal_Vectors, "normal_vectors"}, {Number_Of_Waves, "number_of_waves"},
    {Object, "object"}, {Octaves, "octaves"}, {Offset, "offset"}, {Omega, "omega"}, {Omnimax, "omnimax"},
    {Once, "once"}, {Onion, "onion"}, {Open, "open"}, {Orientation, "orientation"}, {Orthographic, "orthographic"},
    {Panoramic, "panoramic"}, {Parallel, "parallel"}, {Parametric, "parametric"}, {Pattern, "pattern"},
    {Perspective, "perspective"}, {Pgm, "pgm"}, {Phase, "phase"}, {Phong, "phong"}, {Phong_Size, "phong_size"},
    {Pigment, "pigment"}, {Pigment_Map, "pigment_map"}, {Planar, "planar"}, {Plane, "plane"}, {Png, "png"},
    {Point_At, "point_at"}, {Poly, "poly"}, {Poly_Wave, "poly_wave"}, {Polygon, "polygon"}, {Pot, "pot"}, {Ppm, "ppm"},
    {Precision, "precision"}, {Precompute, "precompute"}, {Previous, "previous"}, {Prism, "prism"},
    {Projected_Through, "projected_through"}, {Pwr, "pwr"}, {Quadratic_Spline, "quadratic_spline"},
    {Quadric, "quadric"}, {Quartic, "quartic"}, {Quaternion, "quaternion"}, {Quick_Colour, "quick_color"},
    {Quick_Colour, "quick_colour"}, {Quilted, "quilted"}, {R, "r"}, {Radial, "radial"}, {Radiosity, "radiosity"},
    {Radius, "radius"}, {Rainbow, "rainbow"}, {Ramp_Wave, "ramp_wave"}, {Range, "range"}, {Ratio, "ratio"},
    {Rational, "rational"}, {Read, "read"}, {Reciprocal, "reciprocal"}, {Recursion_Limit, "recursion_limit"},
    {Reflect_Metallic, "reflect_metallic"}, {Reflection, "reflection"}, {Reflection_Blur, "reflection_blur"},
    {Reflection_Blur_Max, "reflection_blur_max"}, {Reflection_Blur_Max_Adc, "reflection_blur_max_adc"},
    {Reflection_Exponent, "reflection_exponent"}, {Reflection_Falloff, "reflection_falloff"},
    {Reflection_Max, "reflection_max"}, {Reflection_Min, "reflection_min"}, {Reflection_Samples, "reflection_samples"},
    {Reflection_Type, "reflection_type"}, {Refraction, "refraction"}, {Render, "render"}, {Repeat, "repeat"},
    {Reset_Children, "reset_children"}, {Right, "right"}, {Ripples, "ripples"}, {Rotate, "rotate"},
    {Roughness, "roughness"}, {S, "s"}, {Samples, "samples"}, {Scale, "scale"}, {Scallop_Wave, "scallop_wave"},
    {Scattering, "scattering"}, {Shadowless, "shadowless"}, {Sign, "sign"}, {Sine_Wave, "sine_wave"}, {Sinh, "sinh"},
    {Size, "size"}, {Sky, "sky"}, {Sky_Sphere, "sky_sphere"}, {Slice, "slice"}, {Slope, "slope"},
    {Slope_Map, "slope_map"}, {Smooth, "smooth"}, {Smooth_Triangle, "smooth_triangle"}, {Solid, "solid"}, {Sor, "sor"},
    {Specular, "specular"}, {Sphere, "sphere"}, {Sphere_Sweep, "sphere_sweep"},
    {Sphere_Sweep_Depth_Tolerance, "sphere_sweep_depth_tolerance"}, {Spherical, "spherical"}, {Spiral1, "spiral1"},
    {Spiral2, "spiral2"}, {Spline, "spline"}, {Spotlight, "spotlight"}, {Spotted, "spotted"}, {Sqr, "sqr"},
    {Statistics, "statistics"}, {Str, "str"}, {Strength, "strength"}, {String, "string"},
    {String_Encoding, "string_encoding"}, {Strlwr, "strlwr"}, {Strupr, "strupr"}, {Sturm, "sturm"}, {Substr, "substr"},
    {Superellipsoid, "superellipsoid"}, {Switch, "switch"}, {Sys, "sys"}, {System, "system"}, {T, "t"}, {Tanh, "tanh"},
    {Text, "text"}, {Texture, "texture"}, {Texture_List, "texture_list"}, {Texture_Map, "texture_map"}, {Tga, "tga"},
    {Thickness, "thickness"}, {Threshold, "threshold"}, {Tightness, "tightness"}, {Tile2, "tile2"}, {Tiles, "tiles"},
    {Toroidal, "toroidal"}, {Torus, "torus"}, {Track, "track"}, {Transform, "transform"}, {Translate, "translate"},
    {Triangle, "triangle"}, {Triangle_Wave, "triangle_wave"}, {Trimmed_By, "trimmed_by"}, {Ttf, "ttf"},
    {Turb_Depth, "turb_depth"}, {Turbulence, "turbulence"}, {Type, "type"}, {U, "u"}, {U_Steps, "u_steps"},
    {Ultra_Wide_Angle, "ultra_wide_angle"}, {Undef, "undef"}, {Union, "union"}, {Up, "up"}, {Use_Alpha, "use_alpha"},
    {Use_Colour, "use_color"}, {Use_Colour, "use_colour"}, {Use_Index, "use_index"}, {UV_Indices, "uv_indices"},
    {UV_Mapping, "uv_mapping"}, {UV_Vectors, "uv_vectors"}, {V, "v"}, {V_Steps, "v_steps"}, {Variance, "variance"},
    {Vector, "vector"}, {Vertex_Vectors, "vertex_vectors"}, {Warning, "warning"}, {Warp, "warp"},
    {Water_Level, "water_level"}, {Waves, "waves"}, {While, "while"}, {Width, "width"}, {Wood, "wood"},
    {Wrinkles, "wrinkles"}, {Write, "write"},
};
// clang-format on

static_assert(std::ranges::is_sorted(Reserved_Words, {}, &Reserved_Word::id));

} // namespace

// Gives the rows as they stand, so a caller that wants only words must allow for the others:
// punctuation such as `{`, and phrases such as "float constant" that name a kind of token and
// contain a space. An id can come up twice in a row, once for each spelling, so the number of rows
// is greater than the number of ids, and a row's index cannot be used as an id. After Colour, for
// instance, each later row lies at least one place beyond its id.
std::span<const Reserved_Word> reserved_words()
{
    // The span refers to the table itself, which lasts as long as the program. A caller may
    // therefore keep the span, or a `text` pointer out of it, without copying. The length is taken
    // from the array, so a new row needs no count to be changed elsewhere.
    return Reserved_Words;
}

// Finds the text by a binary search on the id. The result is a string literal, null-terminated and
// never to be freed, so it can go straight to a `%s` in a message. Pass the exact id to get the
// word itself: Sin gives "sin", while its folded id, Float_Function, gives "float function". Comma
// gives a comma followed by a space, and Period gives ". (period)", so the result is meant for
// reading and is not always the exact spelling.
const char* token_text(Token_Id id)
{
    // lower_bound stops at the first row whose id is not less than the one sought. With Colour_Map
    // that is the `color_map` row, and the `colour_map` row after it is never reached; swapping
    // the two would change the messages. The result is used without a check that the ids are
    // equal, so every enumerator must have a row. For an id without one, the search would stop at
    // the next higher id and give that word's text, or run off the end if the id came after the
    // last row. The static_assert checks the order only, not that the rows are complete.
    return std::ranges::lower_bound(Reserved_Words, id, {}, &Reserved_Word::id)->text;
}

} // namespace halcyra
