// Setting up and installing: the package installer on a list of its own, and the files that an install lays out.
#include "support/program.h"

#include <gmock/gmock.h>

#include <regex>

namespace halcyra {
namespace {

using testing::HasSubstr;
using testing::Not;

struct Installer_Case {
    std::string user, sets; ///< the user's id, and what install-packages is asked for
    bool has_sudo;
    int exit_code;
    std::string commands; ///< what reached apt-get, each line headed by "sudo" where sudo ran it
    std::string message;  ///< a text that standard error must hold
};

/// The installer runs on a package list of its own, with a PATH that holds only what it uses, a stand-in for apt-get
/// that notes its arguments, and as the case says, a stand-in for sudo and one for id.
Outcome run_installer(const Workspace& here, const Installer_Case& row)
{
    // dpkg is there to be left out of the install, and the absent names to be asked for. Comments
    // and blank lines stand where a careless reader of the list would take them for packages.
    here.write("packages.txt",
               "# The sets\n[build]\ndpkg   # installed wherever this runs\nhalcyra-absent-one\n\n"
               "[test]\n# a comment of its own\nhalcyra-absent-two\n");
    here.write("bin/id", "#!/bin/sh\necho " + row.user + "\n");
    // The `:+` form adds its text only if DEBIAN_FRONTEND is set, so the notes show which of the
    // calls received it.
    here.write("bin/apt-get", "#!/bin/sh\necho \"$*${DEBIAN_FRONTEND:+ with $DEBIAN_FRONTEND}\" >>commands\n");
    // printf ends without a newline, so the line that apt-get then appends completes this one:
    // "sudo update".
    if (row.has_sudo)
        here.write("bin/sudo", "#!/bin/sh\nprintf 'sudo ' >>commands\nexec \"$@\"\n");
    // The links are made while the full PATH still holds, since `command -v` could not find the
    // tools after it is narrowed.
    const Outcome setting_up = here.shell(
        "mkdir tools && cp '" + (source_tree() / "tools/install-packages").string()
        + "' tools/ && chmod +x bin/* && for tool in sh env sed grep cat dirname dpkg-query; do ln -s \"$(command -v "
          "$tool)\" bin/; done");
    EXPECT_EQ(setting_up.exit_code, 0) << setting_up.messages;
    // A value of DEBIAN_FRONTEND from outside would show up in the notes of `update` too.
    return here.shell("unset DEBIAN_FRONTEND; PATH=$PWD/bin tools/install-packages " + row.sets);
}

TEST(Installer, InstallsWhatIsMissingOrSaysHowToAsRoot)
{
    const std::string install = "install --yes --no-install-recommends";
    // A word that heads no set counts as a package itself, as "extra" and "dpkg" do. Without root
    // or sudo, a missing package gives exit code 1 and no call of apt-get; with nothing missing,
    // neither is needed.
    const Installer_Case cases[] = {
        {"0", "build test", false, 0,
         "update\n" + install + " halcyra-absent-one halcyra-absent-two with noninteractive\n", ""},
        {"1000", "build", true, 0, "sudo update\nsudo " + install + " halcyra-absent-one with noninteractive\n", ""},
        {"1000", "test extra", false, 1, "",
         "missing: halcyra-absent-two extra\nInstalling them needs root, and there is no sudo. As root, run this, "
         "then try again:\n    apt-get update && apt-get "
             + install + " halcyra-absent-two extra\n"},
        {"1000", "dpkg", false, 0, "", ""},
    };
    for (const Installer_Case& row : cases) {
        const Workspace here;
        const Outcome outcome = run_installer(here, row);
        const std::string context = row.user + " " + row.sets + "\n" + outcome.messages;
        EXPECT_EQ(outcome.exit_code, row.exit_code) << context;
        EXPECT_EQ(here.read("commands"), row.commands) << context;
        // A shell says "not found" of a command outside its PATH, so this catches a tool that the
        // installer uses and the links above lack.
        EXPECT_THAT(outcome.messages, AllOf(HasSubstr(row.message), Not(HasSubstr("not found")))) << context;
        // The empty text is part of every string, so silence needs a check of its own.
        if (row.message.empty()) {
            EXPECT_EQ(outcome.messages, "") << context;
        }
    }
}

// Paths relative to the folder let trees in different places compare equal, and the set removes
// the unspecified order of the directory iterator. Only names are compared, not contents.
std::set<std::filesystem::path> files_within(const std::filesystem::path& folder)
{
    std::set<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files.insert(entry.path().lexically_relative(folder));
    return files;
}

TEST(Installation, LaysOutTheProgramTheManualAndAPageThatLeadsToIt)
{
    const Workspace here;
    const std::string prefix = "/opt/halcyra", build = program_path().parent_path().string();
    // DESTDIR goes in front of the prefix: the files land in root/opt/halcyra, while the installed
    // page goes on naming /opt/halcyra.
    const Outcome install = here.shell("DESTDIR=$PWD/root cmake --install '" + build + "' --prefix " + prefix);
    ASSERT_EQ(install.exit_code, 0) << install.output << install.messages;

    // The leading slash must go, because joining a path with an absolute one would drop the left
    // side and lead to the real /opt.
    const std::filesystem::path root = here.path("root") / prefix.substr(1), manual = root / "share/doc/halcyra";
    const Outcome banner = here.shell("root" + prefix + "/bin/halcyra +?");
    EXPECT_EQ(banner.exit_code, 0);
    EXPECT_THAT(banner.messages, HasSubstr("man halcyra")) << "the banner leads to the page that names the manual";
    for (const char* folder : {"docs", "scenes"})
        EXPECT_EQ(files_within(manual / folder), files_within(source_tree() / folder)) << folder;

    const std::filesystem::path page = root / "share/man/man1/halcyra.1";
    // MANPATH wants the folder above man1, hence two parents. The width of 250 keeps the path
    // looked for below from being broken over two lines.
    const Outcome shown =
        here.shell("MANPATH='" + page.parent_path().parent_path().string() + "' MANWIDTH=250 MANPAGER=cat man halcyra");
    EXPECT_EQ(shown.exit_code, 0) << shown.messages;
    EXPECT_THAT(shown.output, HasSubstr(" " + prefix + "/share/doc/halcyra/docs;"));
    EXPECT_TRUE(exists(manual / "docs/README.md"));
    // With -ww groff gives all its warnings, and -z drops the formatted text. A warning need not
    // change the exit code, so the messages are checked as well.
    const Outcome checked = here.shell("groff -k -man -Tutf8 -ww -z '" + page.string() + "'");
    EXPECT_EQ(checked.exit_code, 0);
    EXPECT_EQ(checked.messages, "");

    const std::string options = here.read(source_tree() / "docs/options.md");
    const std::regex key(R"(`(\w+)=)");
    int keys = 0;
    for (std::sregex_iterator found(options.begin(), options.end(), key), end; found != end; ++found, ++keys)
        EXPECT_THAT(shown.output, HasSubstr(found->str(1) + "=")) << "a key of the options page";
    // Keeps the loop from passing on a page where the pattern finds next to nothing.
    EXPECT_GT(keys, 50);
}

} // namespace
} // namespace halcyra
