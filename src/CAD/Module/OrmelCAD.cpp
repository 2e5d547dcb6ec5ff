#include "CAD/Module/OrmelCAD.h"

#include "CAD/Module/EntityFactory.h"
#include "Core/OrmelCore.h"

#include <cmath>

namespace Ormel::CAD {

namespace {

thread_local bool threadHasPrecision = false;
thread_local double threadPrecision = 0.0;

} // namespace

OrmelCAD::OrmelCAD() : tangencyAngle_(defaultTangencyAngle()) {}

OrmelCAD::~OrmelCAD() = default;

Geom::Angle OrmelCAD::defaultTangencyAngle() {
    return Geom::Angle{Geom::Angle::fromDegrees(10.0)};
}

std::string OrmelCAD::getModuleName() const {
    return "CAD";
}

std::string OrmelCAD::getOwnerName() const {
    return "CAD";
}

void OrmelCAD::listProperties(std::vector<Core::PropertyHandle>& list) {
    Module::listProperties(list);
    list.push_back(UnitLength_Tool_::handle(this, &unitLength_));
    list.push_back(TangencyAngle_Tool_::handle(this, &tangencyAngle_));
    list.push_back(CurvatureThreshold_Tool_::handle(this, &curvatureThreshold_));
    list.push_back(CurvatureRatio_Tool_::handle(this, &curvatureRatio_));
}

Core::Entity* OrmelCAD::createEntity(std::int32_t typeCode) {
    return createCADEntity(typeCode);
}

double OrmelCAD::getPrecision() {
    if (threadHasPrecision)
        return threadPrecision;
    return instance()->unitLength_;
}

double OrmelCAD::resolveTolerance(double tolerance) {
    return std::fabs(tolerance + 1.0) <= 1e-12 ? getPrecision() : tolerance;
}

void OrmelCAD::initialize() {
    Core::OrmelCore::instance()->registerModule(this);
}

void OrmelCAD::finalize() {
    if (Core::OrmelCore* core = Core::OrmelCore::existingInstance())
        core->unregisterModule(this);
}

PrecisionOverride::PrecisionOverride(double precision)
    : hadOverride_(threadHasPrecision), previous_(threadPrecision) {
    threadHasPrecision = true;
    threadPrecision = precision;
}

PrecisionOverride::~PrecisionOverride() {
    threadHasPrecision = hadOverride_;
    threadPrecision = previous_;
}

} // namespace Ormel::CAD
