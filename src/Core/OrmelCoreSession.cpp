// Session reset.

#include "Core/OrmelCore.h"

namespace Ormel::Core {

void OrmelCore::resetSession(bool reinitialize) {
    SessionWriteGuard guard(*this);

    // Whatever a module throws, the table takes ids back again, entities are
    // released normally again and undo follows its setting.
    struct Restore {
        OrmelCore& core;
        ~Restore() {
            core.dataBase_.enableIdReuse();
            core.setResetting(false);
            core.undoRedoManager_.setEnabled(core.enableUndoRedo_);
        }
    } restore{*this};

    setResetting(true);
    undoRedoManager_.setEnabled(false);
    const std::vector<Module*> modules = getModulesInDependencyOrder();
    // Ids released while the modules clear must not go to entities that are
    // made meanwhile and would outlive the reset.
    dataBase_.disableIdReuse();
    for (auto module = modules.rbegin(); module != modules.rend(); ++module)
        (*module)->clearSession();
    sendMessage(new Message(Message::SessionCleared));
    dataBase_.destroyAllEntities();
    dataBase_.enableIdReuse();
    setResetting(false);

    if (reinitialize) {
        for (Module* module : modules)
            module->initializeSession();
        sendMessage(new Message(Message::SessionLoaded));
    }
}

} // namespace Ormel::Core
