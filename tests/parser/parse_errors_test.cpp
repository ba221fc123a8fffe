// What the user is told about a faulty or doubtful scene.
#include "support/program.h"

#include <gmock/gmock.h>

#include <sstream>

namespace halcyra {
namespace {

using testing::HasSubstr;

std::string repeated(const std::string& text, int times)
{
    std::string all;
    // Zero or a negative count gives an empty string.
    while (times-- > 0)
        all += text;
    return all;
}

TEST(Parse_Errors, Echo_The_Last_Lines_Read_And_Name_The_Place)
{
    const Workspace folder;
    // The carriage returns must not show up in the echo, and the %s is there to prove that echoed
    // text is never used as a format string.
    folder.write("parts.inc", "// parts\r\n#macro Ball(R) // 100%s\r\n  sphere R { }\r\n#end\r\n");
    EXPECT_THAT(folder.run_scene("#include \"parts\"\n// one\n// two\n// three\n// four\nBall(1) // unread").messages,
                testing::AllOf(HasSubstr("// two\n// three\n// four\nBall(1) // 100%s\n  sphere R <----ERROR\n\n"
                                         "parts.inc:3: error: Missing { after sphere,  float function "
                                         "'float identifier' found instead.\n"),
                               testing::Not(HasSubstr("// one"))));
}

TEST(Parse_Errors, Of_Tokens)
{
    expect_errors({
        {"\n\n\xFF", "scene.hcy:3: error: Illegal character in input file, value is ff."},
        {std::string(126, 'w'), "String too long."},
        {"#debug \"open", "No end quote for string."},
        {"#debug \"open\\\n\"", "Unterminated string literal."},
        {"/* /* */", "No */ closing comment found."},
        {"#declare func_id = 1;", "'func_id' is a reserved word"},
        {"Thing", "object or directive expected but undeclared identifier 'Thing' found instead."},
        {"camera { rgb", "No matching } in camera, color keyword 'rgb' found instead."},
        {"camera { }", "No objects in scene."},
    });
}

TEST(Parse_Errors, Of_Directives_And_Macros)
{
    // The #while row writes its own include file holding just #end, so the loop would close in a
    // different file from the one it began in. The scene that includes itself and the macro that
    // calls itself never end on their own, and must be stopped by a limit.
    expect_errors({
        {"#if (0)", "End of file reached but #end expected."},
        {"#end", "Mis-matched '#end'."},
        {"#if (0) #else #else", "Mis-matched '#else'."},
        {"#if (1) #case (1)", "Mis-matched '#case' or '#range'."},
        {"#switch (1) sphere", "#switch not followed by #case or #range."},
        {repeated("#if (1) ", 200), "Too many nested conditionals or macros."},
        {"#include \"nowhere\"", "Cannot open include file nowhere.\nCheck that"},
        {"#include \"scene.hcy\"", "Too many nested include files."},
        {"#fopen F \"e.inc\" write #write (F, \"#end\") #fclose F #while (1) #include \"e\"",
         "#while loop didn't end in file where it started."},
        {"#error \"mine\"", "User error directive hit."},
        {"#macro M() M() #end M()", "Too many nested symbol tables"},
        {"#macro M(" + repeated("A,", 20) + ") #end", "Too many parameters"},
        {"#macro M(A, B) #end M(1)", "Expected 2 parameters but only 1 found."},
        {"#macro M(A) #end M(B)", "Cannot pass uninitialized identifier as macro parameter."},
        {"#version 3.0; #macro M() #end", "Macros require #version 3.1 but #version 3.00 is set."},
    });
}

TEST(Parse_Errors, Of_User_Files)
{
    // Writes the data to a file and opens it again for reading; closing it in between makes sure
    // the data is there. The data goes inside a scene string, so it must not contain a double
    // quote.
    const auto reading = [](const std::string& data) {
        return "#fopen F \"d\" write #write (F, \"" + data + "\") #fclose F #fopen F \"d\" read ";
    };
    // In a user file #error is data, so it is reported as an unexpected # and not carried out. M
    // closes F while the arguments of #write are being read, so the state of the file has to be
    // checked after that. /dev/full is a Linux device on which writes fail for lack of space.
    expect_errors({
        {reading("#error") + "#read (F, A)", "d:1: error: float, vector, or string literal expected but # found"},
        {reading("<1,2,3,4,5,6>") + "#read (F, A)", "Vector data too long"},
        {reading("1") + "#write (F, 1)", "User file d is not open for writing."},
        {"#fopen F \"d\" write #read (F, A)", "User file d is not open for reading."},
        {"#macro M() #fclose F 1 #end #fopen F \"d\" write #write (F, M())", "User file d is not open for writing."},
        {"#fopen F \"/dev/full\" write #write (F, 1)", "Error writing user file /dev/full"},
        {"#fopen F \"nowhere\" read", "Cannot open user file nowhere."},
    });
}

TEST(Parse_Errors, Of_Declarations_And_Values)
{
    const std::string pair = "#declare A = array[2] ";
    // Several rows aim at number limits. 65537 * 65537 is 4295098369, which would wrap to 131073
    // in 32 bits, and -2 * -2 is a harmless looking 4, so sizes must be checked one by one.
    // acos(2) is not a number and fails ordinary range comparisons. In substr, 2147483647 + 2
    // would overflow an int. A condition takes its type from the branch chosen, so (1 ? x : 3) is
    // a vector and (0 ? x : 3) would not be.
    expect_errors({
        {"#declare A = 1; #declare A = x;", "Attempted to redefine float identifier as vector identifier."},
        {pair + "#declare A[0] = 1; #declare A[1] = \"\"", "Attempted to redefine float identifier as string"},
        {"#declare A = 1; #macro M() #local A = A + 1; #end M()", "Cannot assign uninitialized identifier."},
        {"#declare pi = 3;", "undeclared identifier expected but float function 'pi' found instead."},
        {"#declare S = \"\";", "object or directive expected but ; found instead."},
        {pair + "A[-0.0000000001]", "Negative subscript"},
        {pair + "A[acos(2)]", "Array subscript out of range"},
        {pair + "#declare A[A[0]] = 1;", "Attempt to access uninitialized array element."},
        {pair + "{ 1 }", "Insufficent number of initializers"},
        {"#declare A = array[65537][65537]", "Array has too many elements."},
        {"#declare A = array[-2][-2]", "Array size must be at least 1."},
        {"#declare A = array {}", "[ expected but { found instead."},
        {"#if (x)", "Float expected but vector or color expression found."},
        {"#if (x ? 1 : 2)", "Conditional must evaluate to a float."},
        {"#if ((1 ? x : 3) ? 1 : 0)", "Conditional must evaluate to a float."},
        {"#if ((0 ? 3 : x) ? 1 : 0)", "Conditional must evaluate to a float."},
        {"#if (y.y + x ? 1 : 0)", "Conditional must evaluate to a float."},
        {"#declare S = spline { 0, x } #declare C = rgb (S(0) + S(0) ? 1 : 0);",
         "Conditional must evaluate to a float."},
        {"#if (x.t)", "Bad operands for period operator."},
        {"#if (log(0))", "Log of negative number 0.000000"},
        {"#if (rand(seed(1) + 1e30))", "Illegal random number generator."},
        {"#debug chr(256)", "Value 256 cannot be used in chr(...)."},
        {"#debug substr(\"abc\", 2147483647, 2)", "Illegal params in substr(abc,2147483647,2)."},
        {"#debug str(1, 1e30, 0)", "Illegal params in str("},
        {"#declare S = spline { " + repeated("1, 1, ", 257), "Too much spline entries"},
        {"camera { angle 180 }", "Viewing angle has to be smaller than 180 degrees."},
        {"camera { look_at 0 }", "Camera location and look_at point must be different."},
        {"global_settings { radiosity { nearest_count 0 } }", "Radiosity nearest count must be a value from 1 to 10."},
        // Seen from inside, so large a box leaves through no side before its slabs end.
        {"#declare B = box { -1, 1 rotate 30 * y scale 1e11 } #declare N = x; #declare P = trace(B, 0, x, N);",
         "Unknown box side in Box_Normal()."},
    });
}

TEST(Parse_Errors, Of_Nesting_Without_End)
{
    // These declarations give M and A a meaning, so that M( and A[ open a macro call and a
    // subscript. The openings then follow as the value of B.
    const std::string start = "#macro M(P) P #end #declare A = array[1] {0} #declare B = ";
    for (const char* opening :
         {"(", "-", "<", "abs(", "(1 ? ", "concat(", "M(", "A[", "#declare C = ", "array[1] {", "union {", "#if ("}) {
        // Nothing is ever closed, so the nesting limit has to act before the stack runs out. An
        // exit code of 1 with the message shows an orderly stop, which a crash would not give.
        const Outcome outcome = run_scene(start + repeated(opening, 50000));
        EXPECT_EQ(outcome.exit_code, 1) << opening;
        EXPECT_THAT(outcome.messages, HasSubstr("Scene is nested too deeply.")) << opening;
    }
}

TEST(Parse_Errors, Of_Values_Piled_Up_By_Declarations)
{
    // The counter runs down to 0, which ends the loop. Loops placed inside each other need
    // different counter names, or the inner one would leave the outer counter at 0.
    const auto loop = [](const std::string& counter, int rounds, const std::string& body) {
        return " #declare " + counter + " = " + std::to_string(rounds) + "; #while (" + counter + ") " + body
            + " #declare " + counter + " = " + counter + " - 1; #end ";
    };
    // Each round puts P inside a new pigment, so the value grows deep while the text stays flat.
    // The outer loop runs these 900 rounds again for each of its 100, with a function around the
    // result each time.
    const std::string maps = loop("I", 900, "#declare P = pigment { onion pigment_map { [0 P] } }");
    const std::string functions = loop("J", 100, maps + "#declare P = pigment { function { pigment { P } } }");

    // One pass adds 100 arrays around D. A thousand passes would make 100000 levels, though no
    // single statement nests more than 100 deep.
    const std::string wrap = "#declare D = " + repeated("array[1] {", 100) + "D" + repeated("}", 100);

    // Each call hangs a copy of D under the innermost element so far; all of it is freed on the way out.
    const std::string innermost = std::string("P").append(repeated("[0]", 1500));
    // Fifteen passes of 100 around the first array make D 1501 arrays deep, so 1500 subscripts
    // lead to the innermost one. M then calls itself without end on the piece just added, and the
    // limit on symbol tables stops it.
    const std::string grafts = "#declare D = array[1]" + loop("I", 15, wrap) + "#macro M(P) #declare " + innermost
        + " = D M(" + innermost + ") #end #declare A = D M(A)";

    expect_errors({
        {"#declare P = pigment { rgb 1 }" + functions + "plane { z, 1 pigment { P } }", "levels deep"},
        {"#declare D = array[1]" + loop("I", 1000, wrap), "Scene is nested too deeply."},
        {grafts, "Too many nested symbol tables"},
    });
}

TEST(Parse_Warnings, Let_The_Scene_Go_On)
{
    const std::string ball = " sphere { 0, 1 pigment { rgb 1 } }";
    expect_messages({
        {"\n#declare A = 1" + ball, "scene.hcy:2: warning: All #version and #declares of float, vector, and color"},
        {"#declare A = 1 / 0;" + ball, "warning: Divide by zero."},
        {"#warning \"100%d\\n\"" + ball, "100%d\n"},
        {"max_trace_level 3" + ball, "warning: 'max_trace_level' should be in 'global_settings{...}' statement."},
        {"camera { up <1, 1, 0> }" + ball, "Camera vectors are not perpendicular."},
        {repeated("object {", 200) + ball + repeated("}", 200), "Too many nested '{' braces."},
    });
    // Scenes that declare version 3.0 are spared the advice about a missing semicolon.
    EXPECT_THAT(run_scene("#version 3.0 #declare A = 1" + ball).messages, testing::Not(HasSubstr("semi-colon")));
}

TEST(Parse_Warnings, Suspect_A_Colour_Keyword_With_A_Wider_Vector)
{
    // Each colour on a line of its own, and whether it draws the warning.
    const std::pair<const char*, bool> colours[] = {
        {"rgb <1, 0, 0, 1>", true},
        {"rgb C", true},
        {"rgbf <1, 0, 0, 0, 1>", true},
        {"rgbt <1, 0, 0, 0, 1>", true},
        {"rgb <1, 0>", false},
        {"rgb u", false},
        {"rgb (<1, 0>)", false},
        {"rgbf <1, 0, 0>", false},
        {"rgbf x", false},
        {"rgbt <1, 0, 0>", false},
        {"rgbft <1, 0, 0, 1>", false},
        {"rgbft x", false},
        {"rgb 1", false},
        {"rgb <1, 0, 0>", false},
        {"rgb x + 1", false},
        {"rgb (1 ? x : y)", false},
        {"rgb S(0.5)", false},
        {"rgbf <1, 0, 0, 1>", false},
        {"rgbt 0.5", false},
        {"rgbft <1, 0, 0, 1, 1>", false},
        {"rgbft S(0.5)", false},
    };
    // C is a full colour with five values even though it was written as rgb 1, which is why rgb C
    // is suspicious. A call to S adapts to its place and never is.
    std::string scene = "#declare S = spline { 0, <0, 1, 0.5>, 1, <1, 0, 0.5> } #declare C = rgb 1;";
    std::string expected;
    int line = 2;
    for (const auto& [colour, suspicious] : colours) {
        const std::string text = colour;
        scene += "\nsphere { 0, 1 pigment { " + text + " } }";
        // The warning names just the keyword, the part of the text before its first space.
        if (suspicious)
            expected += "scene.hcy:" + std::to_string(line) + ": warning: Suspicious expression after "
                + text.substr(0, text.find(' ')) + ".\n";
        ++line;
    }
    std::string warned;
    std::istringstream messages(run_scene(scene).messages);
    // Other messages are passed over. Comparing the collected warnings as one string catches a
    // missing, an extra and a misplaced warning alike.
    for (std::string message; std::getline(messages, message);)
        if (message.find("Suspicious") != std::string::npos)
            warned += message + '\n';
    EXPECT_EQ(warned, expected);
}

} // namespace
} // namespace halcyra
