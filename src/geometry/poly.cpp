/*
 * Finds hits, insides and normals of a surface given by a polynomial in x, y and z, kept as a list
 * of nonzero terms in the poly's own space. A ray is brought into that space and put into the
 * terms, which leaves a polynomial in the distance alone; its roots, turned back into ray depths,
 * are the candidate hits. Points are brought there too, and the terms or their derivatives
 * evaluated from tables of powers.
 */
#include "geometry/poly.h"

#include "core/polynomial_roots.h"
#include "geometry/shape.h"

#include <algorithm>

namespace halcyra {
namespace {

Test_Counters poly_counters{"Quartic/Poly", 1600};

constexpr double LEAST_DISTANCE = 1e-4; ///< in the poly's own space
constexpr double INSIDE_TOLERANCE = 1e-4;
constexpr double LEAST_QUADRATIC_COEFFICIENT = 1e-20;

/// One number for each power from 0 up. Only as many as a poly's order needs are ever set.
using By_Power = std::array<double, MAX_POLYNOMIAL_ORDER + 1>;

By_Power powers_of(double base, int order)
{
    By_Power powers;
    powers[0] = 1;
    for (int n = 1; n <= order; ++n)
        powers[n] = powers[n - 1] * base;
    return powers;
}

/// Row n holds (start + t · speed)^n by powers of t.
std::array<By_Power, MAX_POLYNOMIAL_ORDER + 1> expanded_powers(double start, double speed, int order)
{
    std::array<By_Power, MAX_POLYNOMIAL_ORDER + 1> rows;
    rows[0][0] = 1;
    for (int n = 1; n <= order; ++n) {
        rows[n][0] = rows[n - 1][0] * start;
        // Each row is the one before times (start + t · speed). With start 2 and speed 3, row 1 is
        // 2, 3 and row 2 is 4, 12, 9.
        for (int k = 1; k < n; ++k)
            rows[n][k] = rows[n - 1][k] * start + rows[n - 1][k - 1] * speed;
        rows[n][n] = rows[n - 1][n - 1] * speed;
    }
    return rows;
}

/// The polynomial along a line, with the highest power of the distance first.
By_Power along_line(const Poly& poly, const Line& line)
{
    const auto x = expanded_powers(line.Initial.x, line.Direction.x, poly.Order);
    const auto y = expanded_powers(line.Initial.y, line.Direction.y, poly.Order);
    const auto z = expanded_powers(line.Initial.z, line.Direction.z, poly.Order);

    By_Power sum{};
    for (const auto& [coefficient, x_power, y_power, z_power] : poly.Terms)
        for (int i = 0; i <= x_power; ++i)
            for (int j = 0; j <= y_power; ++j) {
                const double product = coefficient * x[x_power][i] * y[y_power][j];
                // A term's powers add up to at most the order, so the index never falls below 0.
                // At order 4, the factor of t goes to sum[3] and the constant to sum[4].
                for (int k = 0; k <= z_power; ++k)
                    sum[poly.Order - (i + j + k)] += product * z[z_power][k];
            }
    return sum;
}

Roots intersect_quadratic(double a, double b, double c)
{
    Roots roots;
    // Without a square term the equation is linear, and dividing by 2a would fail; without either
    // term there is no root to give.
    if (std::abs(a) < LEAST_QUADRATIC_COEFFICIENT) {
        if (std::abs(b) >= LEAST_QUADRATIC_COEFFICIENT)
            roots.add(-c / b);
    } else if (const double discriminant = sqr(b) - 4 * a * c; discriminant >= 0) {
        roots.add((-b + std::sqrt(discriminant)) / (2 * a));
        roots.add((-b - std::sqrt(discriminant)) / (2 * a));
    }
    return roots;
}

Roots intersect_poly(const Poly& poly, const Line& line)
{
    const By_Power coefficients = along_line(poly, line);
    if (poly.Order == 2)
        return intersect_quadratic(coefficients[0], coefficients[1], coefficients[2]);

    auto significant = std::span(coefficients).first(poly.Order + 1);
    // Leading zeros are dropped so that the solver gets the true degree: 0, 0, 2, -6 becomes 2,
    // -6. One number is always left, and a lone constant gives no roots.
    while (significant.size() > 1 && significant.front() == 0)
        significant = significant.subspan(1);
    if (significant.size() == 1)
        return {};
    return Find_Polynomial_Roots(significant, poly.Flags.has(STURM_FLAG), LEAST_DISTANCE);
}

bool All_Poly_Intersections(const Poly& poly, const Ray& ray, Istack& hits)
{
    count(poly_counters.tests);
    const Unit_Line local = to_unit_object_space(ray, poly.Trans);
    const Roots roots = intersect_poly(poly, local);
    count(poly_counters.hits, !roots.empty());

    bool found = false;
    for (const double& root : roots) {
        // The loop variable must be a reference, since its address marks where the search for an
        // earlier equal root ends. The quadratic 1, -6, 9 gives 3 twice, and only the first is
        // pushed.
        const bool repeated = std::find(roots.begin(), &root, root) != &root;
        // The quadratic solver also returns roots behind the start, so the least distance is
        // checked here. A root of 6 at stretch 2 is a ray depth of 3.
        if (root > LEAST_DISTANCE && !repeated)
            found |= push_unless_clipped(hits, poly, ray, root / local.stretch);
    }
    return found;
}

/// The powers of a world point's coordinates in the poly's own space.
std::array<By_Power, 3> coordinate_powers(const Poly& poly, const Vector& point)
{
    const auto [x, y, z] = inverse_transform_point(point, poly.Trans);
    return {powers_of(x, poly.Order), powers_of(y, poly.Order), powers_of(z, poly.Order)};
}

bool Inside_Poly(const Poly& poly, const Vector& point)
{
    const auto [x, y, z] = coordinate_powers(poly, point);
    double value = 0;
    for (const auto& [coefficient, i, j, k] : poly.Terms)
        value += coefficient * x[i] * y[j] * z[k];
    return unless_inverted(poly, value < INSIDE_TOLERANCE);
}

Vector Poly_Normal(const Poly& poly, const Intersection& hit)
{
    const auto [x, y, z] = coordinate_powers(poly, hit.IPoint);
    // Power 0 is split off because there is no powers[-1]. For x²y at x = 3, y = 2 the gradient is
    // (12, 9, 0).
    const auto slope = [](const By_Power& powers, int n) { return n == 0 ? 0 : n * powers[n - 1]; };
    Vector gradient;
    for (const auto& [coefficient, i, j, k] : poly.Terms)
        gradient +=
            coefficient * Vector{slope(x, i) * y[j] * z[k], x[i] * slope(y, j) * z[k], x[i] * y[j] * slope(z, k)};
    return world_normal(gradient, poly.Trans);
}

void Compute_Poly_BBox(Poly& poly)
{
    poly.BBox = first_clip_bbox(poly);
}

constexpr Shape_Methods<Poly> POLY_METHODS{
    .All_Intersections = All_Poly_Intersections,
    .Inside = Inside_Poly,
    .Normal = Poly_Normal,
    .Transform = compose_transform<Compute_Poly_BBox>,
    .Counters = &poly_counters,
};

} // namespace

constinit const Method_Table Poly_Methods = method_table<POLY_METHODS>();

Owned<Poly> Create_Poly(int order, std::span<const double> coefficients)
{
    auto poly = tracked_new<Poly>("poly");
    poly->Order = order;
    // Coefficients come by falling powers of x, then y, then z: for order 2, x², xy, xz, x, y²,
    // yz, y, z², z, 1. A zero makes no term but still takes its place, so order n needs
    // (n+1)(n+2)(n+3)/6 numbers.
    auto next = coefficients.begin();
    for (int i = order; i >= 0; --i)
        for (int j = order - i; j >= 0; --j)
            for (int k = order - i - j; k >= 0; --k)
                if (const double coefficient = *next++; coefficient != 0)
                    poly->Terms.push_back({coefficient, i, j, k});
    return poly;
}

} // namespace halcyra
