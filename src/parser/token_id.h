/*
 * Names the kinds of token and sorts them into ranges, so that a parser can treat a whole family
 * of words as one. The order of the enumerators carries meaning: folded() decides by comparing an
 * id with the first or last member of a range, and the table of spellings must list its rows in
 * the same order. A token is thus known by two ids, the exact one and its group, and the tokenizer
 * stores both. An enumerator that is added or moved needs its row in the table added or moved with
 * it.
 */
#pragma once

#include <cstdint>
#include <span>

namespace halcyra {

// The enumerators are scoped, yet GCC takes Matrix or Warp for shadows of the types of those names.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wshadow"
// clang-format off
enum class Token_Id : std::uint16_t {
    // The float functions and values, which fold to Float_Function
    Abs, Acos, Asc, Asin, Atan2, Ceil, Clock, Clock_Delta, Cos, Defined, Degrees, Dimension_Size, Dimensions, Div, Exp,
    // Float_Constant and Float_Identifier lie in this range too, so a written number, a declared
    // one and a call such as Sin all reach a parser as Float_Function. Only the exact id tells
    // them apart.
    False, File_Exists, Float_Constant, Float_Identifier, Floor, Int, Log, Max, Min, Mod, No, Off, On, Pi, Pow, Radians,
    // Yes closes the float range. A new float function must stand before Max_Extent, or folded()
    // would take it for a vector function.
    Rand, Seed, Sin, Sqrt, Strcmp, Strlen, Tan, True, Val, Vdot, Version, Vlength, Yes,

    // The vector functions and values, which fold to Vector_Function
    Max_Extent, Min_Extent, Trace, Vaxis_Rotate, Vcross, Vector_Identifier, Vnormalize, Vrotate, X, Y, Z,

    // The colour keywords, which fold to Colour_Keyword
    Alpha, Blue, Filter, Green, Red, Rgb, Rgbf, Rgbft, Rgbt, Transmit,

    // Punctuation
    Ampersand, At_Sign, Back_Quote, Backslash, Bar, Caret, Colon, Comma, Dollar, Equals, Exclamation, Greater_Or_Equal,
    // Hash starts a directive, and the tokenizer normally carries that out instead of handing the
    // token on. Punctuation comes after Transmit, so it is never folded.
    Hash, Left_Angle, Left_Brace, Left_Bracket, Left_Paren, Less_Or_Equal, Minus, Not_Equal, Percent, Period, Plus,
    Question, Right_Angle, Right_Brace, Right_Bracket, Right_Paren, Semicolon, Single_Quote, Slash, Star, Tilde,

    // Kinds of token and of identifier, which have a name in messages but no spelling
    Array_Identifier, Camera_Identifier, Colour_Identifier, Colour_Keyword, Colour_Map_Identifier, Density_Identifier,
    // Float_Function is the result of folding and lies beyond Transmit itself, as do
    // Colour_Keyword and Vector_Function. Folding an id that is already folded therefore leaves it
    // as it is.
    Density_Map_Identifier, Empty_Array, End_Of_File, File_Identifier, Finish_Identifier, Float_Function,
    // Macro_Identifier makes the tokenizer invoke the macro, so a parser meets this id only while
    // macro calls are switched off.
    Fog_Identifier, Function_Identifier, Interior_Identifier, Macro_Identifier, Material_Identifier, Media_Identifier,
    Normal_Identifier, Normal_Map_Identifier, Object_Identifier, Parameter_Identifier, Pigment_Identifier,
    Pigment_Map_Identifier, Rainbow_Identifier, Sky_Sphere_Identifier, Slope_Map_Identifier, Spline_Identifier,
    String_Identifier, String_Literal, Texture_Identifier, Texture_Map_Identifier, Transform_Identifier,
    // The scanner gives Undeclared_Identifier for a word before it is looked up. The tokenizer
    // then puts the word's keyword or the kind of its declared value in its place, unless the
    // caller asked for the bare word.
    Trimmed_By_Identifier, Undeclared_Identifier, UV_Vector_Identifier, Vector_4D_Identifier, Vector_Function,

    // The other keywords
    Absorption, Accuracy, Acosh, Adaptive, Adc_Bailout, Agate, Agate_Turb, All, All_Intersections, Ambient,
    // Asinh, Atan and Atanh stand here and not in the float range, so they keep their own ids
    // where Asin and Atan2 fold to Float_Function. Code that handles Float_Function does not see
    // them under that id.
    Ambient_Light, Angle, Aperture, Append, Arc_Angle, Area_Light, Array, Asinh, Assumed_Gamma, Atan, Atanh, Average,
    B_Spline_Sphere_Sweep, Background, Bezier_Patch, Bezier_Spline, Bicubic_Patch, Black_Hole, Blob, Blur_Samples,
    Bounded_By, Box, Boxed, Bozo, Break, Brick, Brick_Size, Brightness, Brilliance, Bump_Map, Bump_Size, Bumps, Camera,
    // Colour and Colour_Map have two spellings but one id each, so a parser need not care which
    // was written. Quick_Colour and Use_Colour work in the same way.
    Case, Catmull_Rom_Spline_Sphere_Sweep, Caustics, Checker, Chr, Clipped_By, Close, Colour, Colour_Map, Component,
    Composite, Concat, Cone, Confidence, Conic_Sweep, Control0, Control1, Coords, Cosh, Count, Crackle, Crand, Cub,
    Cube, Cubic, Cubic_Spline, Cubic_Wave, Cylinder, Cylindrical, Debug, Declare, Default, Density, Density_File,
    Density_Map, Dents, Df3, Difference, Diffuse, Dim, Direction, Disc, Dist_Exp, Distance, Distance_Maximum,
    Double_Illuminate, Eccentricity, Else, Emission, End, Equpotsurface, Error, Error_Bound, Eval, Extinction,
    Face_Indices, Facets, Fade_Distance, Fade_Power, Falloff, Falloff_Angle, Fclose, Finish, First, Fisheye, Flatness,
    Flip, Float, Focal_Point, Fog, Fog_Alt, Fog_Offset, Fog_Type, Fopen, Form, Frequency, Func, Func3d, Func_Xy,
    Function, Gif, Global_Settings, Gradient, Granite, Gray_Threshold, Groups, Height_Field, Hexagon, Hf_Gray_16,
    Hierarchy, Hollow, Hypercomplex, Idata, If, Ifdef, Iff, Ifndef, Image_Map, Image_Pattern, Implicit, Include,
    Inside_Vector, Int_F, Interior, Interpolate, Intersection, Intervals, Inverse, Ior, Irid, Irid_Wavelength,
    Isosurface, Jitter, Julia_Fractal, Lambda, Lathe, Leopard, Lib_Name, Library, Light_Group, Light_Source,
    Linear_Sphere_Sweep, Linear_Spline, Linear_Sweep, Ln, Local, Location, Look_At, Looks_Like, Low_Error_Factor, Macro,
    Major_Radius, Mandel, Map_Type, Marble, Material, Material_Map, Matrix, Max_Grad, Max_Gradient, Max_Intersections,
    Max_Iteration, Max_Trace, Max_Trace_Level, Media, Media_Attenuation, Media_Interaction, Merge, Mesh, Mesh2,
    Metallic, Method, Metric, Minimum_Reuse, Mortar, Nearest_Count, No_Eval, No_Shadow, Noise3d, Normal, Normal_Indices,
    Normal_Map, Normal_Vectors, Number_Of_Waves, Object, Octaves, Offset, Omega, Omnimax, Once, Onion, Open,
    Orientation, Orthographic, Panoramic, Parallel, Parametric, Pattern, Perspective, Pgm, Phase, Phong, Phong_Size,
    Pigment, Pigment_Map, Planar, Plane, Png, Point_At, Poly, Poly_Wave, Polygon, Pot, Ppm, Precision, Precompute,
    Previous, Prism, Projected_Through, Pwr, Quadratic_Spline, Quadric, Quartic, Quaternion, Quick_Colour, Quilted, R,
    Radial, Radiosity, Radius, Rainbow, Ramp_Wave, Range, Ratio, Rational, Read, Reciprocal, Recursion_Limit,
    Reflect_Metallic, Reflection, Reflection_Blur, Reflection_Blur_Max, Reflection_Blur_Max_Adc, Reflection_Exponent,
    Reflection_Falloff, Reflection_Max, Reflection_Min, Reflection_Samples, Reflection_Type, Refraction, Render, Repeat,
    Reset_Children, Right, Ripples, Rotate, Roughness, S, Samples, Scale, Scallop_Wave, Scattering, Shadowless, Sign,
    Sine_Wave, Sinh, Size, Sky, Sky_Sphere, Slice, Slope, Slope_Map, Smooth, Smooth_Triangle, Solid, Sor, Specular,
    Sphere, Sphere_Sweep, Sphere_Sweep_Depth_Tolerance, Spherical, Spiral1, Spiral2, Spline, Spotlight, Spotted, Sqr,
    Statistics, Str, Strength, String, String_Encoding, Strlwr, Strupr, Sturm, Substr, Superellipsoid, Switch, Sys,
    System, T, Tanh, Text, Texture, Texture_List, Texture_Map, Tga, Thickness, Threshold, Tightness, Tile2, Tiles,
    Toroidal, Torus, Track, Transform, Translate, Triangle, Triangle_Wave, Trimmed_By, Ttf, Turb_Depth, Turbulence,
    Type, U, U_Steps, Ultra_Wide_Angle, Undef, Union, Up, Use_Alpha, Use_Colour, Use_Index, UV_Indices, UV_Mapping,
    UV_Vectors, V, V_Steps, Variance, Vector, Vertex_Vectors, Warning, Warp, Water_Level, Waves, While, Width, Wood,
    // Write has the highest id and so the last row of the table. An enumerator added after it
    // needs a row after that one.
    Wrinkles, Write,
};
// clang-format on
#pragma GCC diagnostic pop

/// The group of a float function, vector function or colour keyword; any other id is its own.
constexpr Token_Id folded(Token_Id id)
{
    // The tests run from the highest range down, so each needs only one bound. Comma is above
    // Transmit and stays Comma; Rgb is not, but is at least Alpha, and gives Colour_Keyword; X is
    // below Alpha but at least Max_Extent, and gives Vector_Function; Sin is below them all and
    // gives Float_Function. Alpha and Max_Extent must stay the first of their ranges and Transmit
    // the last of its own.
    return id > Token_Id::Transmit   ? id
        : id >= Token_Id::Alpha      ? Token_Id::Colour_Keyword
        : id >= Token_Id::Max_Extent ? Token_Id::Vector_Function
                                     : Token_Id::Float_Function;
}

// One spelling of one token. An id with two spellings takes two of these, side by side, and the
// first is the one that messages show.
struct Reserved_Word {
    Token_Id id;
    // Points to a string literal, so copies of the record can share it and nobody frees it.
    const char* text;
};

// The rows come sorted by id, with equal ids next to each other.
std::span<const Reserved_Word> reserved_words();

/// How a token is spelled, or what messages call it.
const char* token_text(Token_Id id);

} // namespace halcyra
