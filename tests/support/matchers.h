// Matchers and printers for the program's value types.
#pragma once

#include "core/colour.h"
#include "core/vector.h"

#include <gmock/gmock.h>

#include <ostream>

namespace halcyra {

// Being in the namespace of Vector lets GoogleTest find this operator and print a failed value as
// numbers instead of raw bytes.
inline std::ostream& operator<<(std::ostream& out, const Vector& v)
{
    return out << '<' << v.x << ", " << v.y << ", " << v.z << '>';
}

inline std::ostream& operator<<(std::ostream& out, const Colour& c)
{
    return out << "rgbft <" << c.red << ", " << c.green << ", " << c.blue << ", " << c.filter << ", " << c.transmit
               << '>';
}

/// `EXPECT_THAT(normal, is_near({0, 1, 0}))`
inline testing::Matcher<Vector> is_near(const Vector& expected, double tolerance = 1e-9)
{
    using testing::DoubleNear, testing::Field;
    // The tolerance is absolute and holds for each component by itself, not for the distance
    // between the vectors. A component that is NaN never matches.
    return testing::AllOf(Field("x", &Vector::x, DoubleNear(expected.x, tolerance)),
                          Field("y", &Vector::y, DoubleNear(expected.y, tolerance)),
                          Field("z", &Vector::z, DoubleNear(expected.z, tolerance)));
}

} // namespace halcyra
