/*
 * Prints the banner, the credits and the numbered help screens through Banner_Message. The screens
 * sit in one table whose index is the number that the user gives, so the pager and
 * show_help_and_exit share the same texts. Show_Banner and Show_Credits return to their caller,
 * while the other two entry points leave through Exit_Program. The pager filters the keys before
 * it turns one into an index.
 */
#include "driver/help.h"

#include "core/help_request.h"
#include "core/messages.h"
#include "driver/exit.h"
#include "platform/dos/platform.h"

#include <array>
#include <span>

namespace halcyra {
namespace {

constexpr const char* VERSION = "3.1";
constexpr const char* PLATFORM_SUFFIX = ".linux";

// Screen 0 is the general one, and its list of parts has to match the order of the entries after
// it. The size comes from LAST_HELP_SCREEN: a text too many does not compile, while a text too few
// leaves a null pointer at the end. A new screen therefore needs the constant, the list in screen
// 0 and an entry here.
constexpr std::array<const char*, LAST_HELP_SCREEN + 1> HELP_SCREENS{
    R"(
Usage: HALCYRA [+/-]Option1 [+/-]Option2 ... (-h or -? for help)

  Example: HALCYRA scene.ini +Iscene.hcy +Oscene.tga +W320 +H200
  Example: HALCYRA +Iscene.hcy +Oscene.tga +W160 +H200 +V -D +X

The help screen is divided into several parts. To access one part
just enter the number of the screen after the -h or -? option.

E.g. use -h5 to see the help screen about the tracing options.

  Number  Part
    1     Parsing Options
    2     Output Options
    3     Output Options - display related
    4     Output Options - file related
    5     Tracing Options
    6     Animation Options
    7     Redirecting Options
)",
    R"(
Parsing options

  I<name> = input file name
  L<name> = library path prefix
  MVn.n   = set compability to version n.n
  SU      = split bounded unions if children are finite
  UR      = remove unnecessary bounding objects
)",
    R"(
Output options

  Hnnn    = image height
  Wnnn    = image width

  SRnn    = start at row nn | SR0.nn start row at nn percent of screen
  ERnn    = end   at row nn | ER0.nn end   row at nn percent of screen
  SCnn    = start at col nn | SC0.nn start col at nn percent of screen
  ECnn    = end   at col nn | EC0.nn end   col at nn percent of screen

  C       = continue aborted trace
  P       = pause before exit
  V       = verbose messages on
  Xnnn    = enable early exit by key hit (every nnn pixels)
)",
    R"(
Output options - display related

  Dxy     = display in format x, using palette option y
  SPnnn   = Mosaic Preview display, Start grid size = 2, 4, 8, 16, ...
  EPnnn   = Mosaic Preview display, End grid size   = 2, 4, 8, 16, ...
  UD      = draw vista rectangles
)",
    R"(
Output options - file related

  Bnnn    = Use nnn KB for output file buffer
  Fx      = write output file in format x
            FC  - Compressed Targa with 24 or 32 bpp
            FNn - PNG (n bits/color, n = 5 to 16, default is 8)
            FP  - PPM
            FS  - System specific
            FT  - Uncompressed Targa with 24 or 32 bpp
  O<name> = output file name
)",
    R"(
Tracing options

  MBnnn   = use slabs if more than nnn objects
  Qn      = image quality (0 = rough, 9 = full, R = radiosity)
  QR      = enable radiosity calculations for ambient light

  A0.n    = perform antialiasing
  AMn     = use non-adaptive (n=1) or adaptive (n=2) supersampling
  Jn.n    = set antialiasing-jitter amount
  Rn      = set antialiasing-depth (use n X n rays/pixel)

  UL      = use light buffer
  UV      = use vista buffer
)",
    R"(
Animation options

  Kn.n      = set frame clock to n.n
  KFInnn    = Initial frame number
  KFFnnn    = Final frame number
  KInnn.nn  = Initial clock value
  KFnnn.nn  = Final clock value
  SFnn      = Start subset at frame nn
  SF0.nn    = Start subset nn percent into sequence
  EFnn      = End subset at frame nn
  EF0.n     = End subset nn percent into sequence
  KC        = Calculate clock value for cyclic animation

  UF        = use field rendering
  UO        = use odd lines in odd frames
)",
    R"(
Redirecting options

  GI<name>= write all .INI parameters to file name
  Gx<name>= write stream x to console and/or file name
            GA - All streams (except status)
            GD - Debug stream
            GF - Fatal stream
            GR - Render stream
            GS - Statistics stream
            GW - Warning stream
)",
};

// A name takes a space and at least 18 columns, so a full line of four is 76 wide. A list without
// names prints the heading alone.
void show_names(const char* heading, std::initializer_list<const char*> names)
{
    constexpr std::size_t NAMES_TO_A_LINE = 4;
    Banner_Message("\n%s\n", heading);
    std::size_t shown = 0;
    for (const char* name : names) {
        Banner_Message(" %-18s", name);
        // The line ends after every fourth name and after the last. With four names both tests
        // hold on the fourth, and one newline is printed; with five, the fourth and the fifth get
        // one each.
        if (++shown % NAMES_TO_A_LINE == 0 || shown == names.size())
            Banner_Message("\n");
    }
}

bool is_quit_key(int key)
{
    return key == 'q' || key == 'Q';
}

// Other keys are dropped without a message. What comes back is q, Q or a digit from 0 to
// LAST_HELP_SCREEN, and Help_Pager relies on that when it subtracts '0'. The range test works for
// single digits, so LAST_HELP_SCREEN must stay at 9 or below.
int next_pager_key()
{
    for (;;)
        if (const int key = Get_Key(); is_quit_key(key) || (key >= '0' && key <= '0' + LAST_HELP_SCREEN))
            return key;
}

} // namespace

void Show_Banner()
{
    Banner_Message("Halcyra Ray Tracer Version %s%s\n", VERSION, PLATFORM_SUFFIX);
    for (const char* line : {"Built for Linux, over an emulated PC.", "Made and supported by the Halcyra team.",
                             "Run halcyra -? for help; man halcyra says where the manual is."})
        Banner_Message("  %s\n", line);
}

void Show_Credits()
{
    Banner_Message("Halcyra turns the description of a scene into a picture, by tracing rays.\n");
    show_names("Principal developers:", {"The Halcyra team"});
    show_names("Major contributing authors:",
               {"The language team", "The geometry team", "The rendering team", "The platform team"});
    Banner_Message("\nOther contributors listed in the documentation.\n");
}

void show_help_and_exit(int screen)
{
    // at() checks the number, so one outside the table throws std::out_of_range instead of reading
    // past the end.
    Banner_Message("%s", HELP_SCREENS.at(screen));
    Exit_Program(EXIT_DONE);
}

void Help_Pager()
{
    Show_Credits();
    for (;;) {
        Banner_Message("\n[ Press 0 for general help, 1 to %d for help screen. Press 'q' to quit. ]", LAST_HELP_SCREEN);
        const int key = next_pager_key();
        Banner_Message("\n");
        if (is_quit_key(key))
            Exit_Program(EXIT_DONE);
        // The key '3' minus '0' is 3, the screen about display output.
        Banner_Message("%s", HELP_SCREENS.at(key - '0'));
    }
}

} // namespace halcyra
