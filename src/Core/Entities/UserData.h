#pragma once
// Data that clients (exporters, viewers, algorithms) hang on objects they do
// not own, found again in constant time. Each client module takes a slot id
// from the manager of an owner kind; each owner carries a small block of
// untyped pointers indexed by slot id. When an owner dies while slots still
// hold values, each slot's module is called back to free its value.

#include "Core/Threads/Mutex.h"

#include <cstdint>
#include <deque>
#include <vector>

namespace Ormel::Core {

class UserData;
class UserDataManager;

// Base of every client of user data.
class UserDataModule {
public:
    UserDataModule() = default;
    UserDataModule(const UserDataModule&) = delete;
    UserDataModule& operator=(const UserDataModule&) = delete;
    // Called when an owner that still holds `value` in slot `id` of
    // `manager`'s kind is destroyed; the manager lock is held.
    virtual void releaseUserData(UserDataManager* manager, std::uint32_t id, void* value) {}
    virtual ~UserDataModule() = default;
};

// The slot ids of one owner kind; each kind derives its own singleton.
class UserDataManager : public ThreadSafe {
public:
    UserDataManager() = default;
    ~UserDataManager() override = default;

    // The most recently released id when there is one, else the next new id
    // (the first is 0).
    std::uint32_t allocateId(UserDataModule* module);
    // Throws ExceptionCore "invalid identifier %d" for an id that is not held.
    // Values still stored under the id in owners stay where they are.
    void releaseId(std::uint32_t id);
    // Called by a dying block: hands each of its values to the module that
    // holds the slot, lowest slot first. Released slots are skipped.
    void releaseAll(UserData& block);

private:
    std::vector<bool> used_;
    std::vector<UserDataModule*> modules_;
    std::deque<std::uint32_t> released_;
};

// The slot block of one owner; it grows to the highest slot set.
class UserData {
public:
    explicit UserData(UserDataManager* manager) : manager_(manager) {}
    UserData(const UserData&) = delete;
    UserData& operator=(const UserData&) = delete;
    // Gives the remaining values back through the manager (releaseAll).
    virtual ~UserData();

    void* get(std::uint32_t id) const { return has(id) ? values_[id] : nullptr; }
    bool has(std::uint32_t id) const { return id < used_.size() && used_[id]; }
    void set(std::uint32_t id, void* value);
    void remove(std::uint32_t id);
    bool isEmpty() const;
    std::uint32_t size() const { return static_cast<std::uint32_t>(values_.size()); }

private:
    UserDataManager* manager_;
    std::vector<void*> values_;
    std::vector<bool> used_;
};

// Base of an owner class of the kind whose manager singleton is M.
template <class M> class UserDataOwner {
public:
    UserDataOwner() = default;
    UserDataOwner(const UserDataOwner&) = delete;
    UserDataOwner& operator=(const UserDataOwner&) = delete;
    virtual ~UserDataOwner() { delete block_; }

    void setUserData(std::uint32_t id, void* value) {
        beforeSetUserData(id, value);
        {
            ThreadLock lock(mutex_);
            if (block_ == nullptr)
                block_ = new UserData(M::instance());
            block_->set(id, value);
        }
        afterSetUserData(id);
    }

    void* getUserData(std::uint32_t id) const {
        ThreadLock lock(mutex_);
        return block_ != nullptr ? block_->get(id) : nullptr;
    }

    // The block goes once its last value is removed.
    void removeUserData(std::uint32_t id) {
        ThreadLock lock(mutex_);
        if (block_ == nullptr)
            return;
        block_->remove(id);
        if (block_->isEmpty()) {
            delete block_;
            block_ = nullptr;
        }
    }

    // The current block, null when the owner holds no value.
    const UserData* getUserDataBlock() const { return block_; }

protected:
    virtual void beforeSetUserData(std::uint32_t id, void* value) {}
    virtual void afterSetUserData(std::uint32_t id) {}

private:
    mutable Mutex mutex_;
    UserData* block_ = nullptr;
};

} // namespace Ormel::Core
