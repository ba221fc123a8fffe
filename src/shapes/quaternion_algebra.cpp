// Julia sets of quaternions q = (x, v), whose vector part is v = (y, z, t).
#include "core/messages.h"
#include "core/numbers.h"
#include "shapes/julia_set.h"

namespace halcyra {
namespace {

Vector vector_part(const Vector_4D& q)
{
    return {q.y, q.z, q.t};
}

Vector_4D quaternion(double x, const Vector& v)
{
    return {x, v.x, v.y, v.z};
}

// Each map gives its value at q, and its change there for a change d of q.

struct Square {
    static constexpr double DEGREE = 2;

    static Vector_4D value(const Vector_4D& q)
    {
        const Vector v = vector_part(q);
        return quaternion(sqr(q.x) - dot(v, v), 2 * q.x * v);
    }

    static Vector_4D change(const Vector_4D& q, const Vector_4D& d)
    {
        const Vector v = vector_part(q), dv = vector_part(d);
        return quaternion(q.x * d.x - dot(v, dv), q.x * dv + d.x * v) * 2;
    }
};

struct Cube {
    static constexpr double DEGREE = 3;

    static Vector_4D value(const Vector_4D& q)
    {
        const Vector v = vector_part(q);
        return quaternion(q.x * (sqr(q.x) - 3 * dot(v, v)), (3 * sqr(q.x) - dot(v, v)) * v);
    }

    static Vector_4D change(const Vector_4D& q, const Vector_4D& d)
    {
        const Vector v = vector_part(q), dv = vector_part(d);
        return quaternion(3 * (sqr(q.x) - dot(v, v)) * d.x - 6 * q.x * dot(v, dv),
                          (3 * sqr(q.x) - dot(v, v)) * dv + (6 * q.x * d.x - 2 * dot(v, dv)) * v);
    }
};

template <class Map>
bool Quaternion_Iteration(const Julia_Set& set, const Vector& point)
{
    Vector_4D q = set.orbit_start(point);
    for (int i = 0; i < set.Iterations; ++i) {
        if (set.has_escaped(dot_4d(q, q)))
            return false;
        q = Map::value(q) + set.Julia_Parameter;
    }
    return true;
}

/// An orbit that escapes at qₙ began about ln |qₙ|² / (pⁿ⁺¹ · |q₀| ⋯ |qₙ₋₁|) from the set, for a map of degree p.
template <class Map>
March_Sample Quaternion_Distance(const Julia_Set& set, const Vector& point, const Vector&)
{
    Vector_4D q = set.orbit_start(point);
    double squared_growth = sqr(Map::DEGREE);
    for (int i = 0; i < set.Iterations; ++i) {
        const double squared_norm = dot_4d(q, q);
        if (set.has_escaped(squared_norm))
            return {false, std::log(squared_norm) / std::sqrt(squared_growth)};
        squared_growth *= sqr(Map::DEGREE) * squared_norm;
        q = Map::value(q) + set.Julia_Parameter;
    }
    return {true, set.Step};
}

/// Along the gradient of the last value's squared norm, with the start's fourth component held constant.
template <class Map>
Vector Quaternion_Normal(const Julia_Set& set, const Vector& point)
{
    Vector_4D q = set.orbit_start(point);
    std::array<Vector_4D, 3> derivatives{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}}};
    for (int i = 0; i < set.Iterations; ++i) {
        for (Vector_4D& derivative : derivatives)
            derivative = Map::change(q, derivative);
        q = Map::value(q) + set.Julia_Parameter;
    }
    return {dot_4d(q, derivatives[X]), dot_4d(q, derivatives[Y]), dot_4d(q, derivatives[Z])};
}

template <class Map>
constexpr Fractal_Routines ROUTINES{Quaternion_Iteration<Map>, Quaternion_Distance<Map>, Quaternion_Normal<Map>};

} // namespace

Fractal_Routines quaternion_routines(Fractal_Function function)
{
    if (function != Fractal_Function::Sqr && function != Fractal_Function::Cube)
        Fatal_Error("illegal function: quaternion only supports sqr and cube");
    return function == Fractal_Function::Sqr ? ROUTINES<Square> : ROUTINES<Cube>;
}

} // namespace halcyra
