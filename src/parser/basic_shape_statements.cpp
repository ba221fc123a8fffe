/*
 * Reads the statements of the simple shapes, from box to triangle. A public function hands
 * parse_object_statement a lambda that reads the shape's own values and returns the new object.
 * next_vector and next_float pass over an optional comma before the later values. The values go
 * into locals or braces, where C++ fixes the order from left to right; as several arguments of one
 * call they would be read in an unspecified order.
 */
#include "parser/basic_shape_statements.h"

#include "core/messages.h"
#include "core/polynomial_roots.h"
#include "geometry/box.h"
#include "geometry/cone.h"
#include "geometry/disc.h"
#include "geometry/plane.h"
#include "geometry/poly.h"
#include "geometry/polygon.h"
#include "geometry/quadric.h"
#include "geometry/sphere.h"
#include "geometry/superellipsoid.h"
#include "geometry/torus.h"
#include "geometry/triangle.h"
#include "parser/expressions.h"
#include "parser/object_statements.h"
#include "parser/syntax.h"
#include "parser/tokenizer.h"

namespace halcyra {
namespace {

constexpr double LEAST_NORMAL_LENGTH = 1e-10;
constexpr double CLOSING_TOLERANCE = 1e-10;

Vector next_vector()
{
    optional_comma();
    return Parse_Vector();
}

double next_float()
{
    optional_comma();
    return Parse_Float();
}

// Sets the flag either way, so the word `open` alone decides, whatever the flag was before.
Owned<Cone> with_optional_open(Owned<Cone> cone)
{
    cone->Flags.set(CLOSED_FLAG, !accept(Token_Id::Open));
    return cone;
}

// A degenerate triangle is reported but still returned, so parsing goes on.
Owned<Object> warn_if_degenerate(Owned<Object> triangle)
{
    if (triangle->Flags.has(DEGENERATE_FLAG))
        Scene_Warning(0, "Degenerate triangle. Please remove.");
    return triangle;
}

int parse_poly_order()
{
    const int order = parse_integer();
    optional_comma();
    if (order < 2 || order > MAX_POLYNOMIAL_ORDER)
        Fatal_Error("Order of poly is out of range.");
    return order;
}

// Reads one coefficient without a comma before it and then the rest, until there are
// poly_term_count(order) of them. A surplus one fails at the closing '>'.
Owned<Poly> parse_poly_coefficients(int order)
{
    expect(Token_Id::Left_Angle);
    Tracked_Vector<double, "coefficients for POLY"> coefficients{Parse_Float()};
    while (std::ssize(coefficients) < poly_term_count(order))
        coefficients.push_back(next_float());
    expect(Token_Id::Right_Angle);
    return Create_Poly(order, coefficients);
}

using Outlines = Tracked_Vector<Vector, "temporary polygon points">;

/// Makes every outline end in exactly the point that it begins with.
void close_outlines(Outlines& points)
{
    // `start` is the first point of the outline being read. With the points A B C A D E F D, the
    // match at index 3 moves it to 4, and D is compared from index 5 on.
    std::size_t start = 0;
    bool closed = false;
    for (std::size_t i = 1; i < points.size(); ++i) {
        const auto [x, y, z] = component_abs(points[i] - points[start]);
        closed = std::max({x, y, z}) < CLOSING_TOLERANCE;
        if (closed) {
            points[i] = points[start];
            // Steps to the first point of the next outline. The loop's own increment then passes
            // over it, so it is not compared with itself.
            start = ++i;
        }
    }
    // `closed` tells of the last comparison, so this concerns the last outline: A B C becomes A B
    // C A.
    if (!closed) {
        Scene_Warning(0, "Polygon not closed. Closing it.");
        points.push_back(points[start]);
    }
}

} // namespace

Owned<Object> Parse_Box()
{
    return parse_object_statement([] {
        const Vector corner = Parse_Vector();
        return Create_Box(corner, next_vector());
    });
}

Owned<Object> Parse_Cone()
{
    return parse_object_statement([] {
        const Cone_End apex{Parse_Vector(), next_float()};
        const Cone_End base{next_vector(), next_float()};
        return with_optional_open(Create_Cone(apex, base));
    });
}

Owned<Object> Parse_Cylinder()
{
    return parse_object_statement([] {
        const Vector apex = Parse_Vector();
        const Vector base = next_vector();
        return with_optional_open(Create_Cylinder(apex, base, next_float()));
    });
}

Owned<Object> Parse_Disc()
{
    return parse_object_statement([] {
        const Vector center = Parse_Vector();
        const Vector normal = next_vector();
        const double radius = next_float();
        optional_comma();
        double hole_radius = 0;
        // The hole stays 0 without a number. Where several follow, the last one counts.
        while (starts_float(peek_token()))
            hole_radius = Parse_Float();
        return Create_Disc(center, normal, radius, hole_radius);
    });
}

Owned<Object> Parse_Plane()
{
    return parse_object_statement([] {
        const Vector normal = Parse_Vector();
        // Tested before normalising, which would divide by a length near zero.
        if (length(normal) < LEAST_NORMAL_LENGTH)
            Fatal_Error("Degenerate plane normal.");
        // The distance is not scaled along with the normal: <0, 2, 0>, 3 gives the normal <0, 1,
        // 0> and the distance 3.
        return Create_Plane(normalised(normal), next_float());
    });
}

Owned<Object> Parse_Poly(std::optional<int> order)
{
    // A given order must already lie between 2 and MAX_POLYNOMIAL_ORDER, since the range is
    // checked only in parse_poly_order.
    return parse_object_statement([&] { return parse_poly_coefficients(order ? *order : parse_poly_order()); });
}

Owned<Object> Parse_Polygon()
{
    return parse_object_statement([] {
        const int point_count = parse_integer();
        if (point_count < 3)
            Fatal_Error("Polygon needs at least three points.");
        Outlines points;
        // The count includes the points that close an outline; close_outlines may add one more.
        while (std::ssize(points) < point_count)
            points.push_back(next_vector());
        close_outlines(points);
        return Create_Polygon(points);
    });
}

Owned<Object> Parse_Quadric()
{
    return parse_object_statement([] {
        const Quadric_Terms terms{Parse_Vector(), next_vector(), next_vector(), next_float()};
        return Create_Quadric(terms);
    });
}

Owned<Object> Parse_Smooth_Triangle()
{
    return parse_object_statement([] {
        Vector_Triple vertices, normals;
        // Vertices and normals alternate: vertex 0, normal 0, vertex 1 and so on.
        for (std::size_t i = 0; i < vertices.size(); ++i) {
            vertices[i] = i == 0 ? Parse_Vector() : next_vector();
            normals[i] = next_vector();
        }
        return warn_if_degenerate(Create_Smooth_Triangle(vertices, normals));
    });
}

Owned<Object> Parse_Sphere()
{
    return parse_object_statement([] {
        const Vector center = Parse_Vector();
        return Create_Sphere(center, next_float());
    });
}

Owned<Object> Parse_Superellipsoid()
{
    return parse_object_statement([] {
        const auto [east_west, north_south] = Parse_UV_Vector();
        return Create_Superellipsoid(east_west, north_south);
    });
}

Owned<Object> Parse_Torus()
{
    return parse_object_statement([] {
        const double major_radius = Parse_Float();
        return Create_Torus(major_radius, next_float());
    });
}

Owned<Object> Parse_Triangle()
{
    return parse_object_statement([] {
        const Vector_Triple vertices{Parse_Vector(), next_vector(), next_vector()};
        return warn_if_degenerate(Create_Triangle(vertices));
    });
}

} // namespace halcyra
