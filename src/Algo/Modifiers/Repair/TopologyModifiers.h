#pragma once
// The topology edits of each distinct tessellated part: cracking along
// chosen edges, at non-manifold vertices and edges and across Moebius
// strips, and removal of repeated polygons. Positions never move.

#include "Algo/Framework/ShapeInstanceModifiers.h"
#include "Algo/Parameters/ModifierParameters.h"
#include "Geom/Units.h"

#include <cstdint>

namespace Ormel::Algo {

// Cracks every edge that one of the filters switched on accepts, asked in
// this order: seams of any attribute, consistently oriented edges sharper
// than the angle, non-manifold face edges. With none switched on nothing
// changes.
class CrackEdgesModifier : public TessellationInstanceModifier {
public:
    // The angle in radians; a negative one is replaced by the Polygonal
    // module's sharp angle, announced as a change of "SharpAngle".
    CrackEdgesModifier(std::vector<Scene::Occurrence*> occurrences, bool useAttributesFilter,
                       bool useSharpEdgeFilter, double sharpAngle, bool useNonManifoldFilter);

    std::string getProgressLabel() const override { return "Cracking edges"; }
    void listProperties(std::vector<Core::PropertyHandle>& list) override;
    void processMesh(Polygonal::Tessellation* tessellation, Info& info) override;

    bool& useAttributesFilter() { return parameters_.value<bool>(0); }
    bool& useSharpEdgeFilter() { return parameters_.value<bool>(1); }
    Geom::Angle& sharpAngle() { return parameters_.value<Geom::Angle>(2); }
    bool& useNonManifoldFilter() { return parameters_.value<bool>(3); }

private:
    ModifierParameters parameters_{"CrackEdgesModifier"};
};

class NonManifoldVerticesCrackerModifier : public TessellationInstanceModifier {
public:
    using TessellationInstanceModifier::TessellationInstanceModifier;

    std::string getProgressLabel() const override { return "Cracking non manifold vertices"; }
    void processMesh(Polygonal::Tessellation* tessellation, Info& info) override;
};

// Splits the non-manifold edges (and then their ends) until none is left,
// at most 16 passes.
class ManifoldSeparatorModifier : public TessellationInstanceModifier {
public:
    using TessellationInstanceModifier::TessellationInstanceModifier;

    std::string getProgressLabel() const override { return "Separating manifold"; }
    void processMesh(Polygonal::Tessellation* tessellation, Info& info) override;
};

// Moebius strips cut with paths of at most 3 edges.
class MoebiusCrackerModifier : public TessellationInstanceModifier {
public:
    using TessellationInstanceModifier::TessellationInstanceModifier;

    std::string getProgressLabel() const override { return "Cracking moebius"; }
    void processMesh(Polygonal::Tessellation* tessellation, Info& info) override;
};

class MoebiusStripCrackModifier : public TessellationInstanceModifier {
public:
    MoebiusStripCrackModifier(std::vector<Scene::Occurrence*> occurrences, std::int32_t maxEdgeCount);

    std::string getProgressLabel() const override { return "Cracking moebius strips"; }
    void listProperties(std::vector<Core::PropertyHandle>& list) override;
    void processMesh(Polygonal::Tessellation* tessellation, Info& info) override;

    std::int32_t& maxEdgeCount() { return parameters_.value<std::int32_t>(0); }

private:
    ModifierParameters parameters_{"MoebiusStripCrackModifier"};
};

// Of each group of polygons over the same edges, one stays.
class RemoveMultiplePolygonModifier : public TessellationInstanceModifier {
public:
    using TessellationInstanceModifier::TessellationInstanceModifier;

    std::string getProgressLabel() const override { return "Remonving multiple polygon"; }
    void processMesh(Polygonal::Tessellation* tessellation, Info& info) override;
};

} // namespace Ormel::Algo
