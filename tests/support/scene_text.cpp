/*
 * Parses a text by way of a scene file in a temporary folder, and on destruction ends the parse
 * before it restores the saved state.
 */
#include "support/scene_text.h"

#include "core/settable_options.h"
#include "parser/object_statements.h"
#include "parser/scene.h"
#include "render/frame.h"

namespace halcyra {

Scene_Text::Scene_Text(const std::string& text)
{
    workspace.write("scene.hcy", text);
    settable_options().input_file_name = workspace.path("scene.hcy");
    run_state.scene_file.clear();
    Begin_Parse();
}

Scene_Text::~Scene_Text()
{
    End_Parse();
    Destroy_Scene();
    settable_options() = saved_options;
    frame.settings = saved_settings;
    run_state = saved_run_state;
    Run_Stage = saved_stage;
}

Owned<Object> object_from_text(const std::string& text)
{
    // Must live until the object is parsed, as its destructor ends the parse.
    const Scene_Text scene(text);
    return parse_required_object();
}

} // namespace halcyra
