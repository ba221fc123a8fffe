// The rays, points and boxes for which a shape has a rule of its own.
#include "geometry/hit_search.h"
#include "render/frame.h"
#include "support/hits.h"
#include "support/matchers.h"
#include "support/scene_text.h"

#include <cstring>
#include <limits>
#include <set>

namespace halcyra {
namespace {

using testing::DoubleNear, testing::Pointwise;

// Unit vectors, so a depth along one of them is a plain distance.
const Vector RIGHT{1, 0, 0}, UP{0, 1, 0}, AHEAD{0, 0, 1};

// The rays graze a surface, start on it, run along it or pass through an edge, where a small
// change of the arithmetic adds or loses a hit. The sphere and the quadric ignore a ray that
// grazes them at x = 1, while the poly reports it once, at 5. A ray that starts on the sphere
// reports just the far side, at 2. In the union with a bounded member, the ray misses the bounding
// sphere at <9, 9, 9>, so that the hits at 4 and 6 are gone.
TEST(BasicShapes, SpecialRaysGetTheirDepths)
{
    const struct {
        const char* statement;
        // The direction need not have length 1.
        Line line;
        // Distances, nearest first. For the cone, whose radius equals z, the line x = t - 1, z = t
        // meets the side at t = 0.5, and the direction <1, 0, 1> makes that a distance of
        // sqrt(0.5). For the torus { 0.6, 1 } at x = 0.2, the centres of the tube's circle are 0.4
        // and 0.8 away, which gives heights of sqrt(0.84) and 0.6 on either side of depth 5.
        std::vector<double> depths;
    } cases[] = {
        {"sphere { 0, 1 }", {{1, 0, -5}, AHEAD}, {}},
        {"sphere { 0, 1 }", {{0, 0, -1}, AHEAD}, {2}},
        {"plane { 2 * y, 1 scale <1, 2, 1> translate 3 * y }", {{}, UP}, {5}},
        {"plane { y, 0 }", {{}, RIGHT}, {}},
        {"box { -1, 1 }", {{1, 0, -5}, AHEAD}, {4, 6}},
        {"box { <-1, -1, 0>, <1, 1, 0> }", {{0, 0, -5}, AHEAD}, {5, 5}},
        {"cylinder { 0, z, 1 open }", {{0, 0, -5}, AHEAD}, {}},
        {"cylinder { 0, z, 1 }", {{1, 0, -5}, AHEAD}, {5, 6}},
        {"cone { 0, 0, 2 * z, 2 open }", {{-1, 0, 0}, {1, 0, 1}}, {std::sqrt(0.5)}},
        {"triangle { 0, x, y }", {{0.5, 0, -5}, AHEAD}, {5}},
        {"polygon { 10, 0, 4*x, <4, 4>, 4*y, 0, <1, 1>, <3, 1>, <3, 3>, <1, 3>, <1, 1> }", {{2, 2, -5}, AHEAD}, {}},
        // The first outline closes only within rounding. An edge on to the second would fill all to its left.
        {"polygon { 8, 0, x, y, <1e-12, 0>, <5, 5>, <6, 5>, <5, 6>, <5, 5> }", {{1, 3, -5}, AHEAD}, {}},
        {"polygon { 5, 0, x, y, 0, <5, 5> }", {{1, 3, -5}, AHEAD}, {}},
        {"quadric { <1, 1, 1>, 0, 0, -1 }", {{1, 0, -5}, AHEAD}, {}},
        {"quadric { <1, 0, 1>, 0, -y, 0 }", {{2, 0, 0}, UP}, {4}},
        {"quadric { <1, 0, 1>, 0, -y, 0 rotate 90 * x }", {{2, 0, 0}, AHEAD}, {4}},
        {"poly { 2, <1, 0, 0, 0, 1, 0, 0, 1, 0, -1> }", {{1, 0, -5}, AHEAD}, {5}},
        {"cubic { <1, 0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0, -1, 0> }", {{2, 0, 0}, AHEAD}, {8}},
        {"torus { 1, 0.25 }", {{-5, 0, 0}, RIGHT}, {3.75, 4.25, 5.75, 6.25}},
        {"torus { 1, 0.25 }", {{-1e5, 0, 0}, RIGHT}, {99998.75, 99999.25, 100000.75, 100001.25}},
        {"torus { 0.6, 1 }", {{0.2, -5, 0}, UP}, {5 - std::sqrt(0.84), 4.4, 5.6, 5 + std::sqrt(0.84)}},
        {"superellipsoid { <1, 1> }", {{0, 0, -5}, AHEAD}, {4}},
        // A shallow chord between two planes of symmetry.
        {"union { superellipsoid { <1, 1> } sphere { 9, 1 } }",
         {0.999 * normalised({1, 2, 4}) - 5 * normalised({2, -1, 0}), {2, -1, 0}},
         {5 - std::sqrt(0.001999), 5 + std::sqrt(0.001999)}},
        {"union { sphere { 0, 1 } sphere { z, 1 } }", {{0, 0, -5}, AHEAD}, {4, 5, 6, 7}},
        {"union { sphere { 0, 1 } sphere { z, 1 } inverse inverse }", {{0, 0, -5}, {0, 0, 1}}, {4, 7}},
        {"union { sphere { 0, 1 bounded_by { sphere { 9, 1 } } } sphere { z, 1 } }", {{0, 0, -5}, AHEAD}, {5, 7}},
    };
    // Pointwise also compares the number of depths, so an empty list demands that nothing is hit.
    // The tolerance leaves room for the rounding of the torus seen from 1e5 away.
    for (const auto& [statement, line, depths] : cases)
        EXPECT_THAT(depths_along(*object_from_text(statement), line), Pointwise(DoubleNear(1e-5), depths)) << statement;
}

// These have a zero or negative radius, a zero exponent, corners on one line or in one point, an
// outline that leaves its plane, or corner normals that are zero or opposed. The parser must still
// accept them and give back an object.
TEST(BasicShapes, DegenerateOnesAreNeverHitAndKeepFiniteBoxes)
{
    // The statements lack their closing brace, because a transformation is added to each below.
    for (const std::string statement :
         {"sphere { 0, 0", "cylinder { 0, z, 0", "cone { 0, 0, z, -1", "torus { 1, 0", "superellipsoid { <0, 1>",
          "superellipsoid { <1, 0>", "triangle { 0, x, 2 * x", "smooth_triangle { -x, 0, x, z, y, z",
          "smooth_triangle { -x, -z, x, z, y, z", "polygon { 4, 0, x, 2 * x, 0", "polygon { 4, 0, 0, 0, 0",
          "polygon { 5, -x, x, y, z, -x"}) {
        // The transformation is there so that the box has to pass through it as well; a box that
        // was already infinite or not a number would show in the check that follows.
        const auto object = object_from_text(statement + " rotate 90 * z scale <1, 2, 3> }");
        EXPECT_TRUE(is_finite(object->BBox.upper())) << statement;
        // The targets are points of the untransformed shapes after the move. The point x turns to
        // y and is stretched to <0, 2, 0>, and <0.05, 0.1, 0>, within the smooth triangles'
        // outline, becomes <-0.1, 0.1, 0>.
        for (const Vector& target : {Vector{}, Vector{-0.1, 0.1, 0}, Vector{0, 2, 0}})
            EXPECT_THAT(depths_along(*object, {target - 5 * AHEAD, AHEAD}), testing::IsEmpty()) << statement;
    }
}

// Whether a surface belongs to the inside differs from shape to shape, and inverting does not
// simply swap the answer: the sphere says no both ways, the plane yes both ways, and the box
// changes its answer. CSG and clipping can depend on these answers, so the table pins them.
TEST(BasicShapes, EachHasItsOwnRuleForAPointOnItsSurface)
{
    // The numbers put the point <1, 0, 0> on each surface without rounding; for the torus, 0.75 +
    // 0.25 is exactly 1.
    const std::pair<const char*, bool> cases[] = {{"sphere { 0, 1 }", false},
                                                  {"sphere { 0, 1 inverse }", false},
                                                  {"plane { x, 1 }", true},
                                                  {"plane { x, 1 inverse }", true},
                                                  {"box { -1, 1 }", true},
                                                  {"box { -1, 1 inverse }", false},
                                                  {"cylinder { -z, z, 1 }", false},
                                                  {"cylinder { -z, z, 1 open }", true},
                                                  {"torus { 0.75, 0.25 }", true},
                                                  {"quadric { <1, 1, 1>, 0, 0, -1 inverse }", true},
                                                  {"superellipsoid { <1, 1> }", true}};
    for (const auto& [statement, inside] : cases)
        EXPECT_EQ(Inside_Object(RIGHT, *object_from_text(statement)), inside) << statement;
}

// At an edge two faces could give the normal. The first box ray reaches the edge x = -1, y = -1
// and expects the x face; the second reaches x = -1, z = -1 and expects the z face. Both times it
// is the axis along which the ray moves faster.
TEST(BasicShapes, NormalsAreSoundAtEdgesPolesAndVertices)
{
    // Corners and normals alternate, and the brace is left open for a transformation. At a corner
    // its own normal is due, and halfway between x and y the sum of theirs, <1, 1, -2>,
    // normalised.
    const std::string smooth = "smooth_triangle { 0, <-1, -1, -2>, y, <0, 1, -1>, x, <1, 0, -1> ";
    const struct {
        std::string statement;
        Line line;
        // Has length 1. Normals do not transform as points do: a scale of 2 along x halves the x
        // part, so <1, 0, -1> becomes <0.5, 0, -1> before it is normalised, and a translation
        // changes nothing.
        Vector normal;
    } cases[] = {
        {"box { -1, 1 }", {{-3, -2, 0}, {2, 1, 0}}, -RIGHT},
        {"box { -1, 1 }", {{-2, 0, -3}, {1, 0, 2}}, -AHEAD},
        {"superellipsoid { <0.5, 1> }", {{0, 0, -5}, AHEAD}, -AHEAD},
        {"superellipsoid { <3, 3> }", {{-5, 0, 0}, RIGHT}, -RIGHT},
        {smooth + "}", {{0, 0, -5}, AHEAD}, normalised({-1, -1, -2})},
        {smooth + "}", {{0.5, 0.5, -5}, AHEAD}, normalised({1, 1, -2})},
        {smooth + "matrix <1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 9> }", {{1, 0, -5}, AHEAD}, normalised({1, 0, -1})},
        {smooth + "scale <2, 1, 1> }", {{2, 0, -5}, AHEAD}, normalised({0.5, 0, -1})},
    };
    for (const auto& [statement, line, normal] : cases) {
        const auto object = object_from_text(statement);
        EXPECT_THAT(normal_at(hits_along(*object, line).at(0)), is_near(normal, 1e-6)) << statement;
    }
}

// The coordinates belong to the shape before its transformation. The scaled sphere is centred at y
// = 6 and reaches 2 up and down, so the hit at y = 7 lies at half the radius, 30 degrees up, and v
// is 1/2 + 30/180 = 2/3.
TEST(BasicShapes, UVCoordinatesMoveWithTheShape)
{
    const struct {
        const char* statement;
        Line line;
        // A box is unfolded around its front face, which covers 0 to 1 both ways. The left face
        // runs to negative u: z = 1 of 4 gives -0.25. The right face goes on from 1, to 1.25. On
        // the back u runs against x, so that x = 0.1 gives 3 - 0.1 = 2.9.
        Vector uv;
    } cases[] = {
        {"sphere { 0, 1 }", {5 * UP, -UP}, {0, 1}},
        {"sphere { 0, 1 }", {-5 * AHEAD, AHEAD}, {0.75, 0.5}},
        {"sphere { 0, 1 rotate 90 * y }", {-5 * AHEAD, AHEAD}, {0, 0.5}},
        {"sphere { 0, 1 translate 3 * y scale <1, 2, 1> }", {{-5, 7, 0}, RIGHT}, {0.5, 2.0 / 3}},
        {"box { 0, <1, 2, 4> }", {{-5, 1, 1}, RIGHT}, {-0.25, 0.5}},
        {"box { 0, <1, 2, 4> }", {{5, 1, 1}, -RIGHT}, {1.25, 0.5}},
        {"box { 0, <1, 2, 4> }", {{0.1, -5, 1}, UP}, {0.1, -0.25}},
        {"box { 0, <1, 2, 4> }", {{0.1, 5, 1}, -UP}, {0.1, 1.25}},
        {"box { 0, <1, 2, 4> }", {{0.1, 1, -5}, AHEAD}, {0.1, 0.5}},
        {"box { 0, <1, 2, 4> rotate 180 * y }", {{-0.1, 1, -9}, AHEAD}, {2.9, 0.5}},
    };
    for (const auto& [statement, line, uv] : cases) {
        const auto object = object_from_text(statement);
        const auto [u, v] = object->Methods->UVCoord(*object, hits_along(*object, line).at(0));
        // On a sphere u = 0 and u = 1 are the same seam, and rounding may land on either side, so
        // a value just below 1 or at 1 counts as 0. Larger values, which a box has, stay as they
        // are.
        EXPECT_THAT((Vector{u > 1 - 1e-9 && u <= 1 ? 0 : u, v}), is_near(uv)) << statement;
    }
}

// A box that is too large costs time, but one that is too small would lose hits. A member may
// therefore narrow the box only where it really bounds the inside. Inverted spheres, discs and
// quadrics with an unbounded inside leave it as it was.
TEST(BasicShapes, BoxesAreNarrowedOnlyByWhatHoldsItsInside)
{
    // The two answers for no narrowing: huge when nothing bounds the object, and the cube when
    // just the surrounding box { -9, 9 } does.
    const Extent huge = HUGE_BBOX.extent(), cube{uniform_vector(-9), uniform_vector(9)};
    const std::string in_cube = "intersection { box { -9, 9 } ";
    // The plane { y, 1 } is doubled and moved up by 3, so the top comes to 1 * 2 + 3 = 5. The
    // quadric <1, 4, 1> with -2x and -3 is (x - 1)^2 + 4y^2 + z^2 = 4, which gives x from -1 to 3,
    // y to 1 and z to 2. With <9, -1, 9> and -63, the clip lets y^2 reach 81, so 9x^2 is at most
    // 144 and x at most 4.
    const std::pair<std::string, Extent> cases[] = {
        {"sphere { x, 1 scale -2 }", {{-4, -2, -2}, {0, 2, 2}}},
        {"cone { 0, 1, z, 2 }", {{-2, -2, -1}, {2, 2, 1}}},
        {"union { sphere { 0, 1 } plane { y, 0 } }", huge},
        {"union { sphere { 0, 1 } sphere { 2e6 * x, 1 } }", huge},
        {in_cube + "plane { -x, 1 } plane { y, 1 matrix <1, 0, 0, 0, 2, 0, 0, 0, 1, 0, 3, 0> } }",
         {{-1, -9, -9}, {9, 5, 9}}},
        {in_cube + "sphere { 0, 1 inverse } }", cube},
        {in_cube + "disc { 0, y, 1 } }", cube},
        // The inverse of a clipped member does not hide what lies beyond its clip.
        {in_cube + "sphere { 9, 20 } inverse }", cube},
        {"union { intersection { box { -9, 9 clipped_by { plane { y, 0 } } } sphere { 9, 20 } } box { 0, 1 } inverse }",
         huge},
        {"union { box { -9, 9 clipped_by { plane { y, 0 } } } box { 0, 1 } inverse inverse }", cube},
        {in_cube + "merge { sphere { 0, 1 inverse } sphere { x, 1 } } }", cube},
        {in_cube + "quadric { <-1, -1, -1>, 0, 0, 1 rotate 30 } }", cube},
        {in_cube + "quadric { <9, -1, -1>, 0, 0, 0 } }", cube},
        {in_cube + "quadric { <81, -1, 81>, 0, 0, 0 translate 0.3 * y } }",
         {{-9.3 / 9, -9, -9.3 / 9}, {9.3 / 9, 9, 9.3 / 9}}},
        {"box { -9, 9 clipped_by { disc { 0, y, 1 } } }", cube},
        {"box { -9, 9 bounded_by { sphere { 0, 1 } } }", {uniform_vector(-1), uniform_vector(1)}},
        {"plane { y, 0 clipped_by { sphere { 0, 1 inverse } } translate x }", huge},
        {"plane { y, 0 clipped_by { box { -3, 3 } } scale 3 }", cube},
        {"quadric { <1, 4, 1>, 0, <-2, 0, 0>, -3 }", {{-1, -1, -2}, {3, 1, 2}}},
        {"quadric { <1, 1, 0>, 0, 0, -1 }", huge},
        {"quadric { <1, 1, 0>, 0, 0, -1 clipped_by { box { -9, 9 } } }", {{-1, -1, -9}, {1, 1, 9}}},
        {"quadric { <9, -1, 9>, 0, 0, -63 clipped_by { box { -9, 9 } } }", {{-4, -9, -4}, {4, 9, 4}}},
        {"quadric { <1, 1, 0>, 0, <-0.2, 0, 1>, -6.99 clipped_by { box { -9, 9 } } }", {{-3.9, -4, -9}, {4.1, 4, 9}}},
        {"quadric { <1, -1, 0>, 0, z, 0 clipped_by { box { -9, 9 } } }", cube},
        {"quadric { <-1, -1, 0>, 0, 0, 1 clipped_by { box { -9, 9 } } }", {{-1, -1, -9}, {1, 1, 9}}},
        {"quadric { <0, -1, -1>, 0, 0, 1 clipped_by { box { -9, 9 } } }", cube},
        {"intersection { box { -2, 2 } quadric { <1, 1, 0>, 0, 0, -1 clipped_by { box { -9, 9 } } } }",
         {{-1, -1, -9}, {1, 1, 9}}},
    };
    for (const auto& [statement, extent] : cases) {
        // The box is copied, since the object is gone at the end of this statement.
        const BBox box = object_from_text(statement)->BBox;
        EXPECT_THAT(box.lower(), is_near(extent.lower, 1e-5)) << statement;
        EXPECT_THAT(box.upper(), is_near(extent.upper, 1e-5)) << statement;
    }
}

/// What the frame has counted so far in the row of the statistics that has this name.
Test_Counts counted_in(std::string_view row)
{
    const auto rows = test_rows();
    const auto found = std::ranges::find(rows, row, &Test_Counters::name);
    EXPECT_NE(found, rows.end()) << row;
    // The check above does not end the function, so an unknown name has to give zero counts here
    // instead of an index past the end. The place of a row in test_rows() is also its index in the
    // statistics.
    return found == rows.end() ? Test_Counts{} : frame_statistics().tests[found - rows.begin()];
}

// A name used twice would make counted_in read the first of the two rows, and a place used twice
// would mix the counts of two shapes.
TEST(BasicShapes, EachRowOfTheirTestsHasANameAndAPlaceOfItsOwn)
{
    const auto rows = test_rows();
    std::set<std::string_view> names;
    for (std::size_t i = 0; i < rows.size(); ++i)
        EXPECT_TRUE(names.insert(rows[i]->name).second) << rows[i]->name;
    // Strictly rising places are both in order and all different.
    for (std::size_t i = 1; i < rows.size(); ++i)
        EXPECT_LT(rows[i - 1]->place, rows[i]->place) << rows[i - 1]->name << " and " << rows[i]->name;
}

TEST(BasicShapes, EachCountsItsOwnTestsAndHits)
{
    using enum Counter;
    // The ray ahead meets the shape and the ray up misses it, which makes two tests and one hit.
    // Starting at y = 0.25 keeps the first ray off the triangle's edge and inside the torus's
    // tube. The counters are cleared after parsing, so that the rays alone are counted, and the
    // counts are fetched by a callable because they must be read after the rays.
    const auto counts_of_two_rays = [](const std::string& statement, const auto& counts) {
        const auto object = object_from_text(statement);
        clear_frame_statistics();
        for (const Vector& direction : {AHEAD, UP})
            Closest_Intersection(*object, Ray({0, 0.25, -5}, direction));
        return counts();
    };
    const std::string pair = " { sphere { 0, 1 } sphere { z, 1 } }";
    // A hit is counted once for a ray, however many surfaces it crosses. A difference is counted
    // in the row of intersections, and a torus has a second row for its bound.
    const std::pair<std::string, std::string_view> shape_cases[] = {
        {"sphere { 0, 1 scale <1, 2, 3> }", "Sphere"},
        {"plane { z, 0 }", "Plane"},
        {"box { -1, 1 }", "Box"},
        {"cylinder { 0, z, 1 }", "Cone/Cylinder"},
        {"triangle { -x, x, y }", "Triangle"},
        {"polygon { 4, -x, x, y, -x }", "Polygon"},
        {"poly { 2, <1, 0, 0, 0, 1, 0, 0, 1, 0, -1> }", "Quartic/Poly"},
        {"quadric { 1, 0, 0, -1 }", "Quadric"},
        {"superellipsoid { <1, 1> }", "Superellipsoid"},
        {"torus { 1, 0.5 }", "Torus"},
        {"torus { 1, 0.5 }", "Torus Bound"},
        {"union" + pair, "CSG Union"},
        {"merge" + pair, "CSG Merge"},
        {"intersection" + pair, "CSG Intersection"},
        {"difference" + pair, "CSG Intersection"},
    };
    for (const auto& [statement, row] : shape_cases) {
        const Test_Counts counts = counts_of_two_rays(statement, [row] { return counted_in(row); });
        EXPECT_EQ(counts.tests, 2U) << statement;
        EXPECT_EQ(counts.hits, 1U) << statement;
    }
    // The bound is counted per ray: the ray up misses the sphere of radius 2. The clip is counted
    // per point: the ray ahead crosses the box at z = -1, which the plane keeps, and at z = 1,
    // which it drops, while the ray up does not reach the box.
    const std::tuple<std::string, Counter, Counter> object_cases[] = {
        {"box { -1, 1 bounded_by { sphere { 0, 2 } } }", Bounding_Object_Tests, Bounding_Object_Hits},
        {"box { -1, 1 clipped_by { plane { z, 0 } } }", Clipping_Object_Tests, Clipping_Object_Hits},
    };
    for (const auto& [statement, tests, hits] : object_cases) {
        const Statistics statistics = counts_of_two_rays(statement, [] { return frame_statistics(); });
        EXPECT_EQ(statistics[tests], 2U) << statement;
        EXPECT_EQ(statistics[hits], 1U) << statement;
    }
}

// The order in which hits are pushed decides which survive a full stack, so a change of that order
// can change a picture.
TEST(Istack, KeepsOneHitFewerThanMaxIntersectionsAndAsksTheLastChildFirst)
{
    const auto object = object_from_text("union { sphere { 0, 1 } sphere { 3 * z, 1 } }");
    const Ray ray(-5 * AHEAD, AHEAD);
    // The setting is shared with other tests, so it is put back at the end. EXPECT is used here
    // because a failed ASSERT would return before that.
    const int saved = std::exchange(frame.settings.max_intersections, 3);
    clear_frame_statistics();
    // The sphere at the origin would give 4 and 6, and the one at 3 * z gives 7 and 9. There is
    // room for two, and the last child fills it, so the nearer hits are the ones that overflow.
    EXPECT_EQ(depths_along(*object, ray), (std::vector{7.0, 9.0}));
    EXPECT_EQ(frame_statistics()[Counter::Istack_Overflows], 2U);
    // A sphere whose hits found no room still counts as hit.
    EXPECT_EQ(counted_in("Sphere").hits, 2U);
    EXPECT_EQ(counted_in("CSG Union").hits, 1U);

    // A quadric reports first where the ray leaves its inside.
    frame.settings.max_intersections = 2;
    // The ray leaves the unit sphere at 6. With the signs turned round, the inside is what lies
    // around the sphere, and the ray leaves that at 4.
    EXPECT_EQ(depths_along(*object_from_text("quadric { 1, 0, 0, -1 }"), ray), std::vector{6.0});
    EXPECT_EQ(depths_along(*object_from_text("quadric { -1, 0, 0, 1 }"), ray), std::vector{4.0});

    frame.settings.max_intersections = 0;
    // With no room for a hit, the object counts as missed.
    EXPECT_FALSE(Closest_Intersection(*object, ray));
    frame.settings.max_intersections = saved;
}

// Lets every finite depth past, so a caller can leave the floor out.
constexpr double NO_FLOOR = -std::numeric_limits<double>::infinity();

/// What an object reports on a stack, and what a search picks from that stack: the nearest hit before the limit and
/// past the floor, of equal depths the last pushed.
struct Stack_Answer {
    // What All_Intersections returned. It can be true while nearest is empty, when no hit that was
    // kept lies in the range.
    bool reported = false;
    std::optional<Intersection> nearest;
};

// The plain reference that the tests below compare the searches with. It collects all that the
// stack can hold and then chooses, while a search may choose as it goes.
Stack_Answer nearest_on_stack(const Object& object, const Ray& ray, double limit, double floor = NO_FLOOR)
{
    const auto stack = open_istack();
    Stack_Answer answer{object.Methods->All_Intersections(object, ray, *stack), std::nullopt};
    if (!answer.reported)
        return answer;
    // With <= a later hit replaces an earlier one of equal depth. The flat box has both of its
    // hits at 5, and the second one counts. The chosen hit is copied, because the stack is given
    // up on return.
    for (const Intersection& hit : stack->Entries)
        if (Open_Range{floor, limit}.contains(hit.Depth) && (!answer.nearest || hit.Depth <= answer.nearest->Depth))
            answer.nearest = hit;
    return answer;
}

// Shared by the tests of both kinds of search. Beside plain shapes there are transformed, inverted
// and clipped ones, a box without thickness whose two depths are equal, and a union whose members
// overlap.
const std::string SEARCHED_STATEMENTS[] = {
    "sphere { 0, 1 }",
    "sphere { 0, 1 scale <1, 2, 3> }",
    "sphere { 0, 1 inverse }",
    "sphere { 0, 1 clipped_by { plane { z, 0 } } }",
    "plane { z, 0 }",
    "plane { y, 0.25 rotate 30 * x }",
    "plane { z, 0 clipped_by { sphere { 0, 0.5 } } }",
    "box { <-1, -1, 0>, <1, 1, 0> }",
    "box { -1, 1 rotate 30 * y clipped_by { plane { y, 0.1 } } }",
    "cone { -z, 1, z, 0.25 }",
    "cylinder { -z, z, 0.5 open }",
    "torus { 1, 0.25 rotate 90 * x }",
    "union { sphere { 0, 1 } sphere { 0.5 * z, 1 } }",
};

/// Values of `max_intersections`: a stack of 1 or less keeps no hit.
constexpr int ROOMS[] = {64, 2, 1, 0, std::numeric_limits<int>::min()};

// In turn they pass near the axis, start inside the unit sphere, miss, graze at x = 1 and come
// from behind. Directions are normalised before use.
const Line SEARCHED_LINES[] = {
    {{0, 0.25, -5}, AHEAD}, {{0, 0, 0.5}, AHEAD}, {{0, 0.25, -5}, UP}, {{1, 0, -5}, AHEAD}, {{0, 0, 5}, -AHEAD},
};

TEST(HitSearch, PicksTheHitThatTheStackOfAllHitsWould)
{
    // The sphere is met at about 4.03 and left at about 5.97 by the first line, so 4.5 parts its
    // two hits. From z = 0.5 the sphere's surface is 0.5 away, which 0.25 shuts out.
    const double limits[] = {std::numeric_limits<double>::infinity(), 4.5, 0.25};
    const int saved = frame.settings.max_intersections;
    for (const std::string& statement : SEARCHED_STATEMENTS) {
        const auto object = object_from_text(statement);
        for (const Line& line : SEARCHED_LINES)
            for (const double limit : limits)
                for (const int room : ROOMS) {
                    frame.settings.max_intersections = room;
                    const Ray ray(line.Initial, normalised(line.Direction));
                    // Both ways start from cleared counts, with the same room and ray, so that the
                    // statistics can be compared as well as the hit.
                    clear_frame_statistics();
                    const auto expected = nearest_on_stack(*object, ray, limit).nearest;
                    const Statistics expected_counts = frame_statistics();

                    clear_frame_statistics();
                    Hit_Search search(ray, limit);
                    search.test(*object);
                    const Statistics counts = frame_statistics();

                    const auto where = testing::Message() << statement << " from " << line.Initial << " along "
                                                          << line.Direction << " before " << limit << ", room " << room;
                    // A search must count what the stack would have counted, even for hits that it
                    // does not keep.
                    EXPECT_EQ(counts.counters, expected_counts.counters) << where;
                    EXPECT_EQ(counts.tests, expected_counts.tests) << where;
                    // ASSERT, because the hit is dereferenced below.
                    ASSERT_EQ(search.hit != nullptr, expected.has_value()) << where;
                    if (!expected)
                        continue;
                    // Comparing bytes covers each field of the hit, including any added later.
                    EXPECT_EQ(std::memcmp(search.hit, &*expected, sizeof(Intersection)), 0) << where;
                    // The limit has shrunk to the depth of the hit, so that an object tested next
                    // has to be nearer.
                    EXPECT_EQ(search.limit, expected->Depth) << where;
                    EXPECT_EQ(search.object, object.get()) << where;
                }
    }
    frame.settings.max_intersections = saved;
}

/// A search over several objects keeps the nearest hit of all of them, wherever it was found: one kind's best hit is
/// not lost when a later kind is tested, whether that reports one by one or on a stack.
TEST(HitSearch, KeepsTheNearestHitOfSeveralObjectsOfEitherReport)
{
    // From <1, 0, -5> ahead, the first sequence meets its objects at 4.75, about 7.88 and 6.75, so
    // the first hit has to survive two later tests. In the last sequence they come at 7.75, 6 and
    // 4.75, and each replaces the one before.
    const char* const sequences[][3] = {
        {"torus { 1, 0.25 rotate 90 * x }", "sphere { 4 * z, 1.5 }", "torus { 1, 0.25 rotate 90 * x translate 2 * z }"},
        {"sphere { 0, 1.5 }", "torus { 1, 0.25 rotate 90 * x translate 2 * z }", "plane { z, 3 }"},
        {"union { sphere { 0, 1.5 } sphere { z, 1.5 } }", "union { sphere { 3 * z, 1.5 } }", "sphere { 5 * z, 1.5 }"},
        {"torus { 1, 0.25 rotate 90 * x translate 3 * z }", "box { <-2, -2, 1>, <2, 2, 2> }",
         "torus { 1, 0.25 rotate 90 * x }"},
    };
    for (const auto& sequence : sequences) {
        // Keeps the objects alive for all lines, since both owner and search.object point to them.
        std::vector<Owned<Object>> objects;
        for (const char* statement : sequence)
            objects.push_back(object_from_text(statement));
        for (const Line& line : SEARCHED_LINES) {
            const Ray ray(line.Initial, normalised(line.Direction));
            std::optional<Intersection> expected;
            const Object* owner = nullptr;
            // Each object is asked for hits nearer than the best so far. Of equal depths in
            // different objects the first object therefore wins, while within one object the last
            // pushed does.
            for (const auto& object : objects)
                if (const auto nearest = nearest_on_stack(*object, ray, expected ? expected->Depth : BOUND_HUGE);
                    nearest.nearest && (!expected || nearest.nearest->Depth < expected->Depth)) {
                    expected = nearest.nearest;
                    owner = object.get();
                }

            Hit_Search search(ray);
            for (const auto& object : objects)
                search.test(*object);
            const auto where = testing::Message()
                << sequence[0] << " from " << line.Initial << " along " << line.Direction;
            ASSERT_EQ(search.hit != nullptr, expected.has_value()) << where;
            if (!expected)
                continue;
            EXPECT_EQ(std::memcmp(search.hit, &*expected, sizeof(Intersection)), 0) << where;
            // The bytes of two hits might agree, so the owner is compared as well.
            EXPECT_EQ(search.object, owner) << where;
        }
    }
}

/// Whether any hit lies in a range, as the stack of all hits would tell: the shape is tested and counted alike, and it
/// reports the same whether a hit lies in the range or none.
TEST(HitBetween, FindsAHitInTheRangeExactlyWhenTheStackOfAllHitsHoldsOne)
{
    // The range from 4.5 to 4.5 is empty, and one floor is negative. From <0, 0, 5> backwards the
    // unit sphere is left at exactly 6, which ends one range and begins another; as both ends are
    // open, neither holds it.
    const std::pair<double, double> ranges[] = {
        {1e-3, std::numeric_limits<double>::infinity()},
        {1e-3, 4.5},
        {4.5, std::numeric_limits<double>::infinity()},
        {4.5, 4.5},
        {-1, 0.25},
        {5, 6},
        {6, 6.5},
    };
    const int saved = frame.settings.max_intersections;
    for (const std::string& statement : SEARCHED_STATEMENTS) {
        const auto object = object_from_text(statement);
        for (const Line& line : SEARCHED_LINES)
            for (const auto& [floor, limit] : ranges)
                for (const int room : ROOMS) {
                    frame.settings.max_intersections = room;
                    const Ray ray(line.Initial, normalised(line.Direction));
                    clear_frame_statistics();
                    // The reference gets the floor as well, so that it picks from the same range
                    // that is given to Hit_Between below.
                    const Stack_Answer expected = nearest_on_stack(*object, ray, limit, floor);
                    const Statistics expected_counts = frame_statistics();

                    clear_frame_statistics();
                    Hit_Between between({floor, limit});
                    // Called through the method table, so that the shape's own return value can be
                    // compared too.
                    const bool reported = object->Methods->Hits_Between(*object, ray, between);
                    const Statistics counts = frame_statistics();

                    const auto where = testing::Message()
                        << statement << " from " << line.Initial << " along " << line.Direction << " past " << floor
                        << " before " << limit << ", room " << room;
                    EXPECT_EQ(counts.counters, expected_counts.counters) << where;
                    EXPECT_EQ(counts.tests, expected_counts.tests) << where;
                    EXPECT_EQ(reported, expected.reported) << where;
                    // With room for one hit the answer depends on which hit the shape pushes
                    // first, so a shape may not just look for any surface in the range.
                    EXPECT_EQ(between.any(), expected.nearest.has_value()) << where;
                }
    }
    // Later tests read the same setting.
    frame.settings.max_intersections = saved;
}

} // namespace
} // namespace halcyra
