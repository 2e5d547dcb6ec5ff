// Slot ids and per-owner slot blocks.

#include "Core/Entities/UserData.h"

#include "Core/Exception.h"

#include <algorithm>

namespace Ormel::Core {

std::uint32_t UserDataManager::allocateId(UserDataModule* module) {
    ThreadLock lock(mutex_);
    if (!released_.empty()) {
        const std::uint32_t id = released_.back();
        released_.pop_back();
        used_[id] = true;
        modules_[id] = module;
        return id;
    }
    used_.push_back(true);
    modules_.push_back(module);
    return static_cast<std::uint32_t>(used_.size() - 1);
}

void UserDataManager::releaseId(std::uint32_t id) {
    ThreadLock lock(mutex_);
    if (id >= used_.size() || !used_[id])
        throw ExceptionCore("invalid identifier %d", "", "", 0, static_cast<int>(id));
    released_.push_back(id);
    used_[id] = false;
    modules_[id] = nullptr;
}

void UserDataManager::releaseAll(UserData& block) {
    ThreadLock lock(mutex_);
    const std::uint32_t count = block.size();
    for (std::uint32_t id = 0; id < count; ++id) {
        // Bounds read again at each step: a callback may take or give ids.
        if (id < used_.size() && used_[id] && modules_[id] != nullptr && block.has(id))
            modules_[id]->releaseUserData(this, id, block.get(id));
    }
}

UserData::~UserData() {
    if (manager_ != nullptr)
        manager_->releaseAll(*this);
}

void UserData::set(std::uint32_t id, void* value) {
    if (id >= values_.size()) {
        values_.resize(static_cast<std::size_t>(id) + 1, nullptr);
        used_.resize(static_cast<std::size_t>(id) + 1, false);
    }
    values_[id] = value;
    used_[id] = true;
}

void UserData::remove(std::uint32_t id) {
    if (id >= values_.size())
        return;
    values_[id] = nullptr;
    used_[id] = false;
}

bool UserData::isEmpty() const {
    return std::none_of(used_.begin(), used_.end(), [](bool used) { return used; });
}

} // namespace Ormel::Core
