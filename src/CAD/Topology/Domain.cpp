#include "CAD/Topology/Domain.h"

#include "CAD/ExceptionCAD.h"
#include "CAD/Module/TypeCodes.h"
#include "CAD/Topology/Body.h"
#include "CAD/Topology/CoEdge.h"
#include "CAD/Topology/Edge.h"
#include "CAD/Topology/Loop.h"
#include "CAD/Topology/Model.h"
#include "CAD/Topology/ReadSupport.h"
#include "CAD/Topology/Shell.h"
#include "Material/Material.h"

#include <set>

namespace Ormel::CAD {

namespace {

// Counts the nesting of the two evaluation defaults on one domain.
class DomainEvaluationGuard {
public:
    explicit DomainEvaluationGuard(int& depth) : depth_(depth) {
        if (++depth_ > 2) {
            --depth_;
            throw ExceptionNotYetImplemented("Not yet implemented", "", "", 0);
        }
    }
    DomainEvaluationGuard(const DomainEvaluationGuard&) = delete;
    DomainEvaluationGuard& operator=(const DomainEvaluationGuard&) = delete;
    ~DomainEvaluationGuard() { --depth_; }

private:
    int& depth_;
};

} // namespace

Domain::Domain() = default;

Domain::Domain(Unregistered unregistered) : Shape(unregistered) {}

Domain::~Domain() {
    Core::clearLinkedList(referencers_);
}

void Domain::destroyIfRequested(const DestroyRequest& request) {
    Core::DestroyedDispatcher<Domain, Core::Entity>::notifyDestroyed(this);
    releaseDomain(request);
    Shape::destroyIfRequested(request);
}

void Domain::releaseDomain(const DestroyRequest& request) {
    if (request.detach) {
        addPreventDestroy();
        for (Shell* shell : getShells())
            shell->removeDomain(this);
        auto* message = new DomainMessage;
        sendMessage(message);
        std::vector<Loop*> loops;
        loops.swap(loops_);
        for (Loop* loop : loops) {
            if (loop == nullptr)
                continue;
            setLoopDomain(loop, nullptr);
            destroyEntity(loop);
        }
        releasePreventDestroy();
    }
    Core::clearLinkedList(referencers_);
    if (request.deleteObject)
        Core::Emitter::detachAll();
}

ORMEL_CAD_IDENTITY_ONLY(Domain, Shape, TypeCode::Domain, "Domain")

void Domain::write(Core::Serializer& serializer) const {
    Shape::write(serializer);
    writeReferenceVector(serializer, loops_);
    serializer.writeBool(orientation_);
    serializer.writeEntityRef(material_);
    serializer.writeUInt64(Core::linkedListSize(referencers_));
    for (const Core::LinkedList<CADEntity*>* node = referencers_; node != nullptr; node = node->next)
        serializer.writeEntityRef(node->value);
}

void Domain::read(Core::Serializer& serializer) {
    Shape::read(serializer);
    requestLoadCheck();
    if (serializer.hasFormatVersion() && serializer.getFormatVersion() < 20000000) {
        // A block of (closed shell, value) pairs older files carry: dropped.
        std::uint32_t count = 0;
        serializer.readUInt32(count);
        for (std::uint32_t i = 0; i < count; ++i) {
            std::uint32_t shell = 0;
            std::int32_t value = 0;
            serializer.readUInt32(shell);
            serializer.readInt32(value);
        }
    }
    readReferenceVector(serializer, loops_);
    serializer.readBool(orientation_);
    materialNamed_ = readNamedReference(serializer, material_);
    if (material_ != nullptr)
        enlistAsMaterialHolder();
    serializer.readEntityRefList(referencers_);
}

std::string Domain::checkLoaded() const {
    if (holdsNull(loops_))
        return describe() + ": one of its loops is missing";
    if (holdsNull(referencers_))
        return describe() + ": one of its referencers is missing";
    for (const Core::LinkedList<CADEntity*>* node = referencers_; node != nullptr; node = node->next)
        if (asShell(node->value) == nullptr)
            return describe() + ": a referencer is not a shell";
    if (materialNamed_ && material_ == nullptr)
        return describe() + ": its material is missing";
    return Shape::checkLoaded();
}

void Domain::applyTransform(const Geom::Matrix4& matrix, Geom::TransformedSet& transformed) {
    for (Loop* loop : loops_)
        Geom::applyTransformOnce(loop, matrix, transformed);
    markModified();
}

Geom::AABB Domain::computeAABB() const {
    Geom::AABB box;
    if (isDestroying())
        return box;
    for (Loop* loop : loops_)
        if (loop != nullptr)
            box.add(loop->computeAABB());
    return box;
}

std::vector<CADEntity*> Domain::getReferencers() const {
    std::vector<CADEntity*> result = Shape::getReferencers();
    Core::ThreadLock lock(entityMutex());
    for (const Core::LinkedList<CADEntity*>* node = referencers_; node != nullptr; node = node->next)
        result.push_back(node->value);
    return result;
}

std::vector<CADEntity*> Domain::getReferencedEntities() const {
    return {loops_.begin(), loops_.end()};
}

void Domain::addReferencer(CADEntity* referencer) {
    {
        Core::ThreadLock lock(entityMutex());
        Core::pushLinkedList(referencers_, referencer);
    }
    markModified();
}

void Domain::removeReferencer(CADEntity* referencer) {
    {
        Core::ThreadLock lock(entityMutex());
        Core::removeFromLinkedList(referencers_, referencer);
    }
    markModified();
}

std::vector<Shell*> Domain::getShells() const {
    Core::ThreadLock lock(entityMutex());
    std::vector<Shell*> result;
    for (const Core::LinkedList<CADEntity*>* node = referencers_; node != nullptr; node = node->next) {
        Shell* shell = asShell(node->value);
        if (shell == nullptr)
            throw ExceptionCAD("A referencer of a domain is not a shell", "", "", 0);
        result.push_back(shell);
    }
    return result;
}

std::vector<Shape*> Domain::getUpperShapes() const {
    std::vector<Shape*> result;
    for (Shell* shell : getShells()) {
        if (auto* closed = dynamic_cast<ClosedShell*>(shell))
            result.push_back(closed->getBody());
        else
            result.push_back(static_cast<OpenShell*>(shell));
    }
    return result;
}

std::vector<Shape*> Domain::getLowerShapes() const {
    std::vector<Shape*> result;
    for (CoEdge* coedge : getCoEdges())
        result.push_back(coedge->getEdge());
    return result;
}

int Domain::getLoopIndex(const Loop* loop) const {
    for (std::size_t i = 0; i < loops_.size(); ++i)
        if (loops_[i] == loop)
            return static_cast<int>(i);
    return -1;
}

void Domain::addLoop(Loop* loop) {
    if (loop->getDomain() != nullptr)
        throw ExceptionCAD("Loop already has a domain", "", "", 0);
    setLoopDomain(loop, this);
    loops_.push_back(loop);
}

void Domain::setLoopDomain(Loop* loop, Domain* domain) {
    loop->setDomain(domain);
}

void Domain::removeLoop(Loop* loop) {
    const int index = getLoopIndex(loop);
    if (index < 0)
        return;
    loops_.erase(loops_.begin() + index);
    setLoopDomain(loop, nullptr);
    destroyEntity(loop);
}

void Domain::reverse(bool reverseLoops) {
    orientation_ = !orientation_;
    if (reverseLoops)
        for (Loop* loop : loops_)
            loop->reverse();
}

std::vector<std::vector<CoEdge*>> Domain::getCoEdgesByLoop() const {
    std::vector<std::vector<CoEdge*>> result;
    for (const Loop* loop : loops_)
        result.push_back(loop->getCoEdges());
    return result;
}

std::vector<CoEdge*> Domain::getCoEdges() const {
    std::vector<CoEdge*> result;
    for (const Loop* loop : loops_)
        result.insert(result.end(), loop->getCoEdges().begin(), loop->getCoEdges().end());
    return result;
}

std::vector<Edge*> Domain::collectEdges(const std::vector<Domain*>& domains) {
    std::set<Edge*, Core::EntityIdLess> edges;
    for (const Domain* domain : domains)
        for (int i = 0; i < domain->getLoopCount(); ++i)
            for (const CoEdge* coedge : domain->getLoop(i)->getCoEdges())
                edges.insert(coedge->getEdge());
    return {edges.begin(), edges.end()};
}

void Domain::appendFaces(std::vector<Face*>&, std::vector<char>*) {}

void Domain::setDomainMaterial(Mtl::Material* material) {
    if (material == material_)
        return;
    material_ = material;
    if (material_ != nullptr)
        enlistAsMaterialHolder();
    markModified();
}

void Domain::storeMaterial(Mtl::Material* material) {
    setDomainMaterial(material);
    markModified();
}

Mtl::Material* Domain::getInheritedMaterial() const {
    if (material_ != nullptr)
        return material_;
    for (Shell* shell : getShells()) {
        if (auto* closed = dynamic_cast<ClosedShell*>(shell)) {
            if (closed->getBody() != nullptr && closed->getBody()->getMaterial() != nullptr)
                return closed->getBody()->getMaterial();
            continue;
        }
        return static_cast<OpenShell*>(shell)->getInheritedMaterial();
    }
    return nullptr;
}

bool Domain::hasMaterial() const {
    if (material_ != nullptr)
        return true;
    const std::vector<Shell*> shells = getShells();
    if (shells.empty())
        return false;
    if (auto* closed = dynamic_cast<ClosedShell*>(shells.front()))
        return closed->getBody() != nullptr && closed->getBody()->getMaterial() != nullptr;
    return static_cast<OpenShell*>(shells.front())->hasMaterial();
}

std::string Domain::getOwnerKindName() const {
    return describe();
}

void Domain::collectMaterialOwners(std::vector<Mtl::IMaterialOwner*>& owners) {
    owners.push_back(this);
}

void Domain::dropMaterial(Mtl::Material* material) {
    if (material_ == material)
        material_ = nullptr;
}

Geom::Point3 Domain::evaluate(const Geom::Point2& uv, Geom::Point3* normal, Geom::Point3* du, Geom::Point3* dv,
                              Geom::Point3* duu, Geom::Point3* dvv, Geom::Point3* duv) const {
    DomainEvaluationGuard guard(evaluationDepth_);
    std::vector<Geom::Point3> outputs[6];
    Geom::Point3* targets[6] = {normal, du, dv, duu, dvv, duv};
    const std::vector<Geom::Point3> points =
        evaluateMany({uv}, normal ? &outputs[0] : nullptr, du ? &outputs[1] : nullptr, dv ? &outputs[2] : nullptr,
                     duu ? &outputs[3] : nullptr, dvv ? &outputs[4] : nullptr, duv ? &outputs[5] : nullptr);
    for (int i = 0; i < 6; ++i)
        if (targets[i] != nullptr && !outputs[i].empty())
            *targets[i] = outputs[i].front();
    return points.front();
}

std::vector<Geom::Point3> Domain::evaluateMany(const std::vector<Geom::Point2>& uvs,
                                               std::vector<Geom::Point3>* normals, std::vector<Geom::Point3>* du,
                                               std::vector<Geom::Point3>* dv, std::vector<Geom::Point3>* duu,
                                               std::vector<Geom::Point3>* dvv,
                                               std::vector<Geom::Point3>* duv) const {
    DomainEvaluationGuard guard(evaluationDepth_);
    std::vector<Geom::Point3> points(uvs.size());
    std::vector<Geom::Point3>* outputs[6] = {normals, du, dv, duu, dvv, duv};
    for (std::vector<Geom::Point3>* out : outputs)
        if (out != nullptr)
            out->resize(uvs.size());
    for (std::size_t i = 0; i < uvs.size(); ++i) {
        Geom::Point3* at[6];
        for (int k = 0; k < 6; ++k)
            at[k] = outputs[k] != nullptr ? &(*outputs[k])[i] : nullptr;
        points[i] = evaluate(uvs[i], at[0], at[1], at[2], at[3], at[4], at[5]);
    }
    return points;
}

Bounds2D Domain::getParametricBounds() const {
    throw ExceptionNotYetImplemented("Not yet implemented", "", "", 0);
}

int Domain::classify(const Geom::Point2&) const {
    throw ExceptionNotYetImplemented("Not yet implemented", "", "", 0);
}

Geom::Point2 Domain::projectPoint(const Geom::Point3&, Geom::Point3*) const {
    throw ExceptionNotYetImplemented("Not yet implemented", "", "", 0);
}

bool Domain::contains(const Geom::Point2& uv, bool strict) const {
    const int where = classify(uv);
    return strict ? where == 0 : where != 1;
}

std::vector<Geom::Point2> Domain::projectPoints(const std::vector<Geom::Point3>& points,
                                                std::vector<Geom::Point3>* projected) const {
    std::vector<Geom::Point2> uvs;
    uvs.reserve(points.size());
    if (projected != nullptr)
        projected->resize(points.size());
    for (std::size_t i = 0; i < points.size(); ++i)
        uvs.push_back(projectPoint(points[i], projected != nullptr ? &(*projected)[i] : nullptr));
    return uvs;
}

Geom::Point3 Domain::getClosestPointParams(const Geom::Point3& point, Geom::Point3& params) {
    Geom::Point3 closest;
    const Geom::Point2 uv = projectPoint(point, &closest);
    params = {uv.x, uv.y, 0};
    return closest;
}

bool Domain::hasCompatibleOrientation(const Domain* other) const {
    if (other == this)
        return true;
    for (const Loop* loop : loops_) {
        for (const CoEdge* coedge : loop->getCoEdges()) {
            const Edge* edge = coedge->getEdge();
            const Loop* otherLoop = nullptr;
            for (const Loop* candidate : other->loops_)
                if (!candidate->getCoEdgeOrientations(edge).empty()) {
                    otherLoop = candidate;
                    break;
                }
            if (otherLoop == nullptr)
                continue;
            const std::vector<bool> mine = loop->getCoEdgeOrientations(edge);
            const std::vector<bool> theirs = otherLoop->getCoEdgeOrientations(edge);
            if (mine.size() == 1 && theirs.size() == 1)
                return mine.front() != theirs.front();
        }
    }
    throw ExceptionCAD(
        "The two domain's relative orientation cannot be determined because they have no common manifold edge", "",
        "", 0);
}

void Domain::merge(Domain* other) {
    if (other == this)
        return;
    for (const CoEdge* coedge : getCoEdges())
        if (coedge->getEdge()->findLoopInDomain(other) == nullptr)
            throw ExceptionCAD("edges must be merged to merge two domains", "", "", 0);
    if (other->getModel() != nullptr) {
        other->getModel()->removeDomain(other);
    } else {
        PreventDestroy hold(this);
        for (Shell* shell : other->getShells()) {
            const int index = shell->indexOf(other);
            shell->replaceDomain(index, {this, shell->getOrientedDomains()[static_cast<std::size_t>(index)].orientation});
        }
    }
    markModified();
}

} // namespace Ormel::CAD
