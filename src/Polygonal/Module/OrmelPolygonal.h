#pragma once
// The Polygonal module object: names the module, holds its two angle
// settings, makes the module's entities by type code (project files recreate
// them this way) and lists the module's self-tests. Created on first use of
// instance(); its initialisation registers it with the Core.

#include "Core/Entities/Module.h"
#include "Core/Memory/Singleton.h"
#include "Geom/GeomProperties.h"

#include <memory>
#include <vector>

namespace Ormel::Polygonal {

class OrmelPolygonal : public Core::Singleton<OrmelPolygonal>, public Core::Module {
public:
    // Sharp-edge threshold that normal, tangent and crack-edge steps fall back
    // on; flatness limit of the decimation's flip validator.
    ORMEL_PROPERTY(SharpAngle, Geom::AngleProperty, true, "", defaultSharpAngle().toString());
    ORMEL_PROPERTY(FlatAngle, Geom::AngleProperty, true, "", defaultFlatAngle().toString());

    ~OrmelPolygonal() override;

    // "Polygonal" for both.
    std::string getModuleName() const override;
    std::string getOwnerName() const override;

    // The base's properties, then SharpAngle, then FlatAngle.
    void listProperties(std::vector<Core::PropertyHandle>& list) override;

    // A new, unregistered entity of a code of the module that has a concrete
    // class built so far; null for every other code.
    Core::Entity* createEntity(std::int32_t typeCode) override;

    // The self-test list, built on first request.
    std::vector<Core::UnitTestCase*> getUnitTests() override;
    // Null for an index outside the list.
    Core::UnitTestCase* getUnitTest(std::int32_t index) override;

    // In radians.
    double getSharpAngle() const { return sharpAngle_.value; }
    double getFlatAngle() const { return flatAngle_.value; }

    static Geom::Angle defaultSharpAngle();
    static Geom::Angle defaultFlatAngle();

protected:
    void initialize() override;
    void finalize() override;

private:
    friend class Core::Singleton<OrmelPolygonal>;
    OrmelPolygonal();

    std::vector<std::unique_ptr<Core::UnitTestCase>> unitTests_;
    Geom::Angle sharpAngle_;
    Geom::Angle flatAngle_;
};

} // namespace Ormel::Polygonal
