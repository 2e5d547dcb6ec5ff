#include "Core/Entities/EntityReference.h"

#include "Core/Entities/Entity.h"
#include "Core/Entities/EntityTable.h"
#include "Core/Logging/Log.h"
#include "Core/OrmelCore.h"
#include "Core/Persistence/Serializer.h"

#include <algorithm>
#include <functional>
#include <memory>

namespace Ormel::Core {

namespace {
// The innermost read scope of the calling thread.
thread_local Serializer::EntityResolver::ReadScope* currentScope = nullptr;

// Orders records by id, then by address (std::less gives addresses a total
// order).
bool recordBefore(const std::pair<uint32_t, PointerAddress*>& a, const std::pair<uint32_t, PointerAddress*>& b) {
    if (a.first != b.first)
        return a.first < b.first;
    return std::less<PointerAddress*>()(a.second, b.second);
}
} // namespace

Serializer::EntityResolver::ReadScope::ReadScope(EntityResolver* resolver)
    : resolver_(resolver), outer_(currentScope) {
    if (resolver_ != nullptr)
        currentScope = this;
}

Serializer::EntityResolver::ReadScope::~ReadScope() {
    if (resolver_ == nullptr)
        return;
    currentScope = outer_;
    if (outer_ == nullptr || outer_->resolver_ != resolver_ || records_.empty())
        return;
    try {
        outer_->records_.insert(outer_->records_.end(), records_.begin(), records_.end());
    } catch (...) {
        // Out of memory: the outer read can no longer take these back; they
        // stay waiting as they would without scopes.
    }
}

void Serializer::EntityResolver::ReadScope::withdraw() {
    if (resolver_ == nullptr || records_.empty())
        return;
    // A record is matched by its id and address under the lock. A record
    // filled in meanwhile has left the pending map, and during a load its
    // address cannot come back under the same id: once the entity of an id
    // has arrived, references to it are resolved without a record.
    std::sort(records_.begin(), records_.end(), recordBefore);
    ThreadLock guard(resolver_->mutex);
    for (size_t first = 0; first < records_.size();) {
        const uint32_t id = records_[first].first;
        size_t last = first;
        while (last < records_.size() && records_[last].first == id)
            ++last;
        const auto waiting = resolver_->pending.find(id);
        if (waiting != resolver_->pending.end()) {
            std::vector<PointerAddress*>& list = waiting->second;
            const auto begin = records_.begin() + static_cast<std::ptrdiff_t>(first);
            const auto end = records_.begin() + static_cast<std::ptrdiff_t>(last);
            const auto ours = [&](PointerAddress* record) {
                const std::pair<uint32_t, PointerAddress*> key(id, record);
                if (!std::binary_search(begin, end, key, recordBefore))
                    return false;
                delete record;
                return true;
            };
            list.erase(std::remove_if(list.begin(), list.end(), ours), list.end());
            if (list.empty())
                resolver_->pending.erase(waiting);
        }
        first = last;
    }
    records_.clear();
}

void Serializer::EntityResolver::addPending(uint32_t storedId, PointerAddress* record) {
    std::unique_ptr<PointerAddress> owned(record);
    std::vector<PointerAddress*>& list = pending[storedId];
    ReadScope* scope = currentScope;
    if (scope != nullptr && scope->resolver_ == this)
        scope->records_.emplace_back(storedId, record);
    try {
        list.push_back(record);
    } catch (...) {
        if (scope != nullptr && scope->resolver_ == this)
            scope->records_.pop_back();
        throw;
    }
    owned.release();
}

Serializer::EntityResolver::~EntityResolver() {
    for (auto& [id, records] : pending) {
        for (PointerAddress* record : records)
            delete record;
    }
}

Entity* Serializer::EntityResolver::getEntity(uint32_t id) const {
    if (id == 0)
        return nullptr;
    return OrmelCore::instance()->getDataBase().getEntity(id);
}

void Serializer::EntityResolver::entityRead(Entity* entity) {
    ThreadLock guard(mutex);
    const uint32_t storedId = entity->getId();
    DataBase& table = OrmelCore::instance()->getDataBase();
    if (remapping)
        remapTable[storedId] = table.registerWithFreshId(entity);
    else
        table.registerWithId(entity);
    if (deferAll)
        return;
    const auto waiting = pending.find(storedId);
    if (waiting == pending.end())
        return;
    std::vector<PointerAddress*> records = std::move(waiting->second);
    pending.erase(waiting);
    for (PointerAddress* record : records) {
        typeMismatches += !record->set(entity);
        delete record;
    }
}

void Serializer::EntityResolver::resolvePending() {
    ThreadLock guard(mutex);
    std::map<uint32_t, std::vector<PointerAddress*>> waiting;
    waiting.swap(pending);
    for (auto& [storedId, records] : waiting) {
        uint32_t id = storedId;
        if (remapping) {
            const auto found = remapTable.find(storedId);
            id = found != remapTable.end() ? found->second : 0;
        }
        Entity* entity = getEntity(id);
        for (PointerAddress*& record : records) {
            if (entity != nullptr)
                typeMismatches += !record->set(entity);
            delete record;
            record = nullptr;
        }
    }
    deferAll = false;
}

uint32_t Serializer::EntityResolver::countTypeMismatches() {
    ThreadLock guard(mutex);
    return typeMismatches;
}

uint32_t Serializer::EntityResolver::countUnassigned() {
    ThreadLock guard(mutex);
    uint32_t count = 0;
    for (const auto& [storedId, records] : pending) {
        for (const PointerAddress* record : records) {
            if (!record->isUnassigned())
                continue;
            print(DEBUG, "unassigned: addr:%p id:%u usedCount:%u\n", static_cast<const void*>(record), storedId,
                  static_cast<unsigned>(records.size()));
            ++count;
        }
    }
    return count;
}

} // namespace Ormel::Core
