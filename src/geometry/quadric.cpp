#include "geometry/quadric.h"

#include "geometry/plane.h"
#include "geometry/shape.h"

namespace halcyra {
namespace {

Test_Counters quadric_counters{"Quadric", 1500};

constexpr Open_Range DEPTH_WINDOW{1e-3, MAX_DISTANCE};
constexpr double NEGLIGIBLE_TERM = 1e-10;

/// The terms of the second order alone.
double quadratic_part(const Quadric& quadric, const Vector& p)
{
    return dot(quadric.Square_Terms, p * p) + dot(quadric.Mixed_Terms, {p.x * p.y, p.x * p.z, p.y * p.z});
}

double value_at(const Quadric& quadric, const Vector& point)
{
    return quadratic_part(quadric, point) + dot(quadric.Terms, point) + quadric.Constant;
}

Vector gradient_at(const Quadric& quadric, const Vector& p)
{
    const auto [xy, xz, yz] = quadric.Mixed_Terms;
    return 2 * quadric.Square_Terms * p + Vector{xy * p.y + xz * p.z, xy * p.x + yz * p.z, xz * p.x + yz * p.y}
    + quadric.Terms;
}

/// The roots of a·t² + 2b·t + c along the ray, first the one at which it leaves the inside. A lone root is paired
/// with a depth that is out of reach.
std::optional<std::array<double, 2>> intersect_quadric(const Quadric& quadric, const Ray& ray)
{
    const double a = quadratic_part(quadric, ray.Direction);
    const double b = dot(gradient_at(quadric, ray.Initial), ray.Direction) / 2;
    const double c = value_at(quadric, ray.Initial);
    const double discriminant = sqr(b) - a * c;
    if (discriminant <= 0)
        return std::nullopt;

    // The roots are q / a and c / q. This form loses no digits where a is only the residue of a rotation.
    const double q = -(b + std::copysign(std::sqrt(discriminant), b));
    const double far_root = a == 0 ? MAX_DISTANCE : q / a, near_root = c / q;
    return q > 0 ? std::array{far_root, near_root} : std::array{near_root, far_root};
}

bool All_Quadric_Intersections(const Quadric& quadric, const Ray& ray, Istack& hits)
{
    count(quadric_counters.tests);
    const auto depths = intersect_quadric(quadric, ray);
    return counted(quadric_counters.hits, depths.has_value()) && push_depths(hits, quadric, ray, *depths, DEPTH_WINDOW);
}

bool Inside_Quadric(const Quadric& quadric, const Vector& point)
{
    return value_at(quadric, point) <= 0;
}

Vector Quadric_Normal(const Quadric& quadric, const Intersection& hit)
{
    return unit_normal_along(gradient_at(quadric, hit.IPoint));
}

/// The Q for which the polynomial is p · Q · pᵀ, with p = (x, y, z, 1).
Matrix quadric_to_matrix(const Quadric_Terms& terms)
{
    const auto& [square, mixed, linear, constant] = terms;
    return {{{square.x, mixed.x, mixed.y, linear.x},
             {0, square.y, mixed.z, linear.y},
             {0, 0, square.z, linear.z},
             {0, 0, 0, constant}}};
}

Quadric_Terms matrix_to_quadric(const Matrix& q)
{
    const auto both = [&](int i, int j) { return q[i][j] + q[j][i]; };
    return {{q[0][0], q[1][1], q[2][2]},
            {both(0, 1), both(0, 2), both(1, 2)},
            {both(0, 3), both(1, 3), both(2, 3)},
            q[3][3]};
}

void set_terms(Quadric_Terms& quadric, const Quadric_Terms& terms)
{
    quadric = terms;
}

void Transform_Quadric(Quadric& quadric, const Transform& transform)
{
    const Matrix& back = transform.inverse;
    const Matrix moved = matrix_product(matrix_product(back, quadric_to_matrix(quadric)), matrix_transpose(back));
    set_terms(quadric, matrix_to_quadric(moved));
    quadric.BBox = Transform_BBox(quadric.BBox, transform);
}

void Invert_Quadric(Quadric& quadric)
{
    set_terms(quadric, {-quadric.Square_Terms, -quadric.Mixed_Terms, -quadric.Terms, -quadric.Constant});
    toggle_inversion(quadric);
}

constexpr Shape_Methods<Quadric> QUADRIC_METHODS{
    .All_Intersections = All_Quadric_Intersections,
    .Inside = Inside_Quadric,
    .Normal = Quadric_Normal,
    .Transform = Transform_Quadric,
    .Invert = Invert_Quadric,
    .Counters = &quadric_counters,
};

double significant(double term)
{
    return std::abs(term) < NEGLIGIBLE_TERM ? 0 : term;
}

Vector significant(const Vector& terms)
{
    return {significant(terms.x), significant(terms.y), significant(terms.z)};
}

/// A quadric without mixed terms, in coordinates measured from its centre, or from the vertex of a paraboloid.
struct Centred_Form {
    Vector centre;
    Vector square;
    Vector linear; ///< zero on every axis that has a square term
    double constant;
};

Centred_Form centred_form(const Quadric& quadric)
{
    Centred_Form form{{}, significant(quadric.Square_Terms), significant(quadric.Terms / 2) * 2, quadric.Constant};
    for (const Axis axis : AXES)
        if (form.square[axis] != 0) {
            form.centre[axis] = -form.linear[axis] / (2 * form.square[axis]);
            form.constant += std::exchange(form.linear[axis], 0) * form.centre[axis] / 2;
        }
    for (const Axis axis : AXES)
        if (form.linear[axis] != 0)
            form.centre[axis] = -std::exchange(form.constant, 0) / form.linear[axis];
    form.constant = significant(form.constant);
    return form;
}

/// How far a surface gets from its centre on each axis.
struct Reach {
    Vector distances;
    bool inside_is_outer; ///< the polynomial is negative beyond the surface, and not within it
};

std::optional<Reach> ellipsoid_reach(const Centred_Form& form)
{
    const auto [x, y, z] = uniform_vector(-form.constant) / form.square;
    if (!(x > 0 && y > 0 && z > 0) || !is_finite({x, y, z}))
        return std::nullopt;
    return Reach{{std::sqrt(x), std::sqrt(y), std::sqrt(z)}, form.constant > 0};
}

/// A cylinder, cone, hyperboloid of one sheet or paraboloid around the axis w has the elliptic sections
/// p·u² + q·v² = −(square·w² + linear·w + constant), the widest of them at one of the limits.
std::optional<Reach> reach_around(Axis w, const Centred_Form& form, const Extent& limits)
{
    const int u = (w + 1) % 3, v = (w + 2) % 3;
    const double p = form.square[u], q = form.square[v];
    if (!(p * q > 0 && p * form.square[w] <= 0 && p * form.constant <= 0))
        return std::nullopt;

    // A cylinder counts only when its constant is negative, with the signs taken so that the x² term is not.
    const bool is_cylinder = form.square[w] == 0 && form.linear[w] == 0;
    if (is_cylinder && (form.square.x < 0 ? -form.constant : form.constant) >= 0)
        return std::nullopt;

    const auto section_at = [&](double position) {
        const double along = position - form.centre[w];
        return std::abs((form.square[w] * along + form.linear[w]) * along + form.constant);
    };
    const double widest = std::max(section_at(limits.lower[w]), section_at(limits.upper[w]));
    Reach reach{uniform_vector(BOUND_HUGE / 2), p < 0};
    reach.distances[u] = std::sqrt(widest / std::abs(p));
    reach.distances[v] = std::sqrt(widest / std::abs(q));
    return reach;
}

std::optional<Reach> reach_of(const Centred_Form& form, const Extent& limits)
{
    for (const Axis axis : AXES)
        if (const auto reach = reach_around(axis, form, limits))
            return reach;
    return ellipsoid_reach(form);
}

Extent clip_limits(const Object_List& clips)
{
    Extent limits = EVERYWHERE;
    for (const auto& clip : clips)
        limits.narrow_to(inside_extent(*clip));
    return limits;
}

} // namespace

constinit const Method_Table Quadric_Methods = method_table<QUADRIC_METHODS>();

Owned<Quadric> Create_Quadric(const Quadric_Terms& terms)
{
    auto quadric = tracked_new<Quadric>("quadric", terms);
    Compute_Quadric_BBox(*quadric);
    return quadric;
}

Extent Compute_Quadric_BBox(Quadric& quadric, Extent limits)
{
    if (significant(quadric.Mixed_Terms / 2) != Vector{})
        return limits;
    if (!quadric.Clip.empty())
        limits = clip_limits(quadric.Clip);

    Extent extent = limits;
    const Centred_Form form = centred_form(quadric);
    if (const auto reach = reach_of(form, limits)) {
        extent.narrow_to({form.centre - reach->distances, form.centre + reach->distances});
        if (unless_inverted(quadric, reach->inside_is_outer))
            quadric.Flags.set(INSIDE_EXCEEDS_BBOX_FLAG);
    }
    quadric.BBox = tightened_bbox(quadric.BBox, extent);
    return limits;
}

} // namespace halcyra
