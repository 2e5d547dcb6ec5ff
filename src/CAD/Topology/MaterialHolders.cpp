#include "CAD/Topology/MaterialHolders.h"

#include "Core/Entities/DestroyedDispatcher.h"
#include "Core/Entities/Entity.h"
#include "Core/Threads/Mutex.h"
#include "Material/Material.h"

#include <set>

namespace Ormel::CAD {

namespace {

class MaterialHolderRegistry : public Core::DestroyedListener<Core::Entity> {
public:
    static MaterialHolderRegistry& instance() {
        // Never destroyed: holders may outlive any static destruction order.
        static MaterialHolderRegistry* registry = new MaterialHolderRegistry;
        return *registry;
    }

    void add(MaterialHolder* holder) {
        Core::ThreadLock lock(mutex_);
        holders_.insert(holder);
    }

    void remove(MaterialHolder* holder) {
        Core::ThreadLock lock(mutex_);
        holders_.erase(holder);
    }

    void entityDestroyed(Core::Entity* entity) override {
        auto* material = static_cast<Mtl::Material*>(entity);
        Core::ThreadLock lock(mutex_);
        for (MaterialHolder* holder : holders_)
            holder->dropMaterial(material);
    }

private:
    MaterialHolderRegistry() { Core::DestroyedDispatcher<Mtl::Material, Core::Entity>::addListener(this); }

    Core::Mutex mutex_;
    std::set<MaterialHolder*> holders_;
};

} // namespace

MaterialHolder::~MaterialHolder() {
    if (enlisted_)
        MaterialHolderRegistry::instance().remove(this);
}

void MaterialHolder::enlistAsMaterialHolder() {
    if (enlisted_)
        return;
    enlisted_ = true;
    MaterialHolderRegistry::instance().add(this);
}

void startMaterialHolders() {
    MaterialHolderRegistry::instance();
}

} // namespace Ormel::CAD
