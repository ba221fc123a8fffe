// Running the built program as a user would, in a folder of its own.
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <vector>

namespace halcyra {

/// How a command ended and what it wrote.
struct Outcome {
    int exit_code = 0;    ///< 128 + the signal for a command that was killed
    std::string output;   ///< standard output
    std::string messages; ///< standard error
};

using Pixel = std::array<int, 3>; ///< red, green, blue in 0..255

struct Picture {
    int width = 0, height = 0;
    std::vector<Pixel> pixels; ///< the rows that the file holds, from the top

    const Pixel& at(int x, int y) const { return pixels.at(static_cast<std::size_t>(y) * width + x); }
    const Pixel& centre() const { return at(width / 2, height / 2); }
    bool operator==(const Picture&) const = default;
};

/// Decodes a binary PPM file of 8 bits a channel.
Picture decode_ppm(const std::string& bytes);

/// The share, 0 to 1, of the pixels in which some channel differs by more than `levels`.
double differing_share(const Picture& a, const Picture& b, int levels = 0);

std::filesystem::path program_path();
std::filesystem::path source_tree();

/// A temporary folder that is removed with all in it.
class Workspace {
public:
    Workspace();
    ~Workspace();
    Workspace(const Workspace&) = delete;
    Workspace& operator=(const Workspace&) = delete;

    std::filesystem::path path(const std::string& name = "") const { return folder / name; }
    void write(const std::string& name, const std::string& content) const;
    std::string read(const std::string& name) const;
    bool has(const std::string& name) const;

    /// Runs a shell command here, with no keyboard and no window system, and with `halcyra` on the PATH.
    Outcome shell(const std::string& command) const;

    /// Runs the program on `scene`, saved as scene.hcy. The picture is 32 x 32 and goes to standard output as PPM,
    /// unless `switches` say otherwise.
    Outcome run_scene(const std::string& scene, const std::string& switches = "") const;

    /// The same, for a scene that must succeed.
    Picture render(const std::string& scene, const std::string& switches = "") const;

private:
    std::filesystem::path folder;
};

// For a scene that needs no other file.
Outcome run_scene(const std::string& scene, const std::string& switches = "");
Picture render(const std::string& scene, const std::string& switches = "");

/// A scene, or a piece of one, and a text that the messages must then hold.
struct Message_Case {
    std::string scene;
    std::string message;
};

/// Each scene must end with exit code 1 and its message.
void expect_errors(const std::vector<Message_Case>& cases);

/// Each scene must end with exit code 0 and its message.
void expect_messages(const std::vector<Message_Case>& cases);

} // namespace halcyra
