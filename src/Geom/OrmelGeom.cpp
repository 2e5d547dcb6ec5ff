#include "Geom/OrmelGeom.h"

#include "Core/OrmelCore.h"
#include "Geom/DebugTools.h"
#include "Geom/Matrix4.h"

#include <utility>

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

namespace {

const std::pair<const char*, std::int32_t> scriptingTypeNames[] = {
    {"Geom.GeomEntity", 1000},
};

} // namespace

void OrmelGeom::initialize() {
    Core::OrmelCore::instance()->registerModule(this);
    // The scripting names of this module's entity types.
    for (const auto& [name, code] : scriptingTypeNames)
        Core::OrmelCore::instance()->registerTypeName(name, code);
}

void OrmelGeom::finalize() {
    if (Core::OrmelCore* core = Core::OrmelCore::existingInstance())
        core->unregisterModule(this);
}

void OrmelGeom::setDebugTools(DebugTools* tools) {
    debugTools_.store(tools != nullptr ? tools : &defaultDebugTools(), std::memory_order_release);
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

DebugScope& DebugScope::pause() {
    OrmelGeom::instance()->getDebugTools()->pause();
    return *this;
}

DebugScope& DebugScope::refresh() {
    OrmelGeom::instance()->getDebugTools()->refresh();
    return *this;
}

DebugScope& DebugScope::drawPoint(const Point3& point, const Point3& colour, const Matrix4& matrix) {
    OrmelGeom::instance()->getDebugTools()->drawPoint(point, colour, matrix);
    return *this;
}

DebugScope& DebugScope::drawSegment(const Point3& a, const Point3& b, const Matrix4& matrix) {
    OrmelGeom::instance()->getDebugTools()->drawSegment(a, b, matrix);
    return *this;
}

DebugScope& DebugScope::drawTriangle(const Point3& a, const Point3& b, const Point3& c, const Point3& colour,
                                     const Matrix4& matrix) {
    OrmelGeom::instance()->getDebugTools()->drawColouredTriangle(a, b, c, colour, matrix);
    return *this;
}

DebugScope& DebugScope::drawColouredSegment(const Point3& a, const Point3& b, const Point3& colour,
                                            const Matrix4& matrix) {
    OrmelGeom::instance()->getDebugTools()->drawColouredSegment(a, b, colour, matrix);
    return *this;
}

} // namespace Ormel::Geom
