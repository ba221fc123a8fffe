#pragma once

#include "geometry/bounding_box.h"
#include "shapes/bezier_curve.h"

namespace halcyra {

/// The weighted control points of a patch, in world space: a patch has no transform of its own.
struct Control_Net {
    std::size_t U_Order = MAX_BEZIER_ORDER, V_Order = MAX_BEZIER_ORDER; ///< how much of the two nets is in use
    Bezier_Net<Vector> Points = {};
    Bezier_Net<double> Weights = {}; ///< all 1 unless the patch is rational

    void transform(const Transform& motion)
    {
        for (auto& row : Points)
            for (Vector& point : row)
                point = transform_point(point, motion);
    }

    /// The unused places along u count too. They start at the origin and move with the patch.
    BBox bbox() const
    {
        Extent extent;
        for (const auto& row : Points)
            for (std::size_t j = 0; j < V_Order; ++j)
                extent.include(row[j]);
        return make_bbox(extent);
    }
};

} // namespace halcyra
