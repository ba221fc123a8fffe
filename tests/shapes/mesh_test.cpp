/*
 * Checks triangle meshes against pictures of equal shapes, against hits worked out by hand and
 * against the parser's messages. Scenes are joined from pieces of text, so a piece that leaves its
 * statement open relies on a later one to close it. The random meshes bypass the parser: triangles
 * go straight into the mesh's data, and then the flag, the box and the tree follow in that order.
 * The plain list of triangles is the reference for the tree, so both are built from the same
 * random numbers.
 */
#include "shapes/mesh.h"

#include "support/matchers.h"
#include "support/scene_text.h"

#include <random>

namespace halcyra {
namespace {

const std::string VIEW = "camera { location <3, 4, -5> look_at 0 angle 45 } light_source { <5, 9, -3> rgb 1 }"
                         "default { pigment { rgb 1 } }";

/// The box from -1 to 1, with one more face that has no area. The statement is left open.
const std::string CUBE = R"(mesh2 {
    vertex_vectors { 8, <-1,-1,-1>, <1,-1,-1>, <1,1,-1>, <-1,1,-1>, <-1,-1,1>, <1,-1,1>, <1,1,1>, <-1,1,1> }
    face_indices { 13, <0,1,2>, <0,2,3>, <4,6,5>, <4,7,6>, <0,4,5>, <0,5,1>, <3,2,6>, <3,6,7>, <0,3,7>, <0,7,4>,
                   <1,5,6>, <1,6,2>, <1,1,2> }
    inside_vector <0.3, 1, 0.2> )";

TEST(Mesh, LooksLikeTheBoxThatItDescribesAloneAndInCsg)
{
    for (const std::string hierarchy : {"on", "off"})
        for (const auto& [before, after] :
             {std::pair{"", ""}, {"intersection {", "plane { y, 0.4 } sphere { 0, 1.2 inverse } }"}}) {
            // The ending closes the mesh or box and then, in the second case, adds the other
            // operands and closes the intersection. Turning before the uneven scaling leaves the
            // box skewed, so its normals must be transformed and not just turned along.
            const std::string ending = std::string("rotate 20 scale <1, 0.7, 1.1> }") + after;
            EXPECT_LT(differing_share(render(VIEW + before + CUBE + "hierarchy " + hierarchy + ' ' + ending),
                                      render(VIEW + before + "box { -1, 1 " + ending), 1),
                      0.003)
                << hierarchy << ' ' << before;
        }
}

TEST(Mesh, NormalsAndUvsStayWithTheirCornersInEitherWinding)
{
    // All four describe the corners 0, x, y with the normals -z, x - z, y - z. From the second on,
    // x comes before 0, which reverses the winding. In the last, face <1, 0, 2> takes normals 2,
    // 3, 1 of a list in another order: x - z, -z, y - z.
    const std::string statements[] = {
        "mesh { smooth_triangle { 0, -z, x, x - z, y, y - z uv_vectors <5, 5>, <7, 5>, <5, 9> } }",
        "mesh { smooth_triangle { x, x - z, 0, -z, y, y - z uv_vectors <7, 5>, <5, 5>, <5, 9> } }",
        "mesh2 { vertex_vectors { 3, 0, x, y } normal_vectors { 3, -z, x - z, y - z }"
        "  uv_vectors { 3, <5, 5>, <7, 5>, <5, 9> } face_indices { 1, <1, 0, 2> } }",
        "mesh2 { vertex_vectors { 3, 0, x, y } normal_vectors { 4, 0, y - z, x - z, -z }"
        "  uv_vectors { 3, <5, 9>, <7, 5>, <5, 5> } face_indices { 1, <1, 0, 2> }"
        "  uv_indices { 1, <1, 2, 0> } normal_indices { 1, <2, 3, 1> } }",
    };
    // The ray meets the triangle at <0.5, 0.25, 0>, where the corners 0, x and y weigh 0.25, 0.5
    // and 0.25. Corner normals get length 1 before they are blended. The same weights give u =
    // 0.25 * 5 + 0.5 * 7 + 0.25 * 5 = 6.
    const Vector normal =
        normalised(0.25 * Vector{0, 0, -1} + 0.5 * normalised({1, 0, -1}) + 0.25 * normalised({0, 1, -1}));
    for (const std::string& statement : statements) {
        const auto mesh = object_from_text(statement);
        const auto hit = Closest_Intersection(*mesh, Ray({0.5, 0.25, -1}, {0, 0, 1}));
        ASSERT_TRUE(hit) << statement;
        const UV_Vect uv = mesh->Methods->UVCoord(*mesh, *hit);
        EXPECT_THAT((Vector{uv.u, uv.v}), is_near({6, 6, 0})) << statement;
        EXPECT_THAT(mesh->Methods->Normal(*mesh, *hit), is_near(normal, 1e-6)) << statement;
    }
}

/// A wavy sheet of triangles that share their edges, and loose triangles across it, some of them copies.
Owned<Mesh> random_mesh(std::mt19937& generator, bool hierarchy)
{
    // Gives steps of scale / 2048 from -scale to just below scale. The standard fixes the output
    // of std::mt19937 but not that of its distributions, so a plain remainder yields the same
    // meshes with every library.
    const auto number = [&](double scale) { return scale * (static_cast<double>(generator() % 4096) / 2048 - 1); };
    Owned<Mesh> mesh = Create_Mesh();
    Mesh_Data& data = *mesh->Data;
    // A degenerate triangle is turned away before its vertices are stored, so it leaves nothing
    // behind. The others get three vertices of their own, numbered from the length that the list
    // had before.
    const auto add = [&](const Vector_Triple& points) {
        if (Mesh_Degenerate(points))
            return;
        const auto first = static_cast<std::uint32_t>(data.Vertices.size());
        for (const Vector& point : points)
            data.Vertices.push_back(narrowed(point));
        Compute_Mesh_Triangle(data, points, {first, first + 1, first + 2}, {});
    };
    constexpr int SIDE = 12;
    const auto sheet = [&](int i, int j) { return Vector{i / 4.0 - 1.5, number(0.1), j / 4.0 - 1.5}; };
    for (int i = 0; i < SIDE; ++i)
        for (int j = 0; j < SIDE; ++j) {
            const Vector a = sheet(i, j), b = sheet(i + 1, j), c = sheet(i, j + 1);
            add({a, b, c});
            add({b, sheet(i + 1, j + 1), c});
        }
    for (int i = 0; i < 300; ++i) {
        const Vector corner{number(2), number(2), number(2)};
        const Vector_Triple points{corner, corner + Vector{number(0.5), number(0.5), number(0.5)},
                                   corner + Vector{number(0.5), number(0.5), number(0.5)}};
        // Every tenth triangle goes in twice, so a ray through it has two crossings at one depth.
        for (int copy = i % 10 == 0 ? 2 : 1; copy > 0; --copy)
            add(points);
    }
    // The flag must be set before the tree is built: the test below expects a mesh without it to
    // end up with an empty tree.
    mesh->Flags.set(HIERARCHY_FLAG, hierarchy);
    Compute_Mesh_BBox(*mesh);
    Build_Mesh_BBox_Tree(*mesh);
    return mesh;
}

TEST(Mesh, ItsTreeFindsWhatATestOfEveryTriangleFinds)
{
    std::mt19937 generator(7);
    const auto number = [&](double scale) { return scale * (static_cast<double>(generator() % 4096) / 2048 - 1); };
    for (int scene = 0; scene < 4; ++scene) {
        // Putting the generator back makes the second mesh draw the numbers of the first. Both
        // builds use up equally many, so the rays and the next scene continue from a fresh state.
        const std::mt19937 start = generator;
        const Owned<Mesh> tree = random_mesh(generator, true);
        generator = start;
        const Owned<Mesh> list = random_mesh(generator, false);
        ASSERT_FALSE(tree->Data->Tree.empty());
        ASSERT_TRUE(list->Data->Tree.empty());
        for (int i = 0; i < 400; ++i) {
            const Vector from{number(4), number(4), number(4)}, to{number(1), number(1), number(1)};
            const Ray ray(from, normalised(to - from));
            const auto near_tree = Closest_Intersection(*tree, ray), near_list = Closest_Intersection(*list, ray);
            ASSERT_EQ(near_tree.has_value(), near_list.has_value()) << scene << ' ' << i;
            if (near_tree) {
                EXPECT_EQ(near_tree->Depth, near_list->Depth) << scene << ' ' << i;
            }
            EXPECT_EQ(Inside_Object(to, *tree), Inside_Object(to, *list)) << scene << ' ' << i;

            // As part of a CSG object a mesh reports every crossing.
            std::vector<double> depths[2];
            for (const auto& [mesh, found] : {std::pair{tree.get(), &depths[0]}, {list.get(), &depths[1]}}) {
                mesh->Type.set(CHILD_OBJECT);
                const auto hits = open_istack();
                mesh->Methods->All_Intersections(*mesh, ray, *hits);
                // Set back at once, because Closest_Intersection must see a mesh that stands alone
                // when the next ray comes.
                mesh->Type.set(CHILD_OBJECT, false);
                for (const Intersection& hit : hits->Entries)
                    found->push_back(hit.Depth);
                // The tree may meet the triangles in another order than the list does. Sorting
                // removes that difference but keeps repeated depths, so a crossing that is lost or
                // doubled still shows.
                std::ranges::sort(*found);
            }
            EXPECT_EQ(depths[0], depths[1]) << scene << ' ' << i;
        }
    }
}

TEST(Mesh, EqualVerticesAreStoredOnceAndCopiesShareThem)
{
    // The vertices kept are 0, x, y and z, as -0.0 * x counts as 0. The third triangle has its
    // corners on one line and the fourth has a zero normal; both are dropped, along with the 2 * x
    // and -z that only they use.
    const auto object = object_from_text("mesh { triangle { 0, x, y } triangle { x, -0.0 * x, z }"
                                         "  triangle { 0, x, 2 * x } smooth_triangle { 0, 0, x, y, -z, y } }");
    const auto copy = Copy_Object(*object);
    const Shared<Mesh_Data>& data = static_cast<const Mesh&>(*copy).Data;
    EXPECT_EQ(data, static_cast<const Mesh&>(*object).Data);
    EXPECT_EQ(data->Triangles.size(), 2U);
    EXPECT_EQ(data->Vertices.size(), 4U);
}

TEST(Mesh, ATriangleTooSmallForSinglePrecisionIsNoPlane)
{
    // Floats near 1 are about 1e-7 apart, so these corners become one point when stored. The ray
    // passes four units beside it, and a triangle whose edges have shrunk to nothing must not seem
    // to reach that far.
    const auto mesh = object_from_text("mesh { triangle { 1, 1 + 1e-9 * x, 1 + 1e-9 * y } hierarchy off }");
    EXPECT_FALSE(Closest_Intersection(*mesh, Ray({5, 5, 0}, {0, 0, 1})));
}

TEST(Mesh, TriangleTexturesAreFinishedAndMoveWithTheirOwnCopy)
{
    const std::string scene = VIEW
        + "plane { y, -1 } #declare Wood = texture { pigment { wood } }"
          "#declare Glass = texture { pigment { rgbf <1, 0.5, 0.5, 0.8> } }";
    const std::string triangles = "triangle { 0, 2 * x, 2 * y texture { Wood } }"
                                  "triangle { 0, 2 * z, -2 * x texture { Glass } } triangle { 0, 2 * y, -2 * z }";
    const Picture expected = render(scene + "union {" + triangles + "translate 0.3 }");
    for (const std::string& mesh : {"mesh {" + triangles + '}',
                                    std::string("mesh2 { vertex_vectors { 6, 0, 2 * x, 2 * y, 2 * z, -2 * x, -2 * z }"
                                                "  texture_list { 2, texture { Glass }, texture { Wood } }"
                                                "  face_indices { 3, <0, 1, 2>, 1, <0, 3, 4>, 0, <0, 2, 5> } }")}) {
        // Other scales its copy of M before the second copy is placed. If the copies shared their
        // textures, that scaling would shrink the wood grain seen in the picture.
        const Picture picture = render(scene + "#declare M =" + mesh
                                       + "#declare Other = object { M scale 0.1 } object { M translate 0.3 }");
        EXPECT_LT(differing_share(picture, expected, 1), 0.003) << mesh;
    }
}

TEST(Mesh, BadListsAreParseErrors)
{
    const std::string start = "mesh2 { vertex_vectors { 3, 0, x, y } ", face = "face_indices { 1, <0, 1, 2> } ";
    expect_errors({
        {"mesh { triangle { 0, x, 2 * x } }", "No triangles in triangle mesh."},
        {"mesh { triangle { 0, x, y texture { pigment { rgb 1 } } } }", "texture identifier expected"},
        {"mesh2 { vertex_vectors { -1 } }", "Negative count in mesh2."},
        {"mesh2 { vertex_vectors { 2e9, 0 } }", "expected but }"},
        {start + "face_indices { 0 } }", "No triangles in triangle mesh."},
        {start + "face_indices { 1, <0, 1, 3> } }", "Mesh face index out of range."},
        {start + "face_indices { 1, <0, 1, 2>, 0 } }", "Texture index out of range in mesh2."},
        {start + face + "uv_indices { 2 } }", "Number of uv indices must equal number of faces."},
        {start + face + "uv_indices { 1, <0, 0, 1> } }", "Mesh UV index out of range."},
        {start + face + "normal_indices { 1, 0 } }", "Mesh normal index out of range."},
        {start + "uv_vectors { 2, u, v }" + face + '}', "Missing uv_indicies section in mesh2."},
        {start + "normal_vectors { 1, z }" + face + '}', "Missing normal_indicies section in mesh2."},
    });
    // The statement lists no normals, yet one is counted: the flat face has its own. The byte
    // count depends on the sizes of the stored types and changes with them.
    expect_messages({{start + face + '}', "Mesh2: 112 bytes: 3 vertices, 1 normals, 0 textures, 1 triangles\n"}});
}

} // namespace
} // namespace halcyra
