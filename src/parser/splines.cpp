#include "parser/splines.h"

#include "core/messages.h"
#include "parser/expressions.h"
#include "parser/syntax.h"
#include "parser/tokenizer.h"

#include <span>

namespace halcyra {
namespace {

constexpr std::size_t MAX_SPLINE_ENTRIES = 256;

/// The entry that ends the segment on which t lies: the first, after entry 0, whose parameter is not below t.
std::size_t segment_end(std::span<const Spline_Entry> entries, double t)
{
    return std::ranges::lower_bound(entries.subspan(1), t, {}, &Spline_Entry::Param) - entries.begin();
}

void Insert_Spline_Entry(Spline& spline, const Spline_Entry& entry)
{
    auto& entries = spline.Entries;
    if (entries.size() == MAX_SPLINE_ENTRIES)
        Fatal_Error("Too much spline entries");
    if (entries.empty() || entry.Param >= entries.back().Param)
        entries.push_back(entry);
    else
        entries.insert(entries.begin() + (entry.Param < entries[0].Param ? 0 : segment_end(entries, entry.Param)),
                       entry);
}

/// The value at t of what runs straight from `from` at t0 to `to` at t1.
Spline_Values blend(double t0, const Spline_Values& from, double t1, const Spline_Values& to, double t)
{
    Spline_Values values;
    for (std::size_t k = 0; k < values.size(); ++k)
        values[k] = from[k] + (t - t0) * (to[k] - from[k]) / (t1 - t0);
    return values;
}

Spline_Values on_line(const Spline_Entry& a, const Spline_Entry& b, double t)
{
    return blend(a.Param, a.Values, b.Param, b.Values, t);
}

/// By Neville's scheme, the parabola through three points is a blend of the lines through the two pairs.
Spline_Values on_parabola(const Spline_Entry& a, const Spline_Entry& b, const Spline_Entry& c, double t)
{
    return blend(a.Param, on_line(a, b, t), c.Param, on_line(b, c, t), t);
}

Shared<Spline> parse_spline_items()
{
    auto spline = tracked_share<Spline>("spline");
    for (Token_Id id; (id = Get_Token().Id) == Token_Id::Linear_Spline || id == Token_Id::Quadratic_Spline
         || id == Token_Id::Cubic_Spline;)
        spline->curved = id != Token_Id::Linear_Spline;
    Unget_Token();

    while (starts_float(peek_token())) {
        const double t = Parse_Float();
        optional_comma();
        const Spline_Values values = Parse_Conditional(Expression_Value::MAX_WIDTH).components;
        optional_comma();
        Insert_Spline_Entry(*spline, {t, values});
    }
    return spline;
}

} // namespace

Shared<Spline> Parse_Spline()
{
    expect_open_brace();
    Shared<Spline> spline =
        accept(Token_Id::Spline_Identifier) ? identifier_value<Shared<Spline>>() : parse_spline_items();
    expect_close_brace();
    if (spline->Entries.empty())
        Fatal_Error("Spline must have at least one entry.");
    return spline;
}

Spline_Values Get_Spline_Value(const Spline& spline, double t)
{
    const auto& entries = spline.Entries;
    if (t >= entries.back().Param)
        return entries.back().Values;
    const std::size_t end = segment_end(entries, t);
    if (!(t > entries.front().Param) || end == entries.size())
        return entries.front().Values;

    const Spline_Entry &b = entries[end - 1], &c = entries[end];
    if (!spline.curved || end == 1 || end + 1 == entries.size())
        return on_line(b, c, t);

    // No parabola passes through two entries of one parameter.
    const Spline_Entry &a = entries[end - 2], &d = entries[end + 1];
    if (a.Param == b.Param || c.Param == d.Param)
        return on_line(b, c, t);
    return blend(b.Param, on_parabola(a, b, c, t), c.Param, on_parabola(b, c, d, t), t);
}

} // namespace halcyra
