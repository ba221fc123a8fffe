/*
 * Turns the tokens of a scene file into the contents of `frame`. Parse_Scene runs the whole job:
 * set-up, a loop that handles one top-level statement at a time, the final ordering of the lists,
 * and teardown. Statements append to lists in `frame` or fill its single slots, and whatever
 * starts no known statement is tried as an object. The defaults that a default block changes live
 * apart from the frame, from Begin_Parse until End_Parse drops them.
 */
#include "parser/scene.h"

#include "core/messages.h"
#include "core/options.h"
#include "core/text.h"
#include "parser/atmosphere_statements.h"
#include "parser/camera_statement.h"
#include "parser/directives.h"
#include "parser/expressions.h"
#include "parser/global_settings.h"
#include "parser/media_statements.h"
#include "parser/numeric_functions.h"
#include "parser/object_finishing.h"
#include "parser/object_statements.h"
#include "parser/syntax.h"
#include "parser/texture_statements.h"
#include "parser/tokenizer.h"
#include "parser/user_files.h"
#include "render/frame.h"
#include "render/light_groups.h"
#include "render/trace.h"

namespace halcyra {
namespace {

void Init_Scene_Defaults()
{
    Default_Camera = Create_Camera();
    Default_Texture = Create_Texture();
    Outside_Default = true;
    frame.settings.begin_frame();

    Destroy_Scene();
    frame.camera = Default_Camera;
    frame.antialias_threshold = options.antialias_threshold;
}

void parse_background()
{
    expect_open_brace();
    frame.background = Parse_Colour();
    expect_close_brace();
}

// A later sky sphere replaces an earlier one, with a warning. The earlier one stays in the frame
// until the new one is read and its pigments are posted.
void parse_scene_sky_sphere()
{
    auto sky_sphere = tracked_new<Sky_Sphere>("sky sphere", Parse_Sky_Sphere());
    if (frame.sky_sphere)
        Scene_Warning(0, "Only one sky-sphere allowed (last one will be used).");
    for (const Owned<Pigment>& pigment : sky_sphere->pigments)
        Post_Pigment(*pigment);
    frame.sky_sphere = std::move(sky_sphere);
}

// Version passes without a warning. The word goes back first because Parse_Directive reads it
// itself.
void parse_directive_without_hash(Token_Id word)
{
    if (word != Token_Id::Version)
        Scene_Warning(2.99, formatted("Should have '#' before '%s'.", token_text(word)).c_str());
    Unget_Token();
    Parse_Directive();
}

void parse_scene_object()
{
    Owned<Object> object = Parse_Object();
    if (!object)
        Expected_Text_Error("object or directive");
    // This must come before Trim_Bounds, which takes the object over and leaves nothing here to
    // work on.
    Post_Process_Object(*object);
    Trim_Bounds(std::move(object));
}

/// The statements append; the renderer visits what was written last first.
void reverse_frame_lists()
{
    // Fogs written A, B, C end up as C, B, A. A second call would undo this, so it runs once,
    // after the last statement.
    std::ranges::reverse(frame.objects);
    std::ranges::reverse(frame.light_sources);
    std::ranges::reverse(frame.atmosphere_media);
    std::ranges::reverse(frame.fog);
    std::ranges::reverse(frame.rainbow);
}

/// The part is read into a copy, since its own block may begin from the default or change it.
template <class Part>
void parse_default_part(Part Texture_Layer::*member, void (&parse)(Part&))
{
    Part part = default_layer().*member;
    parse(part);
    // Written last, so it replaces whatever the block itself did to the same member of the
    // default.
    default_layer().*member = std::move(part);
}

void parse_default_texture()
{
    Shared<Texture> texture = parse_texture_block();
    Post_Textures(*texture);
    if (!texture->is_plain())
        Fatal_Error("Default texture cannot be material map or tiles.");
    if (texture->Layers.size() > 1)
        Fatal_Error("Default texture cannot be layered.");
    // Reached only when both tests pass, so a refused texture never becomes the default.
    Default_Texture = std::move(texture);
}

// False means that the token starts no item; it is put back, so that Parse_Default can check it as
// the closing brace. An empty block therefore passes.
bool parse_default_item()
{
    switch (Get_Token().Id) {
    case Token_Id::Camera: Parse_Camera(*Default_Camera); break;
    case Token_Id::Finish: parse_default_part(&Texture_Layer::Finish, Parse_Finish); break;
    case Token_Id::Pigment: parse_default_part(&Texture_Layer::Pigment, parse_pigment_block); break;
    case Token_Id::Normal: parse_default_part(&Texture_Layer::Tnormal, parse_normal_block); break;
    case Token_Id::Texture: parse_default_texture(); break;
    default: Unget_Token(); return false;
    }
    return true;
}

} // namespace

void Parse_Scene()
{
    Begin_Parse();
    Parse_Scene_Statements();
    Close_User_Files();
    reverse_frame_lists();
    Prepare_Media(frame.atmosphere_media);
    if (frame.objects.empty())
        Fatal_Error("No objects in scene.");
    Run_Stage = Stage::Cleanup_Parse;
    End_Parse();
}

// Needed before any statement is read: a camera statement, for one, writes through `frame.camera`,
// which is set here.
void Begin_Parse()
{
    Open_Tokenizer();
    Reset_Brace_Stack();
    Init_Scene_Defaults();
    Create_Light_Group_Table();
    Run_Stage = Stage::Parsing;
}

void Parse_Scene_Statements()
{
    for (;;)
        switch (const Token_Id id = Get_Unfolded_Token()) {
            using enum Token_Id;
        case End_Of_File: return;
        case Camera: Parse_Camera(*frame.camera); break;
        case Default: Parse_Default(); break;
        case Global_Settings: Parse_Global_Settings(); break;
        case Background: parse_background(); break;
        case Fog: frame.fog.push_back(Parse_Fog()); break;
        case Rainbow: frame.rainbow.push_back(Parse_Rainbow()); break;
        case Sky_Sphere: parse_scene_sky_sphere(); break;
        case Media: frame.atmosphere_media.push_back(Parse_Media()); break;
        case Max_Trace_Level:
        case Max_Intersections: parse_stray_global_setting(); break;
        case Declare:
        case Include:
        case Version: parse_directive_without_hash(id); break;
        default: Unget_Token(); parse_scene_object();
        }
}

void End_Parse()
{
    Close_Tokenizer();
    Default_Texture = nullptr;
    Default_Camera = nullptr;
    Destroy_Light_Group_Table();
    Destroy_Random_Generators();
}

void Parse_Default()
{
    // The former value is put back at the end, not simply true: a call within another would save
    // false and restore false, leaving the outer block still marked as inside.
    const bool was_outside = std::exchange(Outside_Default, false);
    expect_open_brace();
    while (parse_default_item()) {
    }
    expect_close_brace();
    Outside_Default = was_outside;
}

} // namespace halcyra
