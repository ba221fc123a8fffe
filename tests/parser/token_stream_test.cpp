// The tokens that statements get to see, once directives and macros have done their work.
#include "core/text.h"
#include "parser/tokenizer.h"
#include "support/scene_text.h"

#include <gmock/gmock.h>

namespace halcyra {
namespace {

/// Floats by their value, strings and unknown words by their text, and all else as messages name it.
std::string tokens_of(const std::string& scene)
{
    using enum Token_Id;
    const Scene_Text text(scene);
    std::string tokens;
    for (Token_Id id; (id = Get_Unfolded_Token()) != End_Of_File;) {
        const Token& token = current_token();
        tokens += tokens.empty() ? "" : " ";
        tokens += id == Float_Constant || id == Float_Identifier  ? formatted("%g", token.number)
            : id == Undeclared_Identifier || id == String_Literal ? token.text
                                                                  : token_text(id);
    }
    return tokens;
}

void expect_tokens(const std::vector<std::pair<std::string, std::string>>& cases)
{
    for (const auto& [scene, tokens] : cases)
        EXPECT_EQ(tokens_of(scene), tokens) << scene;
}

TEST(Token_Stream, Scans_Numbers_Words_Strings_And_Comments)
{
    const std::string longest(125, 'w');
    expect_tokens({
        {".5 5. 1e3 1.5E-2 1e 2e+ 1e999 1e-999 12345678901234567890", "0.5 5 1000 0.015 1 2 inf 0 1.23457e+19"},
        {"1e2e 0x10 1.2.3", "100 e 0 x10 1.2 0.3"},
        {"a.b a!=b a!b<=c>=d<e", "a . (period) b a != b a ! b <= c >= d < e"},
        {"colour Sphere sphere _x1 " + longest, "color Sphere sphere _x1 " + longest},
        {R"("a\"b\\c\n")", R"(a"b\c\n)"},
        {"\"a\r\nb\rc\"", "a\nb\rc"},
        {"a /* b /* c */ d **/ e */ // f \xFF\r\ng\x1A", "a e * / g"},
    });
}

TEST(Token_Stream, Follows_Conditionals_And_Loops)
{
    // A case without #break runs on into the next, so 2 gives b and then c. The #break inside #if
    // does not leave the switch, so d follows; the one after d does.
    const auto switch_on = [](const std::string& value) {
        return "#switch (" + value
            + ") #case (1) a #case (2) b #range (3, 4) c #if (1) #break #end d #break"
              " #case (5) e #else f #end g";
    };
    // A value within rounding of zero is false and -1 is true. In a skipped branch, braces, open
    // quotes and unknown words pass without error, but nested #if and #while are still matched
    // with their #end.
    expect_tokens({
        {"#if (0.00000000005) a #else b #end #if (-1) c #else d #end", "b c"},
        {"#if (0) } Unknown \"#end\" /* #end */ #if (1) #else #end #while #end #error #else a #end", "a"},
        {switch_on("2"), "b c d g"},
        {switch_on("4"), "c d g"},
        {switch_on("5"), "e f g"},
        {switch_on("9"), "f g"},
        {"#macro Two() #local N = 2; N #end #switch (2) #case (1) a #case (Two()) b #end", "b"},
        {"#declare I = 0; #while (I < 2) #local J = 0;\r\n#while (J <= I) I J #declare J = J + 1; #end\r\n"
         "#declare I = I + 1 #end #while (0) never #end",
         "0 0 1 0 1 1"},
        {"#declare A = 1; #ifdef (A) a #end #undef A #ifndef (A) b #end #ifdef (sphere) c #end", "a b"},
        {"#declare A = array[2] #declare A[1] = 1; #ifdef (A[0]) a #end #ifdef (A [1]) b #end #ifdef (A) c #end",
         "b c"},
        {"#sphere # # #declare A = 1 #declare B = -A #version 3.1 B", "sphere -1"},
    });
}

TEST(Token_Stream, Passes_Lone_Identifiers_To_Macros_By_Reference)
{
    const std::string set = "#macro Set(P) #local P = 7; #end #declare A = 1; ";
    // With A = 1 this sums to 1 - 1 + 499 = 499, in an argument of about a thousand tokens.
    std::string long_sum = "A + -1";
    for (int i = 0; i < 499; ++i)
        long_sum += "+1";
    // A lone variable or array element can be changed by the macro, even through two calls. With a
    // sum or parentheses the macro gets a value of its own, and A stays 1.
    expect_tokens({
        {set + "Set(A) A", "7"},
        {set + "Set(A + 0) Set((A)) Set(pi) A", "1"},
        {set + "#declare R = array[2] {1, 2} Set(R[1]) R[0] R[1]", "1 7"},
        {set + "#macro Outer(Q) Set(Q) #end #Outer(A) A", "7"},
        {set + "#macro Show(P) P #end Show(" + long_sum + ")", "499"},
        {R"(#macro M(S) #declare S = "b" #end #declare T = "a" M(T) #if (asc(T) = 97) kept #end)", "kept"},
    });
}

TEST(Token_Stream, Scopes_And_Nests_Macro_Calls)
{
    // In the first case M sees its own A and B, while C, set with #declare, outlives the call.
    // F(5) is 120, reached by a macro that calls itself in the middle of an expression.
    expect_tokens({
        {"#declare A = 1; #declare B = 2; #macro M(A) A #local B = 4; #declare C = B; #end M(3) A B C", "3 1 2 4"},
        {"#macro Down(N) #if (N) Down(N - 1) #else deepest #end #end Down(97)", "deepest"},
        {"#macro F(N) (#if (N) N * F(N - 1) #else 1 #end) #end #declare A = 1 + F(5); A", "121"},
        {"#macro M() a #end #declare A = 1 M() #undef M M", "a M"},
        {"#macro M() #declare A = 5; A * 2 #end #declare A = M(); A #undef A A", "10 A"},
        {"#macro Maker() #macro Made() a #end #end Maker() Made()", "a"},
    });
}

TEST(Token_Stream, Keeps_Alive_What_Is_Still_In_Use)
{
    // In each case something ends or is replaced while it is still being read or assigned: a local
    // that is the argument of another call, the array behind a parameter, the variable on the left
    // of an assignment, or the macro that is running.
    expect_tokens({
        {"#macro Inner() #local L = 5; L #end #macro Outer(P) P #end Outer(Inner())", "5"},
        {"#declare A = array[1] {3} #macro M(P) #undef A P #end M(A[0])", "3"},
        {"#macro M() #undef A 2 #end #declare A = 1; #declare A = M(); A", "A"},
        {"#declare A = array[1] #macro M() #declare A = array[1] {4} 2 #end #declare A[0] = M(); A[0]", "4"},
        {"#macro M() #macro M() new #end old #end M() M()", "old new"},
    });
}

TEST(Token_Stream, Stores_And_Copies_Arrays)
{
    // An index within rounding of the next whole number goes up, so 1.999999995 is 2, while 1.99
    // is cut to 1. Copies are deep: a change in B does not reach A. The last array has 2000000000
    // elements, just within a signed 32-bit index.
    expect_tokens({
        {"#declare A = array[2][3] {{1, 2, 3}, {4, 5, 6}} A[1][0] A[0][1.999999995] A[0][1.99]", "4 3 2"},
        {"#declare A = array[1] {1} #declare B = A #declare B[0] = 2; A[0] B[0]", "1 2"},
        {"#declare A = array[2] {array[1] {1}, array[2] {2, 3}} #declare B = A #declare B[1][1] = 4; A[1][1]", "3"},
        {"#declare A = array[1] {1} #macro M() #local A[0] = 2; #end M() A[0]", "2"},
        {"#declare A = array[40000][50000] #declare A[39999][49999] = 1; A[39999][49999]", "1"},
    });
}

TEST(Token_Stream, Crosses_Into_Include_Files)
{
    const Workspace files;
    const auto include = [&](const std::string& name, const std::string& text) {
        files.write(name + ".inc", text);
        return "#include \"" + files.path(name).string() + "\" ";
    };
    const std::string plain = include("plain", "inner");
    const std::string call = include("call", std::string(400, '#') + "if (1) a #end");
    // A #local in an include file ends with the file, whereas its macro and G remain. In the third
    // case the file's name comes from a string variable, cut from the directive at the first
    // quote.
    expect_tokens({
        {include("scope", "#declare G = 1; #macro M(P) P G #end #local L = 2") + "L M(3) after", "L 3 1 after"},
        {include("last", "#local T = texture { pigment { rgb 1 } }") + "T", "T"},
        {"#declare Name = " + plain.substr(plain.find('"')) + "#include Name", "inner"},
        {"#macro M() " + call + "b #end M() c", "a b c"}, // one '#' of the file lies at the offset of the macro's end
    });
}

} // namespace
} // namespace halcyra
