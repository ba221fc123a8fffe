// Parsing a few lines of scene inside the test's own process. A parse error ends that process, so errors are tested
// through program.h.
#pragma once

#include "core/messages.h"
#include "core/options.h"
#include "core/run_state.h"
#include "geometry/object.h"
#include "support/program.h"

#include <string>

namespace halcyra {

/// While one lives, the parser's functions read from its text, and `frame` holds what they have built:
/// `const Scene_Text text("<1, 2, 3> * 2"); Parse_Vector();`. It leaves the options, the scene's
/// settings and the run state as it found them.
class Scene_Text {
public:
    explicit Scene_Text(const std::string& text);
    ~Scene_Text();

private:
    Workspace workspace;
    Options saved_options = options;
    Scene_Settings saved_settings = scene_settings;
    Run_State saved_run_state = run_state;
    Stage saved_stage = Run_Stage;
};

/// The object that an object statement makes, before post-processing. Declarations may come first.
Owned<Object> object_from_text(const std::string& text);

} // namespace halcyra
