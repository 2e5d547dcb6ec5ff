#include "Algo/Modifiers/DecimateModifier.h"

#include "Polygonal/Decimation/Decimator.h"

namespace Ormel::Algo {

DecimateModifier::DecimateModifier(std::vector<Scene::Occurrence*> occurrences, double surfacicTolerance,
                                   double lineicTolerance, double normalTolerance, double uvTolerance,
                                   bool releaseConstraintOnSmallArea)
    : TessellationInstanceModifier(std::move(occurrences)) {
    this->surfacicTolerance() = surfacicTolerance;
    this->lineicTolerance() = lineicTolerance;
    this->normalTolerance() = Geom::Angle{normalTolerance};
    this->uvTolerance() = uvTolerance;
    this->releaseConstraintOnSmallArea() = releaseConstraintOnSmallArea;
}

void DecimateModifier::listProperties(std::vector<Core::PropertyHandle>& list) {
    TessellationInstanceModifier::listProperties(list);
    parameters_.listProperties(this, list);
}

// The distances hold in every instance: scaled by the largest factor. A
// negative lineic tolerance stays negative and so still takes the
// surfacic one.
void DecimateModifier::processMesh(Polygonal::Tessellation* tessellation, Info& info) {
    Polygonal::Decimator decimator(*tessellation);
    decimator.configure(info.toLocalLength(surfacicTolerance()), info.toLocalLength(lineicTolerance()),
                        normalTolerance().value, uvTolerance(),
                        static_cast<Polygonal::Decimator::ConvexityConstraint>(convexityConstraint),
                        releaseConstraintOnSmallArea());
    decimator.run();
}

} // namespace Ormel::Algo
