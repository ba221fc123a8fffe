// What libFuzzer calls. An input becomes one file of a run of the whole program, so whatever a reader accepts is also
// rendered. FUZZ_TARGET names the kind of file, and FUZZ_FOLDER is the folder that make-seeds has filled.
#include "mutations.h"
#include "sandbox.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <sstream>

#include <unistd.h>

extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t capacity);

namespace halcyra {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

enum class Form { Bytes, Png, Text };

/// For an input that can ask for an endless loop or a huge render. Any other must end before libFuzzer's timeout.
constexpr std::chrono::microseconds CUT_OFF = 100ms, NO_CUT_OFF = 0ms;

struct Target {
    std::string_view name;
    const char* file;
    const char* switches; ///< the scenes that they name are among the assets
    Form form = Form::Bytes;
    std::chrono::microseconds time_limit = NO_CUT_OFF;
};

constexpr Target TARGETS[] = {
    {"scene", "input.hcy", "+Iinput", Form::Text, CUT_OFF},
    {"options", "input.ini", "+Iplain input.ini", Form::Text, CUT_OFF},
    {"gif", "input.gif", "+Igif"},
    {"iff", "input.iff", "+Iiff"},
    {"pgm", "input.pgm", "+Ipgm"},
    {"png", "input.png", "+Ipng", Form::Png},
    {"ppm", "input.ppm", "+Ippm"},
    {"tga", "input.tga", "+Itga"},
    {"continued-png", "plain.png", "+Iplain +C +FN", Form::Png, CUT_OFF},
    {"continued-ppm", "plain.ppm", "+Iplain +C +FP", Form::Bytes, CUT_OFF},
    {"continued-tga", "plain.tga", "+Iplain +C +FT", Form::Bytes, CUT_OFF},
    {"font", "input.ttf", "+Ifont"},
    {"density", "input.df3", "+Idensity"},
    {"function-data", "input.dat", "+Ifunction-data"},
    {"user-file", "input.txt", "+Iuser-file", Form::Text},
    {"radiosity-cache", "room.rca", "+Iroom +C +QR", Form::Text},
};

/// The rest of a scene's line after this mark holds switches.
constexpr std::string_view SWITCHES_MARK = "//!";

struct {
    const Target* target = nullptr;
    fs::path folder, scratch;
    std::vector<std::string> words;
} fuzzing;

std::string setting(const char* name)
{
    if (const char* value = std::getenv(name))
        return value;
    std::cerr << name << " is not set.\n";
    std::exit(EXIT_FAILURE);
}

const Target& target_named(const std::string& name)
{
    const auto target = std::ranges::find(TARGETS, name, &Target::name);
    if (target != std::end(TARGETS))
        return *target;
    std::cerr << "There is no target " << name << ".\n";
    std::exit(EXIT_FAILURE);
}

std::vector<std::string> dictionary_words(const fs::path& path)
{
    std::vector<std::string> words{"0"};
    std::ifstream file(path);
    for (std::string word; file >> std::quoted(word);)
        words.push_back(word);
    return words;
}

std::vector<std::string> arguments_for(const std::string& input)
{
    std::vector<std::string> arguments{"halcyra", "+W5 +H4", fuzzing.target->switches};
    if (const std::size_t mark = input.find(SWITCHES_MARK); mark != input.npos && fuzzing.target->name == "scene")
        arguments.push_back(input.substr(mark, input.find('\n', mark) - mark).substr(SWITCHES_MARK.size()));
    return arguments;
}

/// A huge picture or pattern image needs its memory, so asking for that is no finding.
bool sets_a_picture_size(const std::string& input)
{
    const auto mentions = [&](std::string_view text) { return input.find(text) != input.npos; };
    return fuzzing.target->name == "options"
        || (fuzzing.target->name == "scene" && (mentions(SWITCHES_MARK) || mentions("pattern")));
}

/// Keeps one input for each stretch of code in which a run was cut off: only a person can tell a hang from a long job.
void keep_slow_input(const std::string& input, std::size_t place)
{
    constexpr std::size_t STRETCH = 1024;
    const std::string name = std::string(fuzzing.target->name) + '-' + std::to_string(place / STRETCH);
    std::ofstream(fuzzing.folder / "slow" / name, std::ios::binary) << input;
}

std::string text_of(const std::uint8_t* data, std::size_t size)
{
    return {data, data + size};
}

std::size_t store(const std::string& text, std::uint8_t* data, std::size_t capacity)
{
    return text.copy(reinterpret_cast<char*>(data), capacity);
}

} // namespace

extern "C" {

int LLVMFuzzerInitialize(int*, char***)
{
    const std::string name = setting("FUZZ_TARGET");
    fuzzing.target = &target_named(name);
    fuzzing.folder = fs::absolute(setting("FUZZ_FOLDER"));
    fuzzing.scratch = fuzzing.folder / "scratch" / std::to_string(getpid());
    fuzzing.words = dictionary_words(fuzzing.folder / "dictionaries" / name);
    open_sandbox(fuzzing.scratch, fuzzing.folder / "assets");
    return 0;
}

int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    constexpr int KEEP_IF_NEW = 0, DISCARD = -1;
    const std::string input = text_of(data, size);
    std::ofstream(fuzzing.scratch / fuzzing.target->file, std::ios::binary) << input;
    const Sandbox_Outcome outcome =
        run_in_sandbox(arguments_for(input), {fuzzing.target->time_limit, sets_a_picture_size(input)});
    if (outcome.exit_code)
        return KEEP_IF_NEW;
    keep_slow_input(input, outcome.place);
    return DISCARD;
}

std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size, std::size_t capacity, unsigned seed)
{
    Random random(seed);
    if (fuzzing.target->form == Form::Text && random() % 8 != 0)
        return store(with_changed_token(text_of(data, size), fuzzing.words, random), data, capacity);
    size = LLVMFuzzerMutate(data, size, capacity);
    if (fuzzing.target->form == Form::Png && random() % 16 != 0)
        mend_png_checksums({data, size});
    return size;
}

std::size_t LLVMFuzzerCustomCrossOver(const std::uint8_t* first, std::size_t first_size, const std::uint8_t* second,
                                      std::size_t second_size, std::uint8_t* result, std::size_t capacity,
                                      unsigned seed)
{
    Random random(seed);
    const std::string text = text_of(first, first_size), donor = text_of(second, second_size);
    if (fuzzing.target->form == Form::Text)
        return store(with_grafted_item(text, donor, random), result, capacity);
    const std::size_t cut = random() % (std::min(first_size, second_size) + 1);
    return store(text.substr(0, cut) + donor.substr(cut), result, capacity);
}

} // extern "C"

} // namespace halcyra
