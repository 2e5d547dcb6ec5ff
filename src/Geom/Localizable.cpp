#include "Geom/Localizable.h"

#include "Core/Exception.h"
#include "Core/Threads/Mutex.h"
#include "Core/OrmelCore.h"
#include "Geom/AABB.h"
#include "Geom/LocalFrame.h"
#include "Geom/MatrixCache.h"
#include "Geom/OBB.h"
#include "Geom/Ray.h"
#include "Geom/Segment.h"
#include "Geom/SpacePartitioning.h"
#include "Geom/SpacePartitioningContainer.h"
#include "Geom/Sphere.h"
#include "Geom/Transformable.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace Ormel::Geom {

struct Localizable::Record {
    // Registration order, duplicates allowed.
    std::vector<SpacePartitioningContainer*> observers;
    Core::Mutex boxMutex;
    std::unique_ptr<AABB> box;
};

namespace {

// Appends to a result list the caller asked for.
template <typename T> void appendIfAsked(std::vector<T>* list, const T& value) {
    if (list != nullptr)
        list->push_back(value);
}

// While the session is cleared every entity goes at once: nothing is re-filed.
bool sessionIsClearing() {
    Core::OrmelCore* core = Core::OrmelCore::existingInstance();
    return core != nullptr && core->isResetting();
}

class LockGuard {
public:
    explicit LockGuard(Localizable* localizable) : localizable_(localizable) { localizable_->lock(); }
    LockGuard(const LockGuard&) = delete;
    LockGuard& operator=(const LockGuard&) = delete;
    ~LockGuard() { localizable_->unlock(); }

private:
    Localizable* localizable_;
};

} // namespace

bool LocalizableFilter::accept(Localizable*) {
    return true;
}

bool LocalizableFilter::enter(Localizable*) {
    return true;
}

void LocalizableFilter::leave(Localizable*) {}

LocalizableFilter& acceptAllFilter() {
    static LocalizableFilter filter;
    return filter;
}

FilterScope::FilterScope(LocalizableFilter* filter, Localizable* localizable)
    : filter_(filter != nullptr ? filter : &acceptAllFilter()), localizable_(localizable) {
    entered_ = filter_->enter(localizable_);
    proceeds_ = entered_ && (localizable_->isComposite() || filter_->accept(localizable_));
}

FilterScope::~FilterScope() {
    if (entered_)
        filter_->leave(localizable_);
}

Localizable::~Localizable() {
    notifyObservers();
    clearCache();
}

Point3 Localizable::getClosestPoint(const Point3& point) {
    Point3 scratch;
    return getClosestPointParams(point, scratch);
}

Point3 Localizable::getClosestPointParams(const Point3& point, Point3&) {
    return getClosestPoint(point);
}

bool Localizable::intersectLine(const Ray&, double*, double, Point3*) {
    return false;
}

bool Localizable::intersectRay(const Ray&, double*, double, Point3*) {
    return false;
}

bool Localizable::intersectSegment(const Segment&, double*) {
    return false;
}

bool Localizable::intersectsAABB(const AABB&) {
    return false;
}

bool Localizable::intersectsOBB(const OBB&) {
    return false;
}

bool Localizable::intersectsSphere(const Sphere& sphere, double* distance, Point3* point, Point3* params) {
    Point3 localParams;
    const Point3 closest = params != nullptr ? getClosestPointParams(sphere.center, localParams)
                                             : getClosestPoint(sphere.center);
    const double d = closest.distance(sphere.center);
    if (d > sphere.radius)
        return false;
    if (distance != nullptr)
        *distance = d;
    if (point != nullptr)
        *point = closest;
    if (params != nullptr)
        *params = localParams;
    return true;
}

Point3 Localizable::findClosestPoint(const Point3& point, LocalizableHit& hit, LocalizableFilter* filter,
                                     double maxDistance, Point3* params) {
    hit = LocalizableHit{};
    FilterScope scope(filter, this);
    if (!scope.proceeds())
        return {};
    Point3 localParams;
    const Point3 closest =
        params != nullptr ? getClosestPointParams(point, localParams) : getClosestPoint(point);
    if (maxDistance >= 0 && !(maxDistance > closest.distance(point)))
        return {};
    if (params != nullptr)
        *params = localParams;
    hit.localizable = this;
    return closest;
}

bool Localizable::collectLineHits(const Ray& line, LocalizableHits& hits, LocalizableFilter* filter,
                                  std::vector<double>* distances, double tolerance,
                                  std::vector<Point3>* params) {
    FilterScope scope(filter, this);
    if (!scope.proceeds())
        return false;
    double t = 0;
    Point3 p;
    if (!intersectLine(line, &t, tolerance, params != nullptr ? &p : nullptr))
        return false;
    appendIfAsked(distances, t);
    appendIfAsked(params, p);
    hits.push_back({{}, this});
    return true;
}

bool Localizable::collectRayHits(const Ray& ray, LocalizableHits& hits, LocalizableFilter* filter,
                                 std::vector<double>* distances, double tolerance,
                                 std::vector<Point3>* params, int) {
    FilterScope scope(filter, this);
    if (!scope.proceeds())
        return false;
    double t = 0;
    Point3 p;
    if (!intersectRay(ray, &t, tolerance, params != nullptr ? &p : nullptr) || t < -1e-12)
        return false;
    appendIfAsked(distances, t);
    appendIfAsked(params, p);
    hits.push_back({{}, this});
    return true;
}

LocalizableHit Localizable::findNearestRayHit(const Ray& ray, double& best, LocalizableFilter* filter,
                                              double tolerance, Point3* params) {
    FilterScope scope(filter, this);
    if (!scope.proceeds())
        return {};
    double t = 0;
    Point3 p;
    if (!intersectRay(ray, &t, tolerance, &p) || t < -1e-12 || t > best)
        return {};
    best = t;
    if (params != nullptr)
        *params = p;
    return {{}, this};
}

LocalizableHit Localizable::findNearestLineHit(const Ray& line, double& best, LocalizableFilter* filter,
                                               double tolerance, Point3* params) {
    FilterScope scope(filter, this);
    if (!scope.proceeds())
        return {};
    double t = 0;
    Point3 p;
    if (!intersectLine(line, &t, tolerance, &p) || std::fabs(t) > std::fabs(best))
        return {};
    best = t;
    if (params != nullptr)
        *params = p;
    return {{}, this};
}

bool Localizable::collectSegmentHits(const Segment& segment, LocalizableHits& hits, LocalizableFilter* filter,
                                     std::vector<double>* parameters) {
    FilterScope scope(filter, this);
    if (!scope.proceeds())
        return false;
    double t = 0;
    if (!intersectSegment(segment, &t))
        return false;
    appendIfAsked(parameters, t);
    hits.push_back({{}, this});
    return true;
}

bool Localizable::collectInAABB(const AABB& box, LocalizableHits& hits, LocalizableFilter* filter) {
    FilterScope scope(filter, this);
    if (!scope.proceeds() || !intersectsAABB(box))
        return false;
    hits.push_back({{}, this});
    return true;
}

bool Localizable::collectInOBB(const OBB& box, LocalizableHits& hits, LocalizableFilter* filter) {
    FilterScope scope(filter, this);
    if (!scope.proceeds() || !intersectsOBB(box))
        return false;
    hits.push_back({{}, this});
    return true;
}

bool Localizable::collectInSphere(const Sphere& sphere, LocalizableHits& hits, LocalizableFilter* filter,
                                  std::vector<double>* distances, std::vector<Point3>* points,
                                  std::vector<Point3>* params, int) {
    FilterScope scope(filter, this);
    if (!scope.proceeds())
        return false;
    double d = 0;
    Point3 point;
    Point3 p;
    if (!intersectsSphere(sphere, &d, &point, params != nullptr ? &p : nullptr))
        return false;
    appendIfAsked(distances, d);
    appendIfAsked(points, point);
    appendIfAsked(params, p);
    hits.push_back({{}, this});
    return true;
}

void Localizable::collectAll(LocalizableHits& hits, LocalizableFilter* filter, int maxCount) {
    if (maxCount >= 0 && hits.size() >= static_cast<std::size_t>(maxCount))
        return;
    if ((filter != nullptr ? filter : &acceptAllFilter())->accept(this))
        hits.push_back({{}, this});
}

bool Localizable::intersects(Localizable* other, const Matrix4* transform, MatrixCache* inverse,
                             LocalizablePairs* pairs, const AABB* otherBox) {
    // A composite drives: it walks its index against this one, placed by the
    // inverse transform; the pairs come back with their sides swapped.
    if (other->isComposite() && other->hasPartitioning()) {
        Matrix4 backward;
        if (transform != nullptr) {
            if (inverse == nullptr)
                backward = checkedInverse(*transform);
            else {
                inverse->refreshInverse(*transform);
                backward = inverse->get();
            }
        }
        MatrixCache forward(transform != nullptr ? *transform : Matrix4());
        LocalizablePairs found;
        const bool result = other->intersects(this, transform != nullptr ? &backward : nullptr, &forward,
                                              pairs != nullptr ? &found : nullptr, nullptr);
        if (pairs != nullptr)
            for (auto& [theirs, mine] : found)
                pairs->push_back({std::move(mine), std::move(theirs)});
        return result;
    }
    const AABB mine = getAABB();
    const AABB theirs = otherBox != nullptr ? *otherBox : other->getAABB();
    const bool meets = transform == nullptr
                           ? mine.intersects(theirs)
                           : theirs.isValid() && mine.intersectsOBB(theirs.toOBB(*transform));
    if (meets && pairs != nullptr)
        pairs->push_back({{{}, this}, {{}, other}});
    return meets;
}

Localizable::Record* Localizable::createRecord() {
    if (!acceptsObservers())
        return nullptr;
    LockGuard guard(this);
    Record* record = record_.load();
    if (record != nullptr)
        return record;
    auto* made = new Record();
    if (record_.compare_exchange_strong(record, made))
        return made;
    delete made;
    return record;
}

AABB Localizable::getAABB() {
    if (!cachesAABB())
        return toOuterAABB(computeAABB());
    {
        LockGuard guard(this);
        if (Record* record = createRecord()) {
            Core::ThreadLock boxLock(record->boxMutex);
            if (record->box)
                return *record->box;
        }
    }
    const AABB box = toOuterAABB(computeAABB());
    LockGuard guard(this);
    if (Record* record = createRecord()) {
        Core::ThreadLock boxLock(record->boxMutex);
        record->box = std::make_unique<AABB>(box);
    }
    return box;
}

void Localizable::invalidate() {
    if (sessionIsClearing())
        return;
    std::vector<SpacePartitioningContainer*> observers;
    {
        LockGuard guard(this);
        if (record_ == nullptr)
            return;
        observers = record_.load()->observers;
        clearCache();
    }
    // Observers run outside the lock: they call back into add/removeObserver.
    std::vector<SpacePartitioningContainer*> held;
    for (auto it = observers.rbegin(); it != observers.rend(); ++it)
        if ((*it)->removeForUpdate(this))
            held.push_back(*it);
    std::reverse(held.begin(), held.end());
    for (SpacePartitioningContainer* container : held)
        if (!container->insert(this))
            container->getPartitioning()->insert(this);
}

void Localizable::notifyObservers() {
    if (sessionIsClearing())
        return;
    std::vector<SpacePartitioningContainer*> observers;
    {
        LockGuard guard(this);
        if (record_ == nullptr)
            return;
        observers = record_.load()->observers;
    }
    for (auto it = observers.rbegin(); it != observers.rend(); ++it)
        (*it)->remove(this);
}

void Localizable::clearCache() {
    LockGuard guard(this);
    delete record_.exchange(nullptr);
    for (Localizable* dependent : getDependents())
        dependent->dropCachedAABB();
}

void Localizable::dropCachedAABB() {
    if (!cachesAABB())
        return;
    LockGuard guard(this);
    if (record_ == nullptr)
        return;
    {
        Core::ThreadLock boxLock(record_.load()->boxMutex);
        record_.load()->box.reset();
    }
    for (Localizable* dependent : getDependents())
        dependent->dropCachedAABB();
}

void Localizable::addObserver(SpacePartitioningContainer* container) {
    LockGuard guard(this);
    if (Record* record = createRecord())
        record->observers.push_back(container);
}

void Localizable::removeObserver(SpacePartitioningContainer* container) {
    LockGuard guard(this);
    if (record_ == nullptr)
        return;
    auto& observers = record_.load()->observers;
    observers.erase(std::remove(observers.begin(), observers.end(), container), observers.end());
    if (!observers.empty())
        return;
    {
        Core::ThreadLock boxLock(record_.load()->boxMutex);
        if (record_.load()->box)
            return;
    }
    clearCache();
}

std::vector<SpacePartitioningContainer*> Localizable::getObserversOf(const SpacePartitioning* partitioning) {
    std::vector<SpacePartitioningContainer*> result;
    LockGuard guard(this);
    if (record_ != nullptr)
        for (SpacePartitioningContainer* container : record_.load()->observers)
            if (container->getPartitioning() == partitioning)
                result.push_back(container);
    return result;
}

double Localizable::distanceTo(const Point3& point) {
    return getClosestPointOuter(point).distance(point);
}

Point3 Localizable::toLocalPoint(const Point3& point) const {
    return LocalFrame(getTransformable()).toLocalPoint(point);
}

Point3 Localizable::toLocalVector(const Point3& vector) const {
    return LocalFrame(getTransformable()).toLocalVector(vector);
}

Point3 Localizable::toOuterPoint(const Point3& point) const {
    return LocalFrame(getTransformable()).toOuterPoint(point);
}

AABB Localizable::toOuterAABB(const AABB& box) const {
    // Only the forward matrix: a box never needs the inverse.
    const ITransformable* transformable = getTransformable();
    return transformable == nullptr || transformable->isIdentity()
               ? box
               : box.transformed(transformable->getMatrix());
}

Point3 Localizable::getClosestPointOuter(const Point3& point) {
    const LocalFrame frame(getTransformable());
    return frame.toOuterPoint(getClosestPoint(frame.toLocalPoint(point)));
}

Point3 Localizable::findClosestPointOuter(const Point3& point, LocalizableHit& hit, LocalizableFilter* filter,
                                          double maxDistance, Point3* params) {
    return LocalFrame(getTransformable())
        .findClosestPoint(point, hit, maxDistance, [&](const Point3& p, double d) {
            return findClosestPoint(p, hit, filter, d, params);
        });
}

bool Localizable::intersectRayOuter(const Ray& ray, double* t, double tolerance, Point3* params) {
    try {
        return intersectRay(LocalFrame(getTransformable()).toLocalRay(ray), t, tolerance, params);
    } catch (const Ormel::Exception& error) {
        error.log();
        return false;
    }
}

bool Localizable::collectLineHitsOuter(const Ray& line, LocalizableHits& hits, LocalizableFilter* filter,
                                       std::vector<double>* distances, double tolerance,
                                       std::vector<Point3>* params) {
    return collectLineHits(LocalFrame(getTransformable()).toLocalLine(line), hits, filter, distances,
                           tolerance, params);
}

bool Localizable::collectRayHitsOuter(const Ray& ray, LocalizableHits& hits, LocalizableFilter* filter,
                                      std::vector<double>* distances, double tolerance,
                                      std::vector<Point3>* params, int maxCount) {
    return LocalFrame(getTransformable()).collectRayHits(ray, distances, [&](const Ray& local) {
        return collectRayHits(local, hits, filter, distances, tolerance, params, maxCount);
    });
}

LocalizableHit Localizable::findNearestRayHitOuter(const Ray& ray, double& best, LocalizableFilter* filter,
                                                   double tolerance, Point3* params) {
    return LocalFrame(getTransformable())
        .findNearestRayHit(ray, best, [&](const Ray& local, double& localBest) {
            return findNearestRayHit(local, localBest, filter, tolerance, params);
        });
}

LocalizableHit Localizable::findNearestLineHitOuter(const Ray& line, double& best, LocalizableFilter* filter,
                                                    double tolerance, Point3* params) {
    return LocalFrame(getTransformable())
        .findNearestLineHit(line, best, [&](const Ray& local, double& localBest) {
            return findNearestLineHit(local, localBest, filter, tolerance, params);
        });
}

bool Localizable::collectSegmentHitsOuter(const Segment& segment, LocalizableHits& hits,
                                          LocalizableFilter* filter, std::vector<double>* parameters) {
    return collectSegmentHits(LocalFrame(getTransformable()).toLocalSegment(segment), hits, filter,
                              parameters);
}

bool Localizable::collectInAABBOuter(const AABB& box, LocalizableHits& hits, LocalizableFilter* filter) {
    return LocalFrame(getTransformable())
        .collectInAABB(
            box, [&](const AABB& local) { return collectInAABB(local, hits, filter); },
            [&](const OBB& local) { return collectInOBB(local, hits, filter); });
}

bool Localizable::collectInOBBOuter(const OBB& box, LocalizableHits& hits, LocalizableFilter* filter) {
    return collectInOBB(LocalFrame(getTransformable()).toLocalOBB(box), hits, filter);
}

bool Localizable::collectInSphereOuter(const Sphere& sphere, LocalizableHits& hits, LocalizableFilter* filter,
                                       std::vector<double>* distances, std::vector<Point3>* points,
                                       std::vector<Point3>* params, int maxCount) {
    return LocalFrame(getTransformable())
        .collectInSphere(sphere, hits, distances, points, maxCount,
                         [&](const Sphere& local, std::vector<double>* d, std::vector<Point3>* p) {
                             return collectInSphere(local, hits, filter, d, p, params, maxCount);
                         });
}

} // namespace Ormel::Geom
