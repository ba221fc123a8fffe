// Julia sets of hypercomplex numbers x + y·i + z·j + t·k, whose product commutes: i² = j² = −1, k² = 1, ij = k.
#include "core/numbers.h"
#include "shapes/julia_set.h"

namespace halcyra {
namespace {

constexpr double LEAST_DESCENT = 1e-8;
constexpr double MOST_STEPS_AT_ONCE = 30;

Vector_4D product(const Vector_4D& a, const Vector_4D& b)
{
    return {a.x * b.x - a.y * b.y - a.z * b.z + a.t * b.t, a.x * b.y + a.y * b.x - a.z * b.t - a.t * b.z,
            a.x * b.z + a.z * b.x - a.y * b.t - a.t * b.y, a.x * b.t + a.t * b.x + a.y * b.z + a.z * b.y};
}

// A map serves one orbit. Beside its value it gives the factors of the orbit's slope: that of the start, and that of
// each later q. Only for the square do they make the true derivative, but the shading of the others rests on them as
// they are.

struct Plain_Start {
    static Vector_4D first_factor(const Vector_4D& q) { return q; }
};

struct Square {
    static Vector_4D value(const Julia_Set&, const Vector_4D& q)
    {
        return {sqr(q.x) - sqr(q.y) - sqr(q.z) + sqr(q.t), 2 * (q.x * q.y - q.z * q.t), 2 * (q.x * q.z - q.y * q.t),
                2 * (q.x * q.t + q.y * q.z)};
    }
    static Vector_4D first_factor(const Vector_4D& q) { return q * 2; }
    static Vector_4D factor(const Vector_4D& q, const Vector_4D&) { return q * 2; }
};

/// In spite of its name it fills the same points as the square; a ray marches towards them in other steps.
struct Cube : Plain_Start {
    static Vector_4D value(const Julia_Set& set, const Vector_4D& q) { return Square::value(set, q); }
    static Vector_4D factor(const Vector_4D& q, const Vector_4D&) { return q; }
};

/// Where there is no reciprocal, the previous one serves again.
struct Reciprocal : Plain_Start {
    Vector_4D latest = {};

    Vector_4D value(const Julia_Set&, const Vector_4D& q)
    {
        const double divisor = (sqr(q.x - q.t) + sqr(q.y + q.z)) * (sqr(q.x + q.t) + sqr(q.y - q.z));
        const double u = dot_4d(q, q), v = 2 * (q.x * q.t - q.y * q.z);
        if (divisor != 0)
            latest = Vector_4D{q.x * u - q.t * v, -q.y * u - q.z * v, -q.z * u - q.y * v, q.t * u - q.x * v} / divisor;
        return latest;
    }
    static Vector_4D factor(const Vector_4D&, const Vector_4D& value) { return product(value, value) * -1; }
};

/// A hypercomplex number is a pair of complex ones, on which a function acts separately. At a pole, the previous value
/// serves again.
struct Function : Plain_Start {
    Complex a = {}, b = {};

    Vector_4D value(const Julia_Set& set, const Vector_4D& q)
    {
        const Complex_Function function = complex_function(set.Function_Kind);
        a = function({q.x - q.t, q.y + q.z}, set.Power).value_or(a);
        b = function({q.x + q.t, q.y - q.z}, set.Power).value_or(b);
        return Vector_4D{a.re + b.re, a.im + b.im, a.im - b.im, b.re - a.re} / 2;
    }
    static Vector_4D factor(const Vector_4D&, const Vector_4D& value) { return value; }
};

template <class Map>
bool Hypercomplex_Iteration(const Julia_Set& set, const Vector& point)
{
    Map map;
    Vector_4D q = set.orbit_start(point);
    for (int i = 0; i < set.Iterations; ++i) {
        if (set.has_escaped(dot_4d(q, q)))
            return false;
        q = map.value(set, q) + set.Julia_Parameter;
    }
    return true;
}

struct Orbit_End {
    bool inside;
    Vector_4D q; ///< the last value, or the first that escaped
    Vector_4D slope;

    /// The 4D dot products of q with the slope, with the slope times i, and with the slope times j.
    Vector normal() const
    {
        const Vector_4D& d = slope;
        return {dot_4d(q, d), dot_4d(q, {-d.y, d.x, -d.t, d.z}), dot_4d(q, {-d.z, -d.t, d.x, d.y})};
    }
};

template <class Map>
Orbit_End follow_orbit(const Julia_Set& set, const Vector& point)
{
    Map map;
    Vector_4D q = set.orbit_start(point);
    Vector_4D slope = Map::first_factor(q);
    for (int i = 0; i < set.Iterations; ++i) {
        if (set.has_escaped(dot_4d(q, q)))
            return {false, q, slope};
        const Vector_4D value = map.value(set, q);
        if (i > 0)
            slope = product(slope, Map::factor(q, value));
        q = value + set.Julia_Parameter;
    }
    return {true, q, slope};
}

/// Newton's step towards |q|² = 0 along the ray, trusted only while it is short.
template <class Map>
March_Sample Hypercomplex_Distance(const Julia_Set& set, const Vector& point, const Vector& direction)
{
    const Orbit_End end = follow_orbit<Map>(set, point);
    const double descent = -dot(end.normal(), direction);
    if (end.inside || descent <= LEAST_DESCENT)
        return {end.inside, set.Step};
    const double estimate = dot_4d(end.q, end.q) / (2 * descent);
    return {false, estimate < MOST_STEPS_AT_ONCE * set.Step ? estimate : set.Step};
}

template <class Map>
Vector Hypercomplex_Normal(const Julia_Set& set, const Vector& point)
{
    return follow_orbit<Map>(set, point).normal();
}

template <class Map>
constexpr Fractal_Routines ROUTINES{Hypercomplex_Iteration<Map>, Hypercomplex_Distance<Map>, Hypercomplex_Normal<Map>};

} // namespace

Fractal_Routines hypercomplex_routines(Fractal_Function function)
{
    switch (function) {
    case Fractal_Function::Sqr: return ROUTINES<Square>;
    case Fractal_Function::Cube: return ROUTINES<Cube>;
    case Fractal_Function::Reciprocal: return ROUTINES<Reciprocal>;
    default: return ROUTINES<Function>;
    }
}

} // namespace halcyra
