#pragma once
// The checks a vertex removal must pass: no duplicate edge and no vanishing
// surface, no new fold, every geometric sample within its tolerance of the
// new surface, normals and texture coordinates within theirs, and
// optionally the sign of the curvature.

#include "Polygonal/Attributes/GeometricSkin/PolyVertexFieldSkinAttribute.h"
#include "Polygonal/Decimation/Decimator.h"

#include <vector>

namespace Ormel::Polygonal {

class TopologyValidator : public Decimator::Validator {
public:
    // Refuses a removal that makes no polygon (unless the vertex is a
    // boundary vertex with exactly one polygon) and a new edge that a polygon
    // outside the new ones also uses.
    bool validate(Vertex* vertex, const Decimator::PolygonGroups& oldGroups,
                  const Decimator::PolygonGroups& newGroups) override;
    // The spoke-marked, not rim-marked edges of the new polygons, each once.
    static std::vector<Edge*> collectNewEdges(const Decimator::PolygonGroups& newGroups);
};

class FlipValidator : public Decimator::Validator {
public:
    // The module's FlatAngle setting, read once.
    FlipValidator();
    explicit FlipValidator(double flatAngle) : flatAngle(flatAngle) {}
    bool validate(Vertex* vertex, const Decimator::PolygonGroups& oldGroups,
                  const Decimator::PolygonGroups& newGroups) override;

    double flatAngle;
};

class GeometricSkinValidator : public Decimator::Validator {
public:
    // Moves the samples of the vertex and of its polygons onto the nearest
    // new polygon (strictly within the surfacic tolerance), those of a
    // feature line onto the line edge (within the lineic tolerance).
    bool validate(Vertex* vertex, const Decimator::PolygonGroups& oldGroups,
                  const Decimator::PolygonGroups& newGroups) override;
    bool validateLine(Vertex* vertex, Edge* newEdge) override;
};

class AttributeDistortionValidator : public Decimator::Validator {
public:
    // areaThreshold: removals whose old polygons cover less are accepted
    // without checking values (not positive: never).
    explicit AttributeDistortionValidator(double areaThreshold) : areaThreshold(areaThreshold) {}
    // Keeps the tessellation's value skins, in its attribute order.
    void initialize(Tessellation& tessellation) override;
    bool validate(Vertex* vertex, const Decimator::PolygonGroups& oldGroups,
                  const Decimator::PolygonGroups& newGroups) override;
    // True for no polygon or one that is not a triangle; otherwise whether
    // the deviation at the record's position is strictly below the
    // tolerance (false when the position has no parameters).
    static bool checkRecord(Polygon* polygon, PolyVertexFieldSkinAttribute::PolyVertexFieldSkinElementAttribute* record);

    std::vector<PolyVertexFieldSkinAttribute*> skins;
    double areaThreshold;
};

class ConvexityValidator : public Decimator::Validator {
public:
    explicit ConvexityValidator(Decimator::ConvexityConstraint mode) : mode(mode) {}
    // Saddles are refused; otherwise the sign of the mean curvature (positive
    // where the surface bulges along the vertex normal) must suit the mode.
    bool validate(Vertex* vertex, const Decimator::PolygonGroups& oldGroups,
                  const Decimator::PolygonGroups& newGroups) override;
    // Mean curvature signed against the vertex normal, and the Gaussian one.
    static void signedCurvatures(Vertex* vertex, double& mean, double& gaussian);

    Decimator::ConvexityConstraint mode;
};

} // namespace Ormel::Polygonal
