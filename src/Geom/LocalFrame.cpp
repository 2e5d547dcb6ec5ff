#include "Geom/LocalFrame.h"

#include "Geom/Transformable.h"

namespace Ormel::Geom {

LocalFrame::LocalFrame(const ITransformable* transformable) {
    if (transformable == nullptr || transformable->isIdentity())
        return;
    matrix_ = transformable->getMatrix();
    inverse_ = transformable->getInverseMatrix();
    converting_ = true;
}

} // namespace Ormel::Geom
