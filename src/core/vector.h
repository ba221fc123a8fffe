// Points, directions and normals in two, three and four dimensions.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>

namespace halcyra {

// Unscoped, so that an axis converts to the int that indexes a Vector: X is 0, Y is 1 and Z is 2.
enum Axis { X, Y, Z };
inline constexpr std::array<Axis, 3> AXES{X, Y, Z};

struct Vector {
    double x = 0, y = 0, z = 0;

    // The index must be 0, 1 or 2; it is not checked.
    constexpr double& operator[](int axis) { return this->*COMPONENTS[axis]; }
    constexpr double operator[](int axis) const { return this->*COMPONENTS[axis]; }
    // Compares exactly, with no tolerance. A vector that holds a NaN is not equal even to itself.
    constexpr bool operator==(const Vector&) const = default;

private:
    // Pointers to members let the same storage be reached by name and by index, also in constant
    // expressions. Their order must match Axis.
    static constexpr double Vector::*COMPONENTS[] = {&Vector::x, &Vector::y, &Vector::z};
};

struct UV_Vect {
    double u = 0, v = 0;

    constexpr bool operator==(const UV_Vect&) const = default;
};

struct Vector_4D {
    double x = 0, y = 0, z = 0, t = 0;

    constexpr bool operator==(const Vector_4D&) const = default;
};

// One line each reads best here. Products and quotients of two vectors are taken by component.
// clang-format off
constexpr Vector operator-(const Vector& a)                  { return {-a.x, -a.y, -a.z}; }
constexpr Vector operator+(const Vector& a, const Vector& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
constexpr Vector operator-(const Vector& a, const Vector& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
constexpr Vector operator*(const Vector& a, const Vector& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
// A zero component in the divisor gives an infinity or a NaN in that component alone.
constexpr Vector operator/(const Vector& a, const Vector& b) { return {a.x / b.x, a.y / b.y, a.z / b.z}; }
constexpr Vector operator*(const Vector& a, double k)        { return {a.x * k, a.y * k, a.z * k}; }
constexpr Vector operator*(double k, const Vector& a)        { return a * k; }
constexpr Vector operator/(const Vector& a, double k)        { return {a.x / k, a.y / k, a.z / k}; }

// These build the whole result before they assign, so an operand may be the target itself: a -= a
// gives zero.
constexpr Vector& operator+=(Vector& a, const Vector& b)     { return a = a + b; }
constexpr Vector& operator-=(Vector& a, const Vector& b)     { return a = a - b; }
// The factor is taken by value, so a *= a.x scales all three components by the old x: {2, 3, 4}
// becomes {4, 6, 8}.
constexpr Vector& operator*=(Vector& a, double k)            { return a = a * k; }
constexpr Vector& operator/=(Vector& a, double k)            { return a = a / k; }

constexpr UV_Vect operator-(const UV_Vect& a)                   { return {-a.u, -a.v}; }
constexpr UV_Vect operator+(const UV_Vect& a, const UV_Vect& b) { return {a.u + b.u, a.v + b.v}; }
constexpr UV_Vect operator-(const UV_Vect& a, const UV_Vect& b) { return {a.u - b.u, a.v - b.v}; }
constexpr UV_Vect operator*(const UV_Vect& a, double k)         { return {a.u * k, a.v * k}; }
constexpr UV_Vect operator*(double k, const UV_Vect& a)         { return a * k; }
constexpr UV_Vect operator/(const UV_Vect& a, double k)         { return {a.u / k, a.v / k}; }

constexpr Vector_4D operator+(Vector_4D a, Vector_4D b) { return {a.x + b.x, a.y + b.y, a.z + b.z, a.t + b.t}; }
constexpr Vector_4D operator*(Vector_4D a, double k)    { return {a.x * k, a.y * k, a.z * k, a.t * k}; }
constexpr Vector_4D operator/(Vector_4D a, double k)    { return {a.x / k, a.y / k, a.z / k, a.t / k}; }
// clang-format on

/// The vector with one value in every component.
constexpr Vector uniform_vector(double value)
{
    return {value, value, value};
}

// Zero for perpendicular vectors; for unit vectors, the cosine of the angle between them.
constexpr double dot(const Vector& a, const Vector& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

constexpr double dot_4d(const Vector_4D& a, const Vector_4D& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z + a.t * b.t;
}

// Perpendicular to both, with x × y = z. Swapping the operands flips the sign, and parallel
// vectors give zero, which has no direction to normalise.
constexpr Vector cross(const Vector& a, const Vector& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// Saves the square root where lengths are only compared with each other.
constexpr double length_squared(const Vector& a)
{
    return dot(a, a);
}

inline double length(const Vector& a)
{
    return std::sqrt(length_squared(a));
}

/// The unit vector along `a`; NaN for the zero vector.
inline Vector normalised(const Vector& a)
{
    return a / length(a);
}

/// The mirror image of `a` in the plane with a unit normal.
constexpr Vector mirrored(const Vector& a, const Vector& normal)
{
    // Takes away twice the part along the normal: {1, -1, 0} with the normal {0, 1, 0} has the dot
    // product -1 and becomes {1, 1, 0}. With a normal that isn't of unit length, that part would
    // be scaled by its squared length.
    return a - 2 * dot(a, normal) * normal;
}

// The result can mix both vectors: {1, 5, 0} and {3, 2, 0} give {1, 2, 0}. A NaN in `a` stays,
// while one in `b` is passed over; component_max does the same.
constexpr Vector component_min(const Vector& a, const Vector& b)
{
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
}

constexpr Vector component_max(const Vector& a, const Vector& b)
{
    return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
}

inline Vector component_abs(const Vector& a)
{
    return {std::abs(a.x), std::abs(a.y), std::abs(a.z)};
}

inline bool is_finite(const Vector& a)
{
    // One infinity or NaN in any component is enough for false, so this also catches the
    // normalised zero vector.
    return std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(a.z);
}

/// A vector as it is stored in bulk, in single precision. Arithmetic is done on the widened value.
struct Float_Vector {
    float x = 0, y = 0, z = 0;

    constexpr bool operator==(const Float_Vector&) const = default;
};

// Each component is rounded to a float, so widening it again need not give back the same double:
// 0.1 comes back slightly changed.
constexpr Float_Vector narrowed(const Vector& a)
{
    return {static_cast<float>(a.x), static_cast<float>(a.y), static_cast<float>(a.z)};
}

// Exact, since a double can hold each float value.
constexpr Vector widened(const Float_Vector& a)
{
    return {a.x, a.y, a.z};
}

} // namespace halcyra
