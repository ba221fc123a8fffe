/*
 * Turns a `mesh` or `mesh2` statement into a mesh object. Both parsers fill the same Mesh_Data and
 * pass every triangle that is not degenerate to Compute_Mesh_Triangle, but they find its indices
 * differently. In `mesh` the vectors are written out and Triangle_Reader merges equal ones into
 * lists; in `mesh2` the lists come first and the index triples after them, so the vector sections
 * must be read before an index can be checked for range. Both end in parse_mesh_ending, which
 * needs the triangles complete. Bad counts and indices stop the parse with a fatal error.
 */
#include "parser/mesh_statements.h"

#include "core/messages.h"
#include "parser/expressions.h"
#include "parser/object_statements.h"
#include "parser/syntax.h"
#include "parser/texture_statements.h"
#include "parser/tokenizer.h"
#include "shapes/mesh.h"

#include <bit>
#include <unordered_map>

namespace halcyra {
namespace {

/// Normals that lie this close, by their squared distance, make a flat triangle.
constexpr double FLAT_TOLERANCE = 1e-10;

/// Coordinates that round to the same multiple of this are one.
constexpr double MERGE_TOLERANCE = 1e-10;

// Two comparisons are enough: when both other normals lie close to the first, they lie close to
// each other. The tolerance is squared, so it stands for a distance of 1e-5. Normals <0,1,0> and
// <0.001,1,0> differ by 1e-6 squared and make the triangle smooth.
bool normals_differ(const Vector_Triple& normals)
{
    return length_squared(normals[0] - normals[1]) > FLAT_TOLERANCE
        || length_squared(normals[0] - normals[2]) > FLAT_TOLERANCE;
}

Vector unit_or_zero(const Vector& vector)
{
    // A vector without a usable direction would give components that are not finite. It becomes
    // the zero vector instead, which callers can test for: a smooth triangle with such a normal is
    // dropped, and an inside vector falls back to the default.
    const Vector unit = normalised(vector);
    return is_finite(unit) ? unit : Vector{};
}

/// The zero vector stands for the default.
void parse_inside_vector(Mesh_Data& data)
{
    const Vector direction = unit_or_zero(Parse_Vector());
    // The default is taken from a fresh Mesh_Data, so a zero vector also undoes an inside vector
    // given earlier in the statement.
    data.Inside_Vector = direction == Vector{} ? Mesh_Data().Inside_Vector : direction;
}

void parse_mesh_ending(Mesh& mesh)
{
    // The box has to exist before the modifiers are read, because they move it with the object and
    // compare its volume with those of bounds and clips. The tree waits until after them, when a
    // `hierarchy` switch has been read. The modifiers also consume the closing brace of the
    // statement.
    Compute_Mesh_BBox(mesh);
    Parse_Object_Modifiers(mesh);
    Build_Mesh_BBox_Tree(mesh);
}

// mesh

template <class Key, class Value, class Hash = std::hash<Key>>
using Mesh_Hash_Table = std::unordered_map<Key, Value, Hash, std::equal_to<>,
                                           Tracked_Allocator<std::pair<const Key, Value>, "mesh hash table">>;

using Point_Key = std::array<std::uint64_t, 3>;

struct Point_Hash {
    std::size_t operator()(const Point_Key& key) const
    {
        // Hashing the raw bytes is valid because the key is three integers without padding, so
        // equal keys have equal bytes.
        return std::hash<std::string_view>()({reinterpret_cast<const char*>(key.data()), sizeof key});
    }
};

std::uint64_t merge_key(double coordinate)
{
    // The bit pattern of the rounded multiple serves as the key, so keys compare as integers. For
    // example, 0.00000000012 and 0.00000000014 both round to 1 and share a key. Without the
    // addition, tiny values on either side of zero would get different bits.
    return std::bit_cast<std::uint64_t>(std::round(coordinate / MERGE_TOLERANCE) + 0.0); // adding 0 turns −0 into +0
}

Point_Key merge_key(const Float_Vector& point)
{
    return {merge_key(point.x), merge_key(point.y), merge_key(point.z)};
}

Point_Key merge_key(const UV_Vect& uv)
{
    // The third element is left out and so is zero, which lets UV pairs use the same key type and
    // hash as points.
    return {merge_key(uv.u), merge_key(uv.v)};
}

/// Fills one of a mesh's lists so that equal vectors are stored once.
template <class T>
class Merging_List {
public:
    explicit Merging_List(Mesh_List<T>& target) : list(target) {}

    // A braced list is evaluated from left to right, so new items are stored in corner order.
    Corner_Indices add(const std::array<T, 3>& items) { return {add(items[0]), add(items[1]), add(items[2])}; }

private:
    std::uint32_t add(const T& item)
    {
        // The index offered is the present size of the list, which is the place the item takes if
        // it is new. If the key is known, the offer is ignored and the stored index is returned.
        // Adding A, B, A to an empty list gives 0, 1, 0. The first vector stored under a key
        // represents all later ones.
        const auto [entry, is_new] = indices.try_emplace(merge_key(item), static_cast<std::uint32_t>(list.size()));
        if (is_new)
            list.push_back(item);
        return entry->second;
    }

    Mesh_List<T>& list;
    Mesh_Hash_Table<Point_Key, std::uint32_t, Point_Hash> indices;
};

std::array<Float_Vector, 3> all_narrowed(const Vector_Triple& vectors)
{
    return {narrowed(vectors[0]), narrowed(vectors[1]), narrowed(vectors[2])};
}

/// Any number of `texture { Identifier }`, of which the last counts.
Shared<Texture> Parse_Mesh_Triangle_Texture()
{
    Shared<Texture> texture;
    while (accept(Token_Id::Texture)) {
        expect_open_brace();
        expect(Token_Id::Texture_Identifier);
        texture = identifier_value<Shared<Texture>>();
        expect_close_brace();
    }
    return texture;
}

/// Reads the items of a `mesh` statement.
class Triangle_Reader {
public:
    explicit Triangle_Reader(Mesh& target) : mesh(target) {}

    void parse_items()
    {
        for (;;) {
            if (accept(Token_Id::Triangle))
                parse_triangle(false);
            else if (accept(Token_Id::Smooth_Triangle))
                parse_triangle(true);
            else if (accept(Token_Id::Inside_Vector))
                parse_inside_vector(data);
            else
                break;
        }
        // Degenerate triangles never reach the data, so a statement that holds nothing else ends
        // here too.
        if (data.Triangles.empty())
            Fatal_Error("No triangles in triangle mesh.\n");
        // The mesh counts as textured only when no triangle lacks a texture of its own.
        mesh.Type.set(TEXTURED_OBJECT, std::ranges::none_of(data.Surfaces, [](const Mesh_Surface& surface) {
                          return surface.Texture_Index == Mesh::NO_TEXTURE;
                      }));
    }

private:
    void parse_triangle(bool smooth)
    {
        expect_open_brace();
        Vector_Triple points, corner_normals;
        for (int i = 0; i < 3; ++i) {
            if (i > 0)
                optional_comma();
            points[i] = Parse_Vector();
            if (smooth) {
                optional_comma();
                corner_normals[i] = unit_or_zero(Parse_Vector());
            }
        }
        if (accept(Token_Id::UV_Vectors))
            parse_corner_uvs();
        const Shared<Texture> texture = Parse_Mesh_Triangle_Texture();
        expect_close_brace();

        // Tested only after the whole statement has been read, so the parser stands at the next
        // item, and before anything is added, so a dropped triangle leaves no vertices, normals or
        // textures behind. UV vectors it gave still carry over to later triangles.
        if (Mesh_Degenerate(points) || (smooth && std::ranges::count(corner_normals, Vector{}) > 0))
            return;
        Mesh_Surface surface{.UVs = uvs.add(corner_uvs), .Texture_Index = Mesh_Hash_Texture(texture)};
        // When the normals agree, the surface keeps its default for Normals and none are stored.
        if (normals_differ(corner_normals))
            surface.Normals = normals.add(all_narrowed(corner_normals));
        Compute_Mesh_Triangle(data, points, vertices.add(all_narrowed(points)), surface);
    }

    void parse_corner_uvs()
    {
        for (int i = 0; i < 3; ++i) {
            if (i > 0)
                optional_comma();
            corner_uvs[i] = Parse_UV_Vector();
        }
    }

    /// The mesh gets one copy of each declared texture.
    int Mesh_Hash_Texture(const Shared<Texture>& texture)
    {
        if (!texture)
            return Mesh::NO_TEXTURE;
        // The address of the declared texture is the key. The first triangle to name it makes the
        // copy and records the number; later ones get that number without another copy.
        const auto [entry, is_new] = textures.try_emplace(texture.get());
        if (is_new)
            entry->second = {texture, mesh.add_texture(Copy_Textures(texture))};
        return entry->second.number;
    }

    struct Known_Texture {
        Shared<Texture> declared; ///< held, so that no other texture can take its address
        int number = 0;
    };

    // The order of these members matters: `data` is bound through `mesh`, and the merging lists
    // are bound to lists inside `data`.
    Mesh& mesh;
    Mesh_Data& data = *mesh.Data;
    Merging_List<Float_Vector> vertices{data.Vertices}, normals{data.Normals};
    Merging_List<UV_Vect> uvs{data.UV_Coords};
    Mesh_Hash_Table<const Texture*, Known_Texture> textures;
    std::array<UV_Vect, 3> corner_uvs{}; ///< a triangle without its own takes the last that were given
};

// mesh2

/// The '{' of a section and its count.
std::size_t parse_section_count()
{
    expect_open_brace();
    const int count = parse_integer();
    if (count < 0)
        Fatal_Error("Negative count in mesh2.");
    optional_comma();
    return count;
}

/// The items of a section and its '}'.
template <class Parse_Item>
void parse_section_items(std::size_t count, const Parse_Item& parse_item)
{
    for (std::size_t i = 0; i < count; ++i) {
        parse_item();
        optional_comma();
    }
    expect_close_brace();
}

void parse_vector_sections(Mesh& mesh)
{
    Mesh_Data& data = *mesh.Data;
    expect(Token_Id::Vertex_Vectors);
    parse_section_items(parse_section_count(), [&] { data.Vertices.push_back(narrowed(Parse_Vector())); });
    if (accept(Token_Id::Normal_Vectors))
        parse_section_items(parse_section_count(),
                            [&] { data.Normals.push_back(narrowed(unit_or_zero(Parse_Vector()))); });
    // Without this section the list gets a single default entry. parse_index_sections takes a list
    // of size 1 as needing no `uv_indices`.
    if (accept(Token_Id::UV_Vectors))
        parse_section_items(parse_section_count(), [&] { data.UV_Coords.push_back(Parse_UV_Vector()); });
    else
        data.UV_Coords.resize(1);
    if (accept(Token_Id::Texture_List))
        parse_section_items(parse_section_count(), [&] {
            expect(Token_Id::Texture);
            mesh.add_texture(parse_texture_block());
        });
}

std::uint32_t checked_index(double value, std::size_t list_size, const char* error)
{
    // The range is checked while the value is still a double, since converting first could wrap a
    // negative or huge number into a valid index. With a list of 4, index 3 passes and 4 is an
    // error.
    if (!Open_Range{-1, static_cast<double>(list_size)}.contains(value))
        Fatal_Error("%s", error);
    return to_integer<std::uint32_t>(value);
}

Corner_Indices parse_corner_indices(std::size_t list_size, const char* error)
{
    const auto [a, b, c] = Parse_Vector();
    return {checked_index(a, list_size, error), checked_index(b, list_size, error), checked_index(c, list_size, error)};
}

struct Face {
    Corner_Indices corners;
    int texture = Mesh::NO_TEXTURE;
};

Mesh_List<Face> parse_faces(const Mesh& mesh)
{
    expect(Token_Id::Face_Indices);
    const std::size_t count = parse_section_count();
    if (count == 0)
        Fatal_Error("No triangles in triangle mesh.");
    Mesh_List<Face> faces;
    parse_section_items(count, [&] {
        faces.push_back({parse_corner_indices(mesh.Data->Vertices.size(), "Mesh face index out of range.")});
        // This comma may stand before a texture index or before the next face. A number after it
        // belongs to this face; a face without one keeps NO_TEXTURE.
        optional_comma();
        if (starts_float(peek_token()))
            faces.back().texture = static_cast<int>(
                checked_index(Parse_Float(), mesh.part_textures().size(), "Texture index out of range in mesh2."));
    });
    return faces;
}

/// An optional section with one item for each face.
Mesh_List<Corner_Indices> parse_index_section(Token_Id keyword, const char* name, std::size_t face_count,
                                              std::size_t list_size, const char* range_error)
{
    // An empty result means that the section was absent. It can't mean an empty section, because
    // parse_faces refuses a count of zero and the counts must match.
    Mesh_List<Corner_Indices> indices;
    if (!accept(keyword))
        return indices;
    if (parse_section_count() != face_count)
        Fatal_Error("Number of %s indices must equal number of faces.", name);
    parse_section_items(face_count, [&] { indices.push_back(parse_corner_indices(list_size, range_error)); });
    return indices;
}

/// Reads the index sections and makes the triangles. Returns the number of faces, those without an area included.
std::size_t parse_index_sections(Mesh& mesh)
{
    Mesh_Data& data = *mesh.Data;
    const Mesh_List<Face> faces = parse_faces(mesh);
    const auto uvs = parse_index_section(Token_Id::UV_Indices, "uv", faces.size(), data.UV_Coords.size(),
                                         "Mesh UV index out of range.");
    const auto normals = parse_index_section(Token_Id::Normal_Indices, "normal", faces.size(), data.Normals.size(),
                                             "Mesh normal index out of range.");
    while (accept(Token_Id::Inside_Vector))
        parse_inside_vector(data);

    // A list with an item for each vertex needs no indices of its own.
    const bool uv_for_each_vertex = data.UV_Coords.size() == data.Vertices.size();
    if (uvs.empty() && !uv_for_each_vertex && data.UV_Coords.size() != 1)
        Fatal_Error("Missing uv_indicies section in mesh2.");
    if (normals.empty() && !data.Normals.empty() && data.Normals.size() != data.Vertices.size())
        Fatal_Error("Missing normal_indicies section in mesh2.");

    data.Triangles.reserve(faces.size());
    data.Surfaces.reserve(faces.size());
    for (std::size_t i = 0; i < faces.size(); ++i) {
        const auto& [corners, texture] = faces[i];
        Mesh_Surface surface{.Texture_Index = texture};
        if (!uvs.empty() || uv_for_each_vertex)
            surface.UVs = uvs.empty() ? corners : uvs[i];
        // Without normal indices the vertex indices are used, which is valid because the check
        // above made both lists equally long. The test for an empty list must come first in the
        // next condition, or vectors_at would read from a list with no items.
        const Corner_Indices& corner_normals = normals.empty() ? corners : normals[i];
        if (!data.Normals.empty() && normals_differ(vectors_at(data.Normals, corner_normals)))
            surface.Normals = corner_normals;
        if (const Vector_Triple points = vectors_at(data.Vertices, corners); !Mesh_Degenerate(points))
            Compute_Mesh_Triangle(data, points, corners, surface);
    }
    return faces.size();
}

/// Each face's own normal counts among the normals, and the bytes are an estimate.
void report_mesh2(const Mesh& mesh, std::size_t faces)
{
    // Two faces on 4 vertices, without normals or textures, are reported as 2 normals and 48 + 24
    // + 0 + 128 = 200 bytes.
    const std::size_t vertices = mesh.Data->Vertices.size(), normals = mesh.Data->Normals.size() + faces;
    const std::size_t textures = mesh.part_textures().size();
    Render_Message("Mesh2: %zu bytes: %zu vertices, %zu normals, %zu textures, %zu triangles\n",
                   12 * vertices + 12 * normals + 4 * textures + 64 * faces, vertices, normals, textures, faces);
}

} // namespace

Owned<Object> Parse_Mesh()
{
    if (auto copy = parse_statement_opening())
        return copy;
    auto mesh = Create_Mesh();
    Triangle_Reader(*mesh).parse_items();
    parse_mesh_ending(*mesh);
    return mesh;
}

Owned<Object> Parse_Mesh2()
{
    if (auto copy = parse_statement_opening())
        return copy;
    auto mesh = Create_Mesh();
    parse_vector_sections(*mesh);
    const std::size_t faces = parse_index_sections(*mesh);
    parse_mesh_ending(*mesh);
    report_mesh2(*mesh, faces);
    return mesh;
}

} // namespace halcyra
