#include "CAD/Module/SelfTests.h"

#include "Core/Exception.h"

#include <string>

namespace Ormel::CAD {

namespace {

// The names in list order; each test's description repeats its name, but for
// the one whose description has always lacked a letter.
const char* const cadSelfTestNames[] = {
    "TestCircleToNurbs", "TestEllipseToNurbs", "TestParabolaToNurbs", "TestSurfacicToNurbs", "TestCylinderToNurbs",
    "TestRevolutionToNurbs", "TestSphereToNurbs", "TestTabulatedToNurbs", "TestTorusToNurbs",
    "TestEvalProjOnSurface_Sphere", "TestEvalProjOnSurface_Torus", "TestEvalProjOnSurface_Torus2",
    "TestEvalProjOnSurface_Torus3_Vortex", "TestEvalProjOnSurface_Torus4_Apple",
    "TestEvalProjOnSurface_Torus5_Apple2", "TestEvalProjOnSurface_Torus6_Lemon",
    "TestEvalProjOnSurface_Torus7_Lemon2", "TestEvalProjOnSurface_EllipticCone", "TestProjOnCircleCurve",
    "TestProjOnEllipseCurve", "TestProjOnHyperbolaCurve", "TestProjOnParabolaCurve", "TestProjOnHelixCurve",
    "TestProjOnLineCurve", "TestProjOnNURBSCurve", "TestProjOnOffsetCurve", "TestProjOnPolylineCurve",
    "TestProjOnSegmentCurve", "TestProjOnSurfacicCurve", "TestProjOnConeSurface", "TestProjOnConeSurface2",
    "TestProjOnConeSurface3", "TestProjOnConeSurface4", "TestProjOnConeSurface5", "TestProjOnCylinderSurface",
    "TestProjOnEllipticConeSurface", "TestProjOnEllipticConeSurface2", "TestProjOnEllipticConeSurface3",
    "TestProjOnEllipticConeSurface4", "TestProjOnPlaneSurface", "TestProjOnSphereSurface",
    "TestProjOnTorusSurface", "TestProjOnAppleTorusSurface", "TestProjOnLemonTorusSurface",
    "TestProjOnNURBSSurface", "TestProjOnOffsetSurface", "TestProjOnOffsetedConeSurface",
    "TestProjOnOffsetedCylinderSurface", "TestProjOnOffsetedSphereSurface", "TestProjOnOffsetedTorusSurface",
    "TestProjOnRevolutionSurface", "TestProjOnRuledSurface", "TestProjOnTabulatedCylinderSurface",
    "TestEvalDerivateRollingBallSurface1", "TestEvalDerivateRollingBallSurface2", "TestFaceBuilderSphere1",
    "TestFaceBuilderSphere2", "TestFaceBuilderSphere3", "TestFaceBuilderSphere4", "TestFaceBuilderSphere5",
    "TestFaceBuilderSphere6", "TestFaceBuilderSphere7", "TestFaceBuilderSphere8", "TestFaceBuilderSphere9",
    "TestFaceBuilderSphere10", "TestFaceBuilderSphere11", "TestFaceBuilderSphere12", "TestFaceBuilderSphere13",
    "TestFaceBuilderSphere14", "TestFaceBuilderTorusDonut1", "TestFaceBuilderTorusDonut2",
    "TestFaceBuilderTorusDonut3", "TestFaceBuilderTorusDonut4", "TestFaceBuilderTorusDonut5",
    "TestFaceBuilderTorusDonut6", "TestFaceBuilderTorusDonut7", "TestFaceBuilderTorusDonut8",
    "TestFaceBuilderTorusDonut9", "TestFaceBuilderTorusDonut10", "TestFaceBuilderTorusDonut11",
    "TestFaceBuilderTorusDonut12", "TestFaceBuilderTorusDonut13", "TestFaceBuilderTorusDonut14",
    "TestFaceBuilderTorusDonut15", "TestFaceBuilderTorusDonut16", "TestFaceBuilderTorusDonut17",
    "TestFaceBuilderTorusDonut18", "TestFaceBuilderTorusApple1", "TestFaceBuilderTorusApple2",
    "TestFaceBuilderTorusApple3", "TestFaceBuilderTorusApple4", "TestFaceBuilderTorusApple5",
    "TestFaceBuilderTorusApple6", "TestFaceBuilderTorusLemon1", "TestFaceBuilderTorusLemon2",
    "TestFaceBuilderTorusLemon3", "TestFaceBuilderTorusLemon4", "TestFaceBuilderTorusLemon5",
    "TestFaceBuilderTorusLemon6", "TestFaceBuilderTorusVortex1", "TestFaceBuilderTorusVortex2",
    "TestFaceBuilderTorusVortex3", "TestFaceBuilderTorusVortex4", "TestFaceBuilderTorusVortex5",
    "TestFaceBuilderTorusVortex6", "TestFaceBuilderCylinder1", "TestFaceBuilderCone1", "TestFaceBuilderCone2",
    "TestFaceBuilderCone3", "TestFaceBuilderCone4", "TestFaceBuilderCone5", "TestFaceBuilderCone6",
    "TestFaceBuilderEllipticCone1", "TestFaceBuilderEllipticCone2", "TestFaceBuilderEllipticCone3",
    "TestFaceBuilderEllipticCone4", "TestFaceBuilderEllipticCone5",
};

const char* selfTestDescription(const std::string& name) {
    return name == "TestProjOnOffsetedTorusSurface" ? "TestProjOnOffsetedToruSurface" : nullptr;
}

// A test whose body is not built yet (most need spheres, tori, offset and
// swept surfaces or the face builder on periodic surfaces): it is listed at
// its place, so that indices and lookups by name hold, and running it says
// so instead of passing.
class PendingCADSelfTest : public Core::UnitTestCase {
public:
    PendingCADSelfTest(const std::string& name, std::int64_t position)
        : UnitTestCase("CAD", name, selfTestDescription(name) != nullptr ? selfTestDescription(name) : name,
                       position) {}

    bool run() override { throw ExceptionNotYetImplemented("Not yet implemented", "", "", 0); }
};

} // namespace

std::vector<std::unique_ptr<Core::UnitTestCase>> getAllTestCasesForCAD() {
    std::vector<std::unique_ptr<Core::UnitTestCase>> tests;
    for (const char* name : cadSelfTestNames)
        tests.push_back(std::make_unique<PendingCADSelfTest>(name, static_cast<std::int64_t>(tests.size())));
    return tests;
}

bool areClose(double value, double expected, double tolerance) {
    const double difference = value - expected;
    if (difference > tolerance)
        return false;
    if (difference < -tolerance)
        return false;
    return true;
}

} // namespace Ormel::CAD
