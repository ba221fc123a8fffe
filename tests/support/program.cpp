/*
 * Runs shell commands, and through them the built program, in a temporary folder and turns what
 * they leave into an Outcome or a Picture. A Workspace owns the folder: run_scene writes the scene
 * there, shell runs the command and reads its two output files back, and render decodes the output
 * as a picture. The free functions do the same in a folder that lasts for one call, and the expect
 * functions run a list of scenes that way.
 */
#include "support/program.h"

#include <gmock/gmock.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include <sys/wait.h>

namespace halcyra {
namespace {

void expect_outcomes(const std::vector<Message_Case>& cases, int exit_code)
{
    for (const auto& [scene, message] : cases) {
        const Outcome outcome = run_scene(scene, "+W2 +H2");
        EXPECT_EQ(outcome.exit_code, exit_code) << scene << '\n' << outcome.messages;
        EXPECT_THAT(outcome.messages, testing::HasSubstr(message)) << scene;
    }
}

} // namespace

Picture decode_ppm(const std::string& bytes)
{
    std::istringstream in(bytes);
    std::string magic;
    int maximum = 0;
    Picture picture;
    in >> magic >> picture.width >> picture.height >> maximum;
    EXPECT_TRUE(magic == "P6" && maximum == 255) << "not a binary PPM file of 8 bits";
    // Exactly one byte parts the header from the pixels. Skipping white space with >> would also
    // swallow a first pixel byte of, say, 10 or 32.
    in.get();
    while (in.peek() != EOF)
        picture.pixels.push_back({in.get(), in.get(), in.get()});
    return picture;
}

double differing_share(const Picture& a, const Picture& b, int levels)
{
    // Empty pictures count as wholly different, so two failed renders cannot pass as alike.
    if (a.pixels.size() != b.pixels.size() || a.pixels.empty())
        return 1;
    const auto alike = [&](int p, int q) { return std::abs(p - q) <= levels; };
    double differing = 0;
    for (std::size_t i = 0; i < a.pixels.size(); ++i)
        differing += !std::ranges::equal(a.pixels[i], b.pixels[i], alike);
    return differing / static_cast<double>(a.pixels.size());
}

std::filesystem::path program_path()
{
    return HALCYRA_PROGRAM;
}

std::filesystem::path source_tree()
{
    return HALCYRA_SOURCE_TREE;
}

Workspace::Workspace()
{
    std::string name = std::filesystem::temp_directory_path() / "halcyra-XXXXXX";
    // mkdtemp writes the final name over the X's in place, so `folder` can be set only afterwards.
    if (!mkdtemp(name.data()))
        throw std::runtime_error("cannot make " + name);
    folder = name;
}

Workspace::~Workspace()
{
    // With an error code remove_all reports a failure there; an exception leaving a destructor
    // would end the test process.
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

void Workspace::write(const std::string& name, const std::string& content) const
{
    std::filesystem::create_directories(path(name).parent_path());
    std::ofstream(path(name), std::ios::binary) << content;
}

std::string Workspace::read(const std::string& name) const
{
    std::ostringstream content;
    // A file that cannot be opened reads as an empty string; has() tells the two apart.
    content << std::ifstream(path(name), std::ios::binary).rdbuf();
    return content.str();
}

bool Workspace::has(const std::string& name) const
{
    return std::filesystem::exists(path(name));
}

Outcome Workspace::shell(const std::string& command) const
{
    // A sanitizer's finding must not pass for the program's own exit code 1.
    const std::string setting =
        "unset DISPLAY WAYLAND_DISPLAY HCYINI; "
        "export ASAN_OPTIONS=exitcode=99:allocator_may_return_null=1 UBSAN_OPTIONS=exitcode=99; "
        "PATH='"
        + program_path().parent_path().string() + "':$PATH; cd '" + folder.string() + "'";
    // The braces make the redirections cover the whole command, and && keeps it from running
    // elsewhere if cd fails. The next call overwrites both output files.
    const int status = std::system((setting + " && {\n" + command + "\n} </dev/null >.stdout 2>.stderr").c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), read(".stdout"), read(".stderr")};
}

Outcome Workspace::run_scene(const std::string& scene, const std::string& switches) const
{
    write("scene.hcy", scene);
    // The caller's switches come last so that they can override these defaults, as "+W2 +H2" does.
    return shell("halcyra +Iscene.hcy +W32 +H32 +FP +O- " + switches);
}

Picture Workspace::render(const std::string& scene, const std::string& switches) const
{
    const Outcome outcome = run_scene(scene, switches);
    EXPECT_EQ(outcome.exit_code, 0) << scene << '\n' << outcome.messages;
    return decode_ppm(outcome.output);
}

Outcome run_scene(const std::string& scene, const std::string& switches)
{
    return Workspace().run_scene(scene, switches);
}

Picture render(const std::string& scene, const std::string& switches)
{
    return Workspace().render(scene, switches);
}

void expect_errors(const std::vector<Message_Case>& cases)
{
    expect_outcomes(cases, 1);
}

void expect_messages(const std::vector<Message_Case>& cases)
{
    expect_outcomes(cases, 0);
}

} // namespace halcyra
