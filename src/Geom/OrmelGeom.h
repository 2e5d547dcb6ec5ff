#pragma once
// The geometry module object: registers the module with the Core and holds
// the debug-drawing interface in use. Created on first use of instance().

#include "Core/Entities/Module.h"
#include "Core/Memory/Singleton.h"

#include <atomic>
#include <string>

namespace Ormel::Geom {

class DebugTools;

class OrmelGeom : public Core::Singleton<OrmelGeom>, public Core::Module {
public:
    ~OrmelGeom() override;

    // "Geom".
    std::string getModuleName() const override;
    // "Geometry".
    std::string getOwnerName() const override;

    DebugTools* getDebugTools() const { return debugTools_.load(std::memory_order_acquire); }
    // Installs a debugging implementation that shows the drawings; null puts
    // the default one, which draws nothing, back. The caller keeps `tools`
    // alive while it is installed.
    void setDebugTools(DebugTools* tools);

protected:
    // Registers the module with the Core; finalize unregisters it.
    void initialize() override;
    void finalize() override;

private:
    friend class Core::Singleton<OrmelGeom>;
    OrmelGeom();

    std::atomic<DebugTools*> debugTools_;
};

} // namespace Ormel::Geom
