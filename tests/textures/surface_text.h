// Pigments, normals and textures made from the inside of their blocks.
#pragma once

#include "parser/texture_statements.h"
#include "parser/tokenizer.h"
#include "support/matchers.h"
#include "support/scene_text.h"

namespace halcyra {

/// The finished texture of `texture { body }`. Declarations may come first.
inline Shared<Texture> texture_from(const std::string& body)
{
    Initialize_Noise();
    const Scene_Text text(body);
    const Shared<Texture> texture = Parse_Texture();
    EXPECT_EQ(peek_token(), Token_Id::End_Of_File) << body;
    Post_Textures(*texture);
    return texture;
}

inline Pigment pigment_from(const std::string& body)
{
    return texture_from("pigment { " + body + " }")->Layers.front().Pigment;
}

inline Tnormal normal_from(const std::string& body)
{
    return *texture_from("pigment { rgb 1 } normal { " + body + " }")->Layers.front().Tnormal;
}

inline Vector rgb_at(const Pigment& pigment, const Vector& point, const Pattern_Hit* hit = nullptr)
{
    const Colour colour = Compute_Pigment(pigment, point, hit).colour;
    return {colour.red, colour.green, colour.blue};
}

/// What a few words of scene must yield at a point.
template <class Result>
struct Sample_Case {
    std::string text;
    Vector point;
    Result expected;
};

} // namespace halcyra
