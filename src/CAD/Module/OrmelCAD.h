#pragma once
// The CAD module object: names the module, holds the four CAD settings (the
// CAD precision and the discontinuity thresholds) and the per-thread
// precision overrides, makes the module's entities by type code (project
// files recreate them this way) and checks the CAD entities a load brought
// in. Created on first use of instance(); its initialisation registers it
// with the Core.

#include "CAD/Module/UnitLengthProperty.h"
#include "Core/Entities/DestroyedDispatcher.h"
#include "Core/Entities/Module.h"
#include "Core/Memory/Singleton.h"
#include "Core/Startup/UnitTestCase.h"
#include "Core/Threads/Mutex.h"
#include "Core/Threads/ThreadLocalValue.h"
#include "Geom/GeomProperties.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Ormel::CAD {

class CADEntity;
class Model;

class OrmelCAD : public Core::Singleton<OrmelCAD>, public Core::Module {
public:
    // The CAD precision: the distance under which two points are one. Must
    // be a finite length above 0.
    ORMEL_PROPERTY(UnitLength, UnitLengthProperty, true, "", "0.020000");
    // A break whose one-sided tangents differ by more is a tangency break.
    ORMEL_PROPERTY(TangencyAngle, Geom::AngleProperty, true, "", defaultTangencyAngle().toString());
    // Curvature breaks: the larger curvature must exceed the threshold and the
    // ratio of the smaller to the larger be below the ratio.
    ORMEL_PROPERTY(CurvatureThreshold, Core::DoubleProperty, true, "", "0.020000");
    ORMEL_PROPERTY(CurvatureRatio, Core::DoubleProperty, true, "", "0.500000");

    using EntityMaker = std::function<Core::Entity*()>;

    ~OrmelCAD() override;

    // "CAD" for both.
    std::string getModuleName() const override;
    std::string getOwnerName() const override;

    // The base's properties, then the four settings in declaration order.
    void listProperties(std::vector<Core::PropertyHandle>& list) override;

    // A new, unregistered entity of a code whose class is built, in its
    // default state until read fills it; null for every other code.
    Core::Entity* createEntity(std::int32_t typeCode) override;
    // Entity classes that join the module later (surface kinds, test
    // doubles) add their maker here; a null maker removes it again.
    void registerEntityMaker(std::int32_t typeCode, EntityMaker maker);

    // Fails the load ("Invalid CAD model: ...") when a CAD entity read holds
    // a member that never resolved.
    void afterRead(std::int32_t formatVersion) override;
    void clearSession() override;

    // The self-test list, built on the first request of either and kept;
    // getUnitTest is null out of range.
    std::vector<Core::UnitTestCase*> getUnitTests() override;
    Core::UnitTestCase* getUnitTest(std::int32_t index) override;

    // The calling thread's override when one is in force, else UnitLength.
    static double getPrecision();
    // The value a tolerance argument of -1 stands for: the CAD precision;
    // any other value is returned unchanged.
    static double resolveTolerance(double tolerance);

    double getUnitLength() const { return unitLength_; }
    double getTangencyAngle() const { return tangencyAngle_.value; }
    double getCurvatureThreshold() const { return curvatureThreshold_; }
    double getCurvatureRatio() const { return curvatureRatio_; }
    // Through the property, with its notifications and its check.
    void setUnitLength(double value);

    static Geom::Angle defaultTangencyAngle();

    // Loading: an entity read asks to be checked once every entity is in
    // (CADEntity::checkLoaded); a destroyed entity withdraws.
    void addLoadCheck(CADEntity* entity);
    void forgetLoadCheck(CADEntity* entity);

protected:
    void initialize() override;
    void finalize() override;

private:
    friend class Core::Singleton<OrmelCAD>;
    friend class ModelPrecisionScope;
    OrmelCAD();

    double unitLength_ = 0.02;
    Geom::Angle tangencyAngle_;
    double curvatureThreshold_ = 0.02;
    double curvatureRatio_ = 0.5;
    Core::ThreadLocalValue<double> threadPrecision_{0.02};
    Core::Mutex makersMutex_;
    std::map<std::int32_t, EntityMaker> makers_;
    Core::Mutex checksMutex_;
    std::vector<CADEntity*> loadChecks_;
    Core::Mutex unitTestsMutex_;
    std::vector<std::unique_ptr<Core::UnitTestCase>> unitTests_;
};

// Applies one model's precision to the calling thread for its lifetime.
// Scopes nest; the outermost removes the thread's entry, so the thread
// follows UnitLength again afterwards.
class ModelPrecisionScope {
public:
    explicit ModelPrecisionScope(const Model* model);
    ModelPrecisionScope(const ModelPrecisionScope&) = delete;
    ModelPrecisionScope& operator=(const ModelPrecisionScope&) = delete;
    virtual ~ModelPrecisionScope();

private:
    bool hadEntry_ = false;
    double saved_ = 0;
    const Model* model_;
};

} // namespace Ormel::CAD
