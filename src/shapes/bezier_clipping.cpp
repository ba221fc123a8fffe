// Seen along the line, the patch is a flat Bezier net, and the line is the origin. The net is cut down again and again
// to the parameters at which its convex hull can still cover the origin, until it is smaller than the accuracy.
#include "shapes/bezier_clipping.h"

#include "geometry/intersection.h"

#include <optional>

namespace halcyra {
namespace {

/// A cut that would keep more than this share has probably several crossings in it, so the net is halved instead.
constexpr double LARGEST_USEFUL_CUT = 0.8;

constexpr double HULL_TOLERANCE = 1e-10;
constexpr double SHORTEST_VECTOR = 1e-20;
constexpr double SHORTEST_CHORD_SQUARED = 1e-20;
constexpr double LEAST_DEPTH_IN_ACCURACIES = 4;

// Finer than these, rounding decides and not the patch.
constexpr double FINEST_ACCURACY = 10 * HULL_TOLERANCE;
constexpr double FINEST_PARAMETER_RANGE = 1e-14;

/// A line that lies in the surface crosses it everywhere. Any other needs a few dozen steps.
constexpr int MAX_STEPS = 10'000;

/// The unit normals of two perpendicular planes through a line of unit direction.
std::array<Vector, 2> Ray_Planes(const Vector& direction)
{
    const auto [x, y, z] = direction;
    const Vector first = normalised(std::abs(x) >= 0.5 ? Vector{-z, 0, x} : Vector{0, z, -y});
    return {first, cross(direction, first)};
}

double width_of(const Closed_Range& range)
{
    return range.high - range.low;
}

void widen(Closed_Range& range, double value)
{
    range = {std::min(range.low, value), std::max(range.high, value)};
}

/// A control point's distances from the two planes, times its weight.
using Distances = UV_Vect;

/// The rectangle around a net of distances.
struct Hull {
    Closed_Range first, second;

    template <class Net>
    explicit Hull(const Net& net) : first{net[0][0].u, net[0][0].u}, second{net[0][0].v, net[0][0].v}
    {
        for (const auto& row : net)
            for (const Distances& point : row) {
                widen(first, point.u);
                widen(second, point.v);
            }
    }

    bool covers_origin() const
    {
        return first.low <= HULL_TOLERANCE && first.high >= -HULL_TOLERANCE //
            && second.low <= HULL_TOLERANCE && second.high >= -HULL_TOLERANCE;
    }

    bool is_smaller_than(double size) const { return width_of(first) < size && width_of(second) < size; }
};

/// The normal of a line through the origin from which the net's distance changes mostly along `direction`: one that
/// runs with the other direction, or failing that, across this one.
template <class Net>
std::optional<Distances> clip_line_normal(const Net& net, Patch_Direction direction)
{
    const Distances diagonal = net.back().back() - net.front().front();
    const Distances other_diagonal = net.back().front() - net.front().back();
    const Distances chords[] = {diagonal + other_diagonal, diagonal - other_diagonal};
    const Distances along = chords[direction], across = chords[1 - direction];
    for (const Distances& normal : {Distances{across.v, -across.u}, -along})
        if (sqr(normal.u) + sqr(normal.v) >= SHORTEST_CHORD_SQUARED)
            return normal;
    return std::nullopt;
}

/// Widens `zeros` by the stretch over which the convex hull of a curve, with its values at i / degree, meets zero.
template <std::size_t ORDER>
void include_hull_zeros(Closed_Range& zeros, const Bezier_Curve<double, ORDER>& curve)
{
    constexpr double SPACING = 1.0 / (ORDER - 1);
    for (std::size_t i = 0; i < ORDER; ++i) {
        const double here = static_cast<double>(i) * SPACING;
        if (curve[i] == 0)
            widen(zeros, here);
        for (std::size_t j = i + 1; j < ORDER; ++j)
            if ((curve[i] > 0) != (curve[j] > 0))
                widen(zeros, blend(here, static_cast<double>(j) * SPACING, curve[i] / (curve[i] - curve[j])));
    }
}

/// The parameters at which a blend of the curves can be zero; high < low when there are none. Where the curves start
/// or end on different sides, some blend of them is zero right there.
template <std::size_t CURVES, std::size_t ORDER>
Closed_Range possible_zeros(const Bezier_Net<double, CURVES, ORDER>& curves)
{
    Closed_Range zeros{2, -2};
    for (const auto& curve : curves) {
        include_hull_zeros(zeros, curve);
        if ((curve.front() < 0) != (curves[0].front() < 0))
            widen(zeros, 0);
        if ((curve.back() < 0) != (curves[0].back() < 0))
            widen(zeros, 1);
    }
    return zeros;
}

/// The share of a direction in which the net can cover the origin.
template <std::size_t U_ORDER, std::size_t V_ORDER>
Closed_Range clip_interval(const Bezier_Net<Distances, U_ORDER, V_ORDER>& net, Patch_Direction direction)
{
    const auto normal = clip_line_normal(net, direction);
    if (!normal)
        return {0, 1};
    Bezier_Net<double, V_ORDER, U_ORDER> curves_in_u;
    Bezier_Net<double, U_ORDER, V_ORDER> curves_in_v;
    for (std::size_t i = 0; i < U_ORDER; ++i)
        for (std::size_t j = 0; j < V_ORDER; ++j)
            curves_in_u[j][i] = curves_in_v[i][j] = normal->u * net[i][j].u + normal->v * net[i][j].v;
    return direction == ALONG_U ? possible_zeros(curves_in_u) : possible_zeros(curves_in_v);
}

/// Two splits, in the order that keeps the divisor of the second away from zero.
template <class Net>
Net cut_net(const Net& net, Patch_Direction direction, const Closed_Range& share)
{
    const auto [low, high] = share;
    if (low < 0.5)
        return split_net(split_net(net, direction, low).right, direction, (high - low) / (1 - low)).left;
    return split_net(split_net(net, direction, high).left, direction, low / high).right;
}

Vector cartesian(const Vector_4D& point)
{
    return Vector{point.x, point.y, point.z} / point.t;
}

/// The depth of a point near a line, from a coordinate that changes quickly along it.
double depth_of(const Vector& point, const Line& line)
{
    const Axis axis = std::abs(line.Direction.x) > 0.5 ? X : std::abs(line.Direction.y) > 0.5 ? Y : Z;
    return (point[axis] - line.Initial[axis]) / line.Direction[axis];
}

/// One line against one patch.
struct Search {
    const Control_Net& patch;
    const Line& line;
    double accuracy;
    Patch_Direction preferred;
    const Crossing_Recorder& record;
    int steps_left = MAX_STEPS;

    /// Even a patch that is smaller than the accuracy is clipped once.
    bool has_converged(const Hull& hull, const Closed_Range& longer_range) const
    {
        return (steps_left < MAX_STEPS - 1 && hull.is_smaller_than(accuracy))
            || width_of(longer_range) < FINEST_PARAMETER_RANGE;
    }

    Patch_Direction longer_side(const Parameter_Box& box) const
    {
        const double excess = width_of(box[ALONG_U]) - width_of(box[ALONG_V]);
        return excess == 0 ? preferred : excess > 0 ? ALONG_U : ALONG_V;
    }
};

template <std::size_t U_ORDER, std::size_t V_ORDER>
struct Clipping {
    using Net = Bezier_Net<Distances, U_ORDER, V_ORDER>;

    static bool run(Search& search)
    {
        const auto [first, second] = Ray_Planes(search.line.Direction);
        Sub_Patch<Net> whole;
        for (std::size_t i = 0; i < U_ORDER; ++i)
            for (std::size_t j = 0; j < V_ORDER; ++j) {
                const Vector offset = search.patch.Points[i][j] - search.line.Initial;
                whole.net[i][j] = Distances{dot(first, offset), dot(second, offset)} * search.patch.Weights[i][j];
            }
        return narrow_down(search, whole);
    }

    static bool narrow_down(Search& search, Sub_Patch<Net>& part)
    {
        for (;;) {
            const Hull hull(part.net);
            if (!hull.covers_origin() || --search.steps_left < 0)
                return false;
            const Patch_Direction direction = search.longer_side(part.box);
            if (search.has_converged(hull, part.box[direction]))
                return report_centre(search, part.box);

            const Closed_Range share = clip_interval(part.net, direction);
            if (width_of(share) < 0)
                return false;
            if (width_of(share) > LARGEST_USEFUL_CUT)
                return search_halves(search, part, direction);
            part = {cut_net(part.net, direction, share), part_of(part.box, direction, share)};
        }
    }

    static bool search_halves(Search& search, const Sub_Patch<Net>& part, Patch_Direction direction)
    {
        bool found = false;
        for (Sub_Patch<Net>& half : halves(part, direction))
            found |= narrow_down(search, half);
        return found;
    }

    static Bezier_Net<Vector_4D, U_ORDER, V_ORDER> homogeneous_net(const Control_Net& patch)
    {
        Bezier_Net<Vector_4D, U_ORDER, V_ORDER> net;
        for (std::size_t i = 0; i < U_ORDER; ++i)
            for (std::size_t j = 0; j < V_ORDER; ++j) {
                const auto [x, y, z] = patch.Points[i][j];
                net[i][j] = Vector_4D{x, y, z, 1} * patch.Weights[i][j];
            }
        return net;
    }

    static bool report_centre(const Search& search, const Parameter_Box& box)
    {
        const double u = blend(box[ALONG_U].low, box[ALONG_U].high, 0.5);
        const double v = blend(box[ALONG_V].low, box[ALONG_V].high, 0.5);
        const auto [along_u, along_v] = tangents_at(homogeneous_net(search.patch), u, v);
        const Vector point = cartesian(value_at(along_u, u));
        const double depth = depth_of(point, search.line);
        return Closed_Range{LEAST_DEPTH_IN_ACCURACIES * search.accuracy, MAX_DISTANCE}.contains(depth)
            && search.record({.parameters = {u, v},
                              .point = point,
                              .u_tangent = cartesian(along_u[1]) - cartesian(along_u[0]),
                              .v_tangent = cartesian(along_v[1]) - cartesian(along_v[0]),
                              .depth = depth});
    }
};

/// Indexed by the two orders, from 2 up.
constexpr bool (*CLIPPING_BY_ORDERS[3][3])(Search&) = {
    {Clipping<2, 2>::run, Clipping<2, 3>::run, Clipping<2, 4>::run},
    {Clipping<3, 2>::run, Clipping<3, 3>::run, Clipping<3, 4>::run},
    {Clipping<4, 2>::run, Clipping<4, 3>::run, Clipping<4, 4>::run},
};

} // namespace

bool clip_patch(const Control_Net& net, const Line& line, double accuracy, Patch_Direction preferred,
                const Crossing_Recorder& record)
{
    Search search{net, line, std::max(accuracy, FINEST_ACCURACY), preferred, record};
    return CLIPPING_BY_ORDERS[net.U_Order - 2][net.V_Order - 2](search);
}

Vector normal_of_tangents(const Vector& first, const Vector& second)
{
    const Vector normal = cross(first, second);
    const double size = length(normal);
    return size >= SHORTEST_VECTOR && std::isfinite(size) ? normal / size : Vector{0, 0, 1};
}

} // namespace halcyra
