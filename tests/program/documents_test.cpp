// The examples in the documents are run, so that they stay true.
#include "parser/token_id.h"
#include "support/program.h"

#include <gmock/gmock.h>

#include <regex>
#include <set>
#include <sstream>

namespace halcyra {
namespace {

/// Relative to the source tree.
std::vector<std::string> documents()
{
    std::vector<std::string> paths{"README.md"};
    for (const auto& entry : std::filesystem::recursive_directory_iterator(source_tree() / "docs"))
        if (entry.path().extension() == ".md")
            paths.push_back(entry.path().lexically_relative(source_tree()));
    std::ranges::sort(paths);
    return paths;
}

std::string text_of(const std::string& document)
{
    return Workspace().read(source_tree() / document);
}

struct Example {
    std::string language, text;
};

std::vector<Example> examples_in(const std::string& document)
{
    std::vector<Example> examples;
    std::istringstream lines(text_of(document));
    bool within = false;
    for (std::string line; std::getline(lines, line);) {
        if (const std::size_t fence = line.find("```"); fence != std::string::npos) {
            within = !within;
            if (within)
                examples.push_back({line.substr(fence + 3), ""});
        } else if (within) {
            examples.back().text += line + '\n';
        }
    }
    return examples;
}

/// What a shell example may take for granted: the reader's own scene, and other machines to run on. Every other file
/// that an example needs, the manual makes in a shell example before it. The examples run as in a login shell, with
/// SHELL set: without it, GNU parallel starts nothing on another machine.
void furnish(const Workspace& here)
{
    here.write("scene.hcy", "sphere { <clock, 0, 3>, 1 pigment { rgb 1 } } light_source { <4, 4, -4> rgb 1 }");
    // Another machine is played by a folder of its name.
    here.write("bin/ssh", R"(#!/bin/sh
        while [ "${1#-}" != "$1" ]; do shift; done
        mkdir -p "$1" && cd "$1" && shift
        [ "$1" != -- ] || shift
        HOME=$PWD exec sh -c "$*")");
    ASSERT_EQ(here.shell("chmod +x bin/ssh").exit_code, 0);
}

class Document : public testing::TestWithParam<std::string> {};

/// The examples of a document run in order in one folder, each scene as it stands. An example whose first line is a
/// comment that names a file is saved under that name; an include file is only saved.
TEST_P(Document, ExamplesRun)
{
    const Workspace here;
    furnish(here);
    const std::regex file_name(R"(^(?://|;) (\S+\.(\w+))\n)");
    for (const auto& [language, text] : examples_in(GetParam())) {
        std::smatch match;
        const bool named = std::regex_search(text, match, file_name);
        if (named)
            here.write(match[1], text);
        if ((language != "hcy" && language != "sh") || (named && match[2] == "inc"))
            continue;
        here.write("example", text);
        const Outcome outcome =
            here.shell(language == "sh" ? "HOME=$PWD SHELL=/bin/sh PATH=$PWD/bin:$PATH sh -e example"
                                        : "halcyra +Iexample +W32 +H24");
        EXPECT_EQ(outcome.exit_code, 0) << text << outcome.messages;
    }
}

TEST_P(Document, LinksLeadSomewhere)
{
    const std::string text = text_of(GetParam());
    const std::regex link(R"(\]\(([\w./-]+\.\w+|[\w./-]+/)[#)])");
    for (std::sregex_iterator found(text.begin(), text.end(), link), end; found != end; ++found)
        EXPECT_TRUE(exists((source_tree() / GetParam()).parent_path() / found->str(1))) << found->str(1);
}

INSTANTIATE_TEST_SUITE_P(All, Document, testing::ValuesIn(documents()),
                         [](const auto& row) { return std::regex_replace(row.param, std::regex(R"(\W)"), "_"); });

TEST(Manual, MentionsEveryKeyword)
{
    std::string manual;
    for (const std::string& document : documents())
        manual += text_of(document);
    std::set<std::string> words;
    const std::regex word(R"(\w+)");
    for (std::sregex_iterator found(manual.begin(), manual.end(), word), end; found != end; ++found)
        words.insert(found->str());

    for (const auto& [id, text] : reserved_words())
        EXPECT_TRUE(words.contains(text) || !std::regex_match(text, word)) << text;
}

} // namespace
} // namespace halcyra
