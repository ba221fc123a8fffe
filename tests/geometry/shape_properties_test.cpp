// What must hold for every kind of shape, whatever its mathematics. A new kind needs one row in SHAPES.
#include "core/numbers.h"
#include "shapes/shape_scratch.h"
#include "support/hits.h"
#include "support/matchers.h"
#include "support/scene_text.h"

#include <random>

namespace halcyra {
namespace {

// The form decides which checks bind. For both kinds of solid, inside and outside must change at
// each hit. Sheets are let off this, and a smooth sheet gets wider limits where normals are
// compared.
enum Form {
    SOLID,            ///< its surface is the boundary of its inside
    UNORIENTED_SOLID, ///< a solid whose normals may point inwards
    SHEET,            ///< has no inside, or one that its surface does not enclose
    SMOOTH_SHEET,     ///< a sheet whose normals are not those of its geometry
};

struct Shape_Case {
    std::string name;
    std::string statement; ///< of a shape that fills a good part of the cube from −1.5 to 1.5
    Form form = SOLID;
    // The tests derive their distances from this: 1e-6 gives a probing step of 1e-5 and a sideways
    // offset of 1e-4.
    double tolerance = 1e-6; ///< how far a hit may be from the true surface
    double outliers = 0;     ///< the share of checks that may fail, for a solver that misses some grazing rays
    bool obeys_clip = true;
    bool counted = true; ///< its tests have a row in the statistics
};

// GoogleTest finds this overload by argument-dependent lookup when it prints a parameter; without
// it the row would appear as raw bytes.
void PrintTo(const Shape_Case& row, std::ostream* out)
{
    *out << row.name;
}

/// A patch statement with a wavy net of points, each of which ends in `weight`.
std::string wavy_patch(const std::string& opening, int count, int per_row, const std::string& weight = "",
                       const std::string& trims = "")
{
    // The net spans x and z from −1.5 to 1.5, with heights sin(k * k) that repeat in each run.
    // With 16 points and 4 per row, point 5 is at row 1, column 1, so x = z = −0.5. There must be
    // at least two columns and two rows, or the position becomes 0 / 0.
    std::string text = opening;
    for (int k = 0; k < count; ++k) {
        const int row = k / per_row, column = k % per_row;
        // If a weight is given, each third point from the first gets 1 instead: with ", 2" the
        // points 0 to 3 end in 1, 2, 2, 1. Equal weights would cancel out and make a rational
        // patch the same as a plain one.
        text += (testing::Message() << " <" << 3.0 * column / (per_row - 1) - 1.5 << ", " << std::sin(k * k) << ", "
                                    << 3.0 * row / (count / per_row - 1) - 1.5
                                    << (k % 3 || weight.empty() ? weight : ", 1") << '>')
                    .GetString();
    }
    return text + trims + " }";
}

// The name becomes the end of the test's name, so it must be unique and made of letters, digits
// and underscores. Fields are positional, so to set a late one a row has to spell out those before
// it.
const Shape_Case SHAPES[] = {
    {"sphere", "sphere { <0.2, -0.1, 0.3>, 1.1 }"},
    {"ellipsoid", "sphere { <0.2, 0, 0>, 1 scale <1.3, 0.6, 1> rotate 20 }"},
    {"plane", "plane { <1, 2, -1>, 0.3 }"},
    {"box", "box { <1, -0.8, 0.9>, <-0.7, 1.1, -1.2> }"},
    {"disc", "disc { <0.1, 0, 0.2>, <1, 2, 3>, 1.6, 0.4 }", SHEET},
    {"cylinder", "cylinder { <-1, -0.5, 0>, <1, 0.7, 0.3>, 0.8 }"},
    {"open_cylinder", "cylinder { -z, z, 0.9 open }", SHEET},
    {"cone", "cone { <0, -1, 0.2>, 1.3, <0.3, 1.2, 0>, 0 }"},
    {"truncated_cone", "cone { -x, 0.5, x, 1.2 }"},
    {"double_cone", "cone { -y, -1.3, y, 1 }"},
    {"triangle", "triangle { <-1.5, -1, 0>, <1.5, -1.2, 0.5>, <0, 1.5, -0.5> }", SHEET},
    {"smooth_triangle", "smooth_triangle { <-1.5, -1, 0>, <-1, 0, -1>, <0, 1.5, 0>, <0, 1, -1>, <1.5, -1, 0>, -z }",
     SMOOTH_SHEET},
    {"polygon", "polygon { 9, <-1.5, -1.5>, <1.5, -1.5>, <1.5, 1.5>, <-1.5, 1.5>, <-1.5, -1.5>, 0, x, y, 0 }", SHEET},
    {"quadric_ellipsoid", "quadric { <1, 2, 0.7>, 0, <0.3, -0.2, 0.1>, -1 }"},
    {"quadric_with_mixed_terms", "quadric { <1, -1, 0.5>, <0.3, 0.2, -0.4>, <0.1, 0.2, 0.3>, -0.5 }"},
    {"poly_2", "poly { 2, <100, 30, 0, 10, 200, -20, 0, 70, 5, -100> }", SOLID, 1e-5},
    {"cubic", "cubic { <100, 0, 0, 0, 0, 30, 0, 0, 0, -50, 0, 0, 40, 0, 0, -100, 0, 0, 20, 0> }", SOLID, 1e-5},
    {"quartic_sturm",
     "quartic { <100, 0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0, 100, 0,0,0,0,0,0,0,0,0, 100, 0, 0, 0, -150> sturm }",
     SOLID, 1e-5},
    {"poly_6",
     "poly { 6, <100 #declare I = 1; #while (I < 83) , (I = 56 | I = 77 ? 100 : 0) #declare I = I + 1; #end"
     ", -200> }",
     SOLID, 1e-5},
    {"torus", "torus { 1.1, 0.45 }"},
    {"torus_sturm", "torus { 1.1, 0.45 sturm }"},
    {"rounded_superellipsoid", "superellipsoid { <0.3, 0.6> }", SOLID, 1e-5},
    {"pinched_superellipsoid", "superellipsoid { <2.2, 1.5> scale 1.5 }", SOLID, 1e-5},
    {"linear_lathe", "lathe { 5, -y, <1.3, -1>, <0.5, 0>, <1, 1.2>, <0, 0.8> }"},
    {"quadratic_lathe", "lathe { quadratic_spline 5, <-1, -1>, <0, -1.2>, <1.2, -0.6>, <0.7, 0.5>, <0, 1.2> }"},
    {"cubic_lathe",
     "lathe { cubic_spline 7, <0.9, -1>, <1.4, 0>, <0.9, 1>, <0.4, 0>, <0.9, -1>, <1.4, 0>, <0.9, 1> sturm }"},
    {"bezier_lathe", "lathe { bezier_spline 8, y, <1, 1.5>, <2, 0.5>, <0.7, 0>, <0.7, 0>, <0.3, -0.2>, <2, -1>, -y }"},
    {"sor", "sor { 6, <0, -2>, <1.2, -1>, <0.5, -0.2>, <1.1, 0.5>, <0.6, 1.2>, <1, 2> }"},
    {"open_sor", "sor { 5, <1, -2>, <0, -1.3>, <1.2, 0>, <0.8, 1>, <1, 2> open sturm }", SHEET},
    {"linear_prism", "prism { -1, 1, 9, <-1.3, -1>, <-1, 1.2>, <1, 1>, <1.3, -1>, <-1.3, -1>, 0, x / 2, y / 2, 0 }",
     UNORIENTED_SOLID},
    {"quadratic_prism", "prism { quadratic_spline 1, -1, 6, -y, x, y, -x, -y, x scale 1.2 }", UNORIENTED_SOLID},
    {"conic_cubic_prism", "prism { conic_sweep cubic_spline -1.3, 1.4, 7, -y, x, y, -x, -y, x, y sturm }",
     UNORIENTED_SOLID},
    {"bezier_prism", "prism { bezier_spline -1, 1, 8, -x, <-2, 3>, <1, -1>, x, x, <2, -2>, <-1, -2>, -x }",
     UNORIENTED_SOLID},
    {"open_conic_prism", "prism { conic_sweep 0, 2, 4, x, y, <-0.7, -0.7>, x open translate -y }", SHEET},
    {"linear_sweep", "sphere_sweep { linear_sphere_sweep, 4, -1, 0.5, x, 0.8, y, 0.2, <-1, 1, 0>, 0.6 }", SOLID, 1e-6,
     0, true, false},
    {"catmull_rom_sweep",
     "sphere_sweep { catmull_rom_spline_sphere_sweep, 6, -2, 1, -1, 0.4, x, 0.7, y, 0.3, -x, 0.6, z, 0.2 }", SOLID,
     1e-6, 0, true, false},
    {"b_spline_sweep",
     "sphere_sweep { b_spline_sphere_sweep, 6, -2, 1, -1, 0.4, 2 * x, 0.9, 2 * y, 0.3, -x, 0.8, z, 0.2 }", SOLID, 1e-6,
     0, true, false},
    {"isosurface_by_intervals",
     "isosurface { function { x^2 + 2*y^2 + z^4 - 1 } sphere 0, 1.5 accuracy 1e-7 all_intersections }", SOLID, 1e-5},
    {"isosurface_by_roots", R"(isosurface { function { "torus" <1, 0.45> } box -1.5, 1.5 accuracy 1e-7 max_trace 4 })",
     SOLID, 1e-5},
    {"parametric", "parametric { function u, v, sin(u + v^2) / 2 <-1.4, -1>, <1.4, 1> (-1.5), 1.5 accuracy 1e-7 }",
     SHEET, 1e-5},
    {"blob",
     "blob { threshold 0.4 cylinder { -x, <1, 0.5, 0>, 0.9, 1 } sphere { -y, 1.2, 1 } component -0.8, 0.7, <0, 0.5, 0>"
     " sphere { 0, 0.6, strength 2 scale <3, 1, 1> rotate <0, 45, 45> } }",
     SOLID, 1e-4, 0.005},
    {"mesh",
     "mesh2 { vertex_vectors { 4, 1.4, <1.4, -1.4, -1.4>, <-1.4, 1.4, -1.4>, <-1.4, -1.4, 1.4> }"
     " face_indices { 4, <0, 2, 1>, <0, 1, 3>, <0, 3, 2>, <1, 2, 3> } }",
     SHEET},
    {"text", R"(text { ttf "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold" "ä5" 0.6, 0 scale 2.5 translate -1 })"},
    {"height_field",
     "height_field { pattern 20, 30 { hf_gray_16 bozo scale 0.4 color_map { [0 rgb 0] [1 rgb 1] } } "
     "translate -0.5 scale <3, 2, 3> }",
     SHEET},
    {"julia_fractal", "julia_fractal { <0, 0, 0, 0> max_iteration 8 precision 200 scale 1.3 }"},
    {"bicubic_0", wavy_patch("bicubic_patch { type 0 u_steps 3 v_steps 4", 16, 4), SMOOTH_SHEET, 1e-6, 0, false},
    {"bicubic_1", wavy_patch("bicubic_patch { type 1 u_steps 4 v_steps 3", 16, 4), SMOOTH_SHEET, 1e-6, 0, false},
    {"bicubic_2", wavy_patch("bicubic_patch { type 2 accuracy 1e-7", 16, 4), SHEET, 1e-6, 0, false},
    {"bicubic_3", wavy_patch("bicubic_patch { type 3 accuracy 1e-7", 16, 4, ", 2"), SHEET, 1e-6, 0, false},
    {"bezier_patch", wavy_patch("bezier_patch { 2, 4 accuracy 1e-7", 8, 2), SHEET, 1e-6, 0, false},
    {"trimmed_rational_patch",
     wavy_patch("bezier_patch { 4, 3 accuracy 1e-7 rational", 12, 4, ", 2",
                "trimmed_by { type 1 4 0.3, <1, 0.4>, <0.4, 1>, first }"),
     SHEET, 1e-6, 0, false},
    {"union", "union { sphere { -0.8 * x, 0.7 } box { <0.1, -1, -1>, 1 } }"},
    {"merge", "merge { sphere { -0.4 * x, 1 } cylinder { 0, 1.4 * x, 0.6 } torus { 1, 0.3 } }"},
    {"intersection", "intersection { quadric { <1, 0, 1>, 0, 0, -1 } plane { y, 1 } plane { -y, 0.8 } }"},
    {"difference", "difference { box { -1, 1 } sphere { 0, 1.25 } merge { sphere { 1, 0.6 } sphere { -1, 0.6 } } }"},
    {"inverted_union", "union { sphere { -0.4 * x, 1 } box { -0.5, 1.1 } inverse }"},
};

/// Rays from all around into the shape's cube; every fifth starts within it. They are the same in every run.
std::vector<Line> test_rays()
{
    // The standard fixes the numbers that mt19937 yields for a seed, but not the results of its
    // distributions, hence the scaling by hand into the range from −1 to 1.
    std::mt19937 generator(1);
    const auto coordinate = [&] { return static_cast<double>(generator()) / std::mt19937::max() * 2 - 1; };
    // Braces guarantee that the three numbers are drawn from left to right; function arguments
    // would leave the order to the compiler and could give other rays.
    const auto point = [&] { return Vector{coordinate(), coordinate(), coordinate()}; };

    std::vector<Line> rays;
    for (int i = 0; i < 400; ++i) {
        const Vector start = i % 5 == 0 ? point() : 5 * normalised(point());
        // The direction has unit length, so depths are distances. From a start 5 away from the
        // origin, the far corner of a shape's cube, at 1.5 * √3 ≈ 2.6, is at most 7.6 away and so
        // within REACH.
        rays.push_back({start, normalised(1.2 * point() - start)});
    }
    return rays;
}

/// Far out on an endless shape no tolerance would hold.
constexpr double REACH = 9;

std::vector<Intersection> near_hits(const Object& object, const Line& line, double reach = REACH)
{
    // Removing the far hits keeps the order of the rest, which matters because tests compare the
    // first hits of two lists.
    auto hits = hits_along(object, line);
    std::erase_if(hits, [&](const Intersection& hit) { return hit.Depth > reach; });
    return hits;
}

// Collects the results of many small checks on one shape and judges them together in TearDown,
// because a row may allow a share of failures. GoogleTest builds a new fixture for each test, so
// the shape, the count and the failures start afresh.
class Shape_Property : public testing::TestWithParam<Shape_Case> {
protected:
    /// As a CSG child, so that it reports all its hits.
    static Owned<Object> shape_with(const std::string& modifiers = "")
    {
        auto object = object_from_text("object { " + GetParam().statement + " " + modifiers + " }");
        object->Type.set(CHILD_OBJECT);
        return object;
    }

    static bool is_solid() { return GetParam().form == SOLID || GetParam().form == UNORIENTED_SOLID; }

    void check(bool holds, const char* property, const Line& ray)
    {
        ++checks;
        if (!holds)
            failures.push_back(
                (testing::Message() << property << " from " << ray.Initial << " along " << ray.Direction).GetString());
    }

    void check_in_bbox(const Object& object, const Intersection& hit, const Line& ray)
    {
        // A point on a face of the box may lie a little outside through the solver's error, so the
        // box grows by the same ten tolerances as step.
        const Vector margin = uniform_vector(10 * GetParam().tolerance);
        check(Extent{object.BBox.lower() - margin, object.BBox.upper() + margin}.contains(hit.IPoint), "in box", ray);
    }

    void TearDown() override
    {
        // Without a minimum, a shape that no ray meets would pass with no check at all.
        EXPECT_GE(checks, 40) << "too few rays meet the shape";
        // With outliers at 0 a single failure is too many; at 0.005, 2000 checks may contain 10.
        EXPECT_LE(failures.size(), GetParam().outliers * checks) << testing::PrintToString(failures);
    }

    const Owned<Object> shape = shape_with();
    const double step = 10 * GetParam().tolerance; ///< surely takes a hit off the surface

private:
    int checks = 0;
    std::vector<std::string> failures;
};

TEST_P(Shape_Property, HitsLieOnTheRayInTheBoxAndBetweenInsideAndOutside)
{
    for (const Line& ray : test_rays())
        for (const Intersection& hit : near_hits(*shape, ray)) {
            const Vector normal = normal_at(hit);
            check(hit.Depth > 0 && length(hit.IPoint - ray.at(hit.Depth)) < step, "on the ray", ray);
            check(std::abs(length(normal) - 1) < 1e-6, "unit normal", ray);
            check_in_bbox(*shape, hit, ray);
            if (is_solid()) {
                // Steps to both sides of the surface, of which exactly one must be inside. That
                // comparison does not depend on which way the normal points; the check after it
                // does, and lets unoriented solids and compound objects off.
                const bool below = Inside_Object(hit.IPoint - step * normal, *shape);
                check(below != Inside_Object(hit.IPoint + step * normal, *shape), "on the surface", ray);
                check(below || GetParam().form == UNORIENTED_SOLID || shape->Type.has(COMPOUND_OBJECT),
                      "outward normal", ray);
            }
        }
}

TEST_P(Shape_Property, NoPassageBetweenInsideAndOutsideIsWithoutAHit)
{
    constexpr double STRIDE = 0.2;
    for (const Line& ray : test_rays()) {
        const auto depths = depths_along(*shape, ray);
        // Cuts the ray into 45 stretches of 0.2, the first from 0.01 to 0.21. Just the two ends
        // are compared, so going in and out again within one stretch does not count as a passage.
        for (double from = 0.01; from < REACH; from += STRIDE) {
            // Widened by step at both ends, since a hit's depth is inexact: one that belongs at
            // 0.21 may be reported at 0.209999.
            const Closed_Range stretch{from - step, from + STRIDE + step};
            const bool has_hit = std::ranges::any_of(depths, [&](double depth) { return stretch.contains(depth); });
            const bool passes = Inside_Object(ray.at(from), *shape) != Inside_Object(ray.at(from + STRIDE), *shape);
            // Stretches with neither hit nor passage are not counted, so the minimum in TearDown
            // refers to those where something happens. For a sheet the check holds in any case.
            if (has_hit || passes)
                check(has_hit || !is_solid(), "hit at a passage", ray);
        }
    }
}

TEST_P(Shape_Property, TheNormalIsPerpendicularToTheWayToANeighbouringHit)
{
    // Two hits that are each off by the tolerance tilt the way between them by about 2 / 100,
    // which leaves room below the limit of 0.05.
    const double offset = std::max(1e-4, 100 * GetParam().tolerance);
    for (const Line& ray : test_rays())
        for (const Vector& aside : {cross(ray.Direction, {1, 0, 0}), cross(ray.Direction, {0, 1, 0})}) {
            const auto here = near_hits(*shape, ray);
            const auto there = near_hits(*shape, {ray.Initial + offset * normalised(aside), ray.Direction});
            if (here.empty() || there.empty())
                continue;

            // Unless an edge or a gap lies between the two.
            const Vector way = there[0].IPoint - here[0].IPoint, normal = normal_at(here[0]);
            // 0.999 lets the two normals differ by about 2.6 degrees, and the length limit drops
            // pairs far apart in depth, such as hits on two separate parts. The limit of 0.05
            // keeps the normal within about 3 degrees of the perpendicular.
            if (length(way) < 10 * offset && dot(normal, normal_at(there[0])) > 0.999)
                check(std::abs(dot(normal, normalised(way))) < (GetParam().form == SMOOTH_SHEET ? 0.8 : 0.05),
                      "perpendicular normal", ray);
        }
}

TEST_P(Shape_Property, AMovedShapeAnswersAMovedRayAlike)
{
    for (const char* moves :
         {"translate <1, -2, 3> rotate <20, 50, -70> scale 1.5", "scale -1 translate x",
          "translate y scale <2, -0.7, 1.2> rotate 30 translate z scale 0.9",
          "matrix <1, 0.3, 0, -0.2, 1, 0.1, 0.4, 0, 1.2, 5, 6, -7> translate 1 rotate 10 scale 2"}) {
        const auto moved = shape_with(moves);
        const Transform& motion = *moved->UV_Trans;
        const Transform earlier = shape->UV_Trans ? *shape->UV_Trans : Transform{};
        // The moved shape's UV_Trans holds the statement's own transform followed by the moves.
        // Swapping matrix and inverse undoes the first part, so that combining with motion leaves
        // the moves alone. The ellipsoid, for example, has a scale and a rotation of its own,
        // which must not be applied to the rays as well.
        Transform extra{earlier.inverse, earlier.matrix};
        Combine_Transforms(extra, motion);

        for (const Line& ray : test_rays()) {
            const Line moved_ray{transform_point(ray.Initial, extra), transform_direction(ray.Direction, extra)};
            check(Inside_Object(ray.Initial, *shape) == Inside_Object(moved_ray.Initial, *moved), "same inside", ray);

            const auto before = near_hits(*shape, ray);
            // Depths grow with the shape, so the limit does too: at scale 1.5 a hit at 8 moves to
            // 12, within 9 * 1.5 = 13.5.
            const auto after = near_hits(*moved, moved_ray, REACH * length(moved_ray.Direction));
            // The least depth of a shape does not scale with it.
            if (!before.empty() && before[0].Depth < 0.01)
                continue;
            check(before.empty() == after.empty(), "hit by the same rays", ray);
            if (before.empty() || after.empty())
                continue;

            const Vector normal = normalised(transform_normal(normal_at(before[0]), extra));
            check(length(after[0].IPoint - transform_point(before[0].IPoint, extra)) < step, "same point", ray);
            // The sign is ignored, so a normal that a mirroring move turns round still passes.
            check(std::abs(dot(normal, normal_at(after[0]))) > (GetParam().form == SMOOTH_SHEET ? 0.9 : 0.999),
                  "same normal", ray);
            check_in_bbox(*moved, after[0], ray);
        }
    }
}

TEST_P(Shape_Property, InversionSwapsInsideAndOutsideAndAClipKeepsTheHitsWithinIt)
{
    const auto inverted = shape_with("inverse");
    const auto clipped = shape_with("clipped_by { plane { x, 0.137 } }");
    for (const Line& ray : test_rays()) {
        const bool inside = Inside_Object(ray.Initial, *shape);
        if (is_solid())
            check(Inside_Object(ray.Initial, *inverted) != inside, "inverted inside", ray);
        check(Inside_Object(ray.Initial, *clipped) == (inside && ray.Initial.x < 0.137), "clipped inside", ray);

        auto depths = depths_along(*shape, ray);
        check(depths_along(*inverted, ray).size() == depths.size(), "inverted hits", ray);
        std::erase_if(depths, [&](double depth) { return GetParam().obeys_clip && ray.at(depth).x > 0.137; });
        // The depths are compared exactly: a clip may drop hits but must not change those it
        // keeps, not even in the last bit.
        check(depths_along(*clipped, ray) == depths, "clipped hits", ray);
    }
}

TEST_P(Shape_Property, ACopyIsIndependentAndNothingIsLeftAllocated)
{
    // What the frame keeps for the rays of all its objects is the frame's scratch, and goes with it.
    const auto rays = test_rays();
    // Both stores are emptied before each count of live allocations, since tracing rays fills them
    // again and their contents would look like a leak.
    destroy_istacks();
    shape_scratch.release();
    const std::size_t live_before = allocation_statistics().live;
    std::vector<std::vector<double>> expected;
    for (const Line& ray : rays)
        expected.push_back(depths_along(*shape, ray));
    destroy_istacks();
    shape_scratch.release();
    EXPECT_EQ(allocation_statistics().live, live_before);

    // A copy must leave nothing of its own.
    {
        // Working on a copy of the fixture's shape leaves that shape unchanged. If the second copy
        // shared data with its source, the scaling would shift its depths, or the release of the
        // source would leave it with freed memory.
        auto source = Copy_Object(*shape);
        const auto copy = Copy_Object(*source);
        Transform_Object(*source, Set_Scaling_Transform({2, 3, 4}));
        source = nullptr;
        for (std::size_t i = 0; i < rays.size(); ++i)
            check(depths_along(*copy, rays[i]) == expected[i], "same depths", rays[i]);
    }
    destroy_istacks();
    shape_scratch.release();
    EXPECT_EQ(allocation_statistics().live, live_before);
}

TEST_P(Shape_Property, CountsItsTestsAndHitsInTheRowOfItsKind)
{
    // Null for shapes without a row in the statistics. The table says which those are, and a
    // mismatch ends the test before the pointer is used.
    const Test_Counters* const counters = shape->Methods->Counters;
    ASSERT_EQ(counters != nullptr, GetParam().counted);
    clear_frame_statistics();
    for (const Line& ray : test_rays()) {
        const Statistics before = frame_statistics();
        const Test_Counts own = counters ? Test_Counts{*counters} : Test_Counts{};
        const bool met = !hits_along(*shape, ray).empty();
        if (!counters) {
            check(frame_statistics().tests == before.tests, "counted in no row", ray);
            continue;
        }
        const std::uint64_t tests = counters->tests - own.tests, hits = counters->hits - own.hits;
        // Hits need not equal the number of points met: a ray that meets the shape must add at
        // least one, and no ray may add more hits than tests.
        check(hits <= tests && (!met || hits > 0), "counted", ray);
    }
    EXPECT_TRUE(!counters || counters->hits > 0);
}

// The empty prefix and the row's name give test names such as
// Shape_Property.ACopyIsIndependentAndNothingIsLeftAllocated/torus.
INSTANTIATE_TEST_SUITE_P(, Shape_Property, testing::ValuesIn(SHAPES), [](const auto& row) { return row.param.name; });

} // namespace
} // namespace halcyra
