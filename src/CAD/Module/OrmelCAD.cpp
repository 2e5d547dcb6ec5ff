#include "CAD/Module/OrmelCAD.h"

#include "CAD/Entities/CADEntity.h"
#include "CAD/ExceptionCAD.h"
#include "CAD/Topology/MaterialHolders.h"
#include "CAD/Module/EntityFactory.h"
#include "CAD/Module/SelfTests.h"
#include "CAD/Topology/Model.h"
#include "Core/Entities/PropertyNotifications.h"
#include "Core/OrmelCore.h"
#include "Core/Text/TextConversions.h"

#include <cmath>
#include <utility>

namespace Ormel::CAD {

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

void OrmelCAD::setUnitLength(double value) {
    Core::PropertyHandle handle = UnitLength_Tool_::handle(this, &unitLength_);
    handle.setValueAsString(Core::doubleToString(value), true, false);
}

Core::Entity* OrmelCAD::createEntity(std::int32_t typeCode) {
    if (Core::Entity* entity = createCADEntity(typeCode))
        return entity;
    EntityMaker maker;
    {
        Core::ThreadLock lock(makersMutex_);
        auto found = makers_.find(typeCode);
        if (found == makers_.end())
            return nullptr;
        maker = found->second;
    }
    return maker();
}

void OrmelCAD::registerEntityMaker(std::int32_t typeCode, EntityMaker maker) {
    Core::ThreadLock lock(makersMutex_);
    if (maker)
        makers_[typeCode] = std::move(maker);
    else
        makers_.erase(typeCode);
}

void OrmelCAD::addLoadCheck(CADEntity* entity) {
    Core::ThreadLock lock(checksMutex_);
    entity->setLoadCheckPending(true);
    loadChecks_.push_back(entity);
}

void OrmelCAD::forgetLoadCheck(CADEntity* entity) {
    Core::ThreadLock lock(checksMutex_);
    std::erase(loadChecks_, entity);
}

void OrmelCAD::afterRead(std::int32_t formatVersion) {
    Module::afterRead(formatVersion);
    std::vector<CADEntity*> checks;
    {
        Core::ThreadLock lock(checksMutex_);
        checks.swap(loadChecks_);
        for (CADEntity* entity : checks)
            entity->setLoadCheckPending(false);
    }
    for (CADEntity* entity : checks) {
        const std::string fault = entity->checkLoaded();
        if (!fault.empty())
            throw ExceptionCAD("Invalid CAD model: %s", "", "", 0, fault.c_str());
    }
}

void OrmelCAD::clearSession() {
    Module::clearSession();
    Core::ThreadLock lock(checksMutex_);
    for (CADEntity* entity : loadChecks_)
        entity->setLoadCheckPending(false);
    loadChecks_.clear();
}

std::vector<Core::UnitTestCase*> OrmelCAD::getUnitTests() {
    Core::ThreadLock lock(unitTestsMutex_);
    if (unitTests_.empty())
        unitTests_ = getAllTestCasesForCAD();
    std::vector<Core::UnitTestCase*> tests;
    for (const std::unique_ptr<Core::UnitTestCase>& test : unitTests_)
        tests.push_back(test.get());
    return tests;
}

Core::UnitTestCase* OrmelCAD::getUnitTest(std::int32_t index) {
    const std::vector<Core::UnitTestCase*> tests = getUnitTests();
    if (index < 0 || static_cast<std::size_t>(index) >= tests.size())
        return nullptr;
    return tests[static_cast<std::size_t>(index)];
}

double OrmelCAD::getPrecision() {
    OrmelCAD* module = instance();
    double precision = 0;
    if (module->threadPrecision_.find(precision))
        return precision;
    return module->unitLength_;
}

double OrmelCAD::resolveTolerance(double tolerance) {
    return std::fabs(tolerance + 1.0) <= 1e-12 ? getPrecision() : tolerance;
}

namespace {

const std::pair<const char*, std::int32_t> scriptingTypeNames[] = {
    {"CAD.Body", 3048},
    {"CAD.BoundedCurve", 3009},
    {"CAD.CADEntity", 3000},
    {"CAD.CircleCurve", 3012},
    {"CAD.ClosedShell", 3046},
    {"CAD.CoEdge", 3053},
    {"CAD.CompositeCurve", 3010},
    {"CAD.ConeSurface", 3031},
    {"CAD.Curve", 3001},
    {"CAD.CurveExtrusionSurface", 3050},
    {"CAD.CylinderSurface", 3030},
    {"CAD.Domain", 3044},
    {"CAD.Edge", 3043},
    {"CAD.EllipseCurve", 3013},
    {"CAD.EllipticConeSurface", 3052},
    {"CAD.Face", 3045},
    {"CAD.HelixCurve", 3051},
    {"CAD.HermiteCurve", 3016},
    {"CAD.HyperbolaCurve", 3015},
    {"CAD.IntersectionCurve", 3017},
    {"CAD.LimitedCurve", 3002},
    {"CAD.LimitedSurface", 3020},
    {"CAD.LineCurve", 3005},
    {"CAD.Loop", 3042},
    {"CAD.Model", 3038},
    {"CAD.NURBSCurve", 3004},
    {"CAD.NURBSSurface", 3023},
    {"CAD.OffsetCurve", 3049},
    {"CAD.OffsetSurface", 3029},
    {"CAD.OpenShell", 3047},
    {"CAD.ParabolaCurve", 3014},
    {"CAD.PlaneSurface", 3025},
    {"CAD.PolylineCurve", 3007},
    {"CAD.RevolutionSurface", 3026},
    {"CAD.RuledSurface", 3028},
    {"CAD.SegmentCurve", 3006},
    {"CAD.Shape", 3039},
    {"CAD.SphereSurface", 3033},
    {"CAD.Surface", 3019},
    {"CAD.SurfacicCurve", 3008},
    {"CAD.TabulatedCylinderSurface", 3027},
    {"CAD.TorusSurface", 3032},
    {"CAD.TransformedCurve", 3018},
    {"CAD.Vertex", 3040},
};

} // namespace

void OrmelCAD::initialize() {
    Core::OrmelCore::instance()->registerModule(this);
    // The scripting names of this module's entity types.
    for (const auto& [name, code] : scriptingTypeNames)
        Core::OrmelCore::instance()->registerTypeName(name, code);
    startMaterialHolders();
}

void OrmelCAD::finalize() {
    if (Core::OrmelCore* core = Core::OrmelCore::existingInstance())
        core->unregisterModule(this);
}

ModelPrecisionScope::ModelPrecisionScope(const Model* model) : model_(model) {
    OrmelCAD* module = OrmelCAD::instance();
    hadEntry_ = module->threadPrecision_.find(saved_);
    module->threadPrecision_.set(model != nullptr ? model->getPrecision() : module->unitLength_);
}

ModelPrecisionScope::~ModelPrecisionScope() {
    OrmelCAD* module = OrmelCAD::instance();
    if (hadEntry_)
        module->threadPrecision_.set(saved_);
    else
        module->threadPrecision_.remove();
}

} // namespace Ormel::CAD
