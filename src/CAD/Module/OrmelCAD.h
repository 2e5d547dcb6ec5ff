#pragma once
// The CAD module object: names the module, holds the settings the curves
// read (the CAD precision and the discontinuity thresholds), makes the
// module's entities by type code (project files recreate them this way).
// Created on first use of instance(); its initialisation registers it with
// the Core.

#include "Core/Entities/Module.h"
#include "Core/Memory/Singleton.h"
#include "Geom/GeomProperties.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Ormel::CAD {

class OrmelCAD : public Core::Singleton<OrmelCAD>, public Core::Module {
public:
    // The CAD precision: the distance under which two points are one.
    ORMEL_PROPERTY(UnitLength, Core::DoubleProperty, true, "", "0.020000");
    // A break whose one-sided tangents differ by more is a tangency break.
    ORMEL_PROPERTY(TangencyAngle, Geom::AngleProperty, true, "", defaultTangencyAngle().toString());
    // Curvature breaks: the larger curvature must exceed the threshold and the
    // ratio of the smaller to the larger be below the ratio.
    ORMEL_PROPERTY(CurvatureThreshold, Core::DoubleProperty, true, "", "0.020000");
    ORMEL_PROPERTY(CurvatureRatio, Core::DoubleProperty, true, "", "0.500000");

    ~OrmelCAD() override;

    // "CAD" for both.
    std::string getModuleName() const override;
    std::string getOwnerName() const override;

    // The base's properties, then the four settings in declaration order.
    void listProperties(std::vector<Core::PropertyHandle>& list) override;

    // A new, unregistered curve of a code whose class exists, its fields
    // zero (identity placements, dirty length caches) until read fills them;
    // null for every other code.
    Core::Entity* createEntity(std::int32_t typeCode) override;

    // The calling thread's override when one is in force, else UnitLength.
    static double getPrecision();
    // The value a tolerance argument of -1 stands for: the CAD precision;
    // any other value is returned unchanged.
    static double resolveTolerance(double tolerance);

    double getUnitLength() const { return unitLength_; }
    double getTangencyAngle() const { return tangencyAngle_.value; }
    double getCurvatureThreshold() const { return curvatureThreshold_; }
    double getCurvatureRatio() const { return curvatureRatio_; }
    void setUnitLength(double value) { unitLength_ = value; }

    static Geom::Angle defaultTangencyAngle();

protected:
    void initialize() override;
    void finalize() override;

private:
    friend class Core::Singleton<OrmelCAD>;
    OrmelCAD();

    double unitLength_ = 0.02;
    Geom::Angle tangencyAngle_;
    double curvatureThreshold_ = 0.02;
    double curvatureRatio_ = 0.5;
};

// Sets the calling thread's CAD precision for its lifetime; the previous
// override (or none) comes back when it ends.
class PrecisionOverride {
public:
    explicit PrecisionOverride(double precision);
    PrecisionOverride(const PrecisionOverride&) = delete;
    PrecisionOverride& operator=(const PrecisionOverride&) = delete;
    ~PrecisionOverride();

private:
    bool hadOverride_;
    double previous_;
};

} // namespace Ormel::CAD
