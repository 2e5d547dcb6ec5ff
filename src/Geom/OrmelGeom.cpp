#include "Geom/OrmelGeom.h"

#include "Core/OrmelCore.h"
#include "Geom/DebugTools.h"
#include "Geom/Matrix4.h"

namespace Ormel::Geom {

namespace {
// Lives for the whole process; nothing replaces it.
DebugTools& defaultDebugTools() {
    static DebugTools* const tools = new DebugTools();
    return *tools;
}
} // namespace

OrmelGeom::OrmelGeom() : debugTools_(&defaultDebugTools()) {}

OrmelGeom::~OrmelGeom() = default;

std::string OrmelGeom::getModuleName() const {
    return "Geom";
}

std::string OrmelGeom::getOwnerName() const {
    return "Geometry";
}

void OrmelGeom::initialize() {
    Core::OrmelCore::instance()->registerModule(this);
}

void OrmelGeom::finalize() {
    if (Core::OrmelCore* core = Core::OrmelCore::existingInstance())
        core->unregisterModule(this);
}

Matrix4 DebugTools::getMatrix() const {
    return Matrix4::identity();
}

DebugScope::DebugScope(std::string name) : name_(std::move(name)) {
    begun_ = true;
    OrmelGeom::instance()->getDebugTools()->beginGroup(this, false);
}

DebugScope::~DebugScope() {
    if (begun_)
        OrmelGeom::instance()->getDebugTools()->endGroup();
}

void DebugScope::drawSegment(const Point3& a, const Point3& b, const Matrix4& matrix) {
    OrmelGeom::instance()->getDebugTools()->drawSegment(a, b, matrix);
}

void DebugScope::drawColouredSegment(const Point3& a, const Point3& b, const Point3& colour, const Matrix4& matrix) {
    OrmelGeom::instance()->getDebugTools()->drawColouredSegment(a, b, colour, matrix);
}

} // namespace Ormel::Geom
