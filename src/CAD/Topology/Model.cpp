#include "CAD/Topology/Model.h"

#include "CAD/ExceptionCAD.h"
#include "CAD/Module/OrmelCAD.h"
#include "CAD/Module/TypeCodes.h"
#include "CAD/Topology/Body.h"
#include "CAD/Topology/CoEdge.h"
#include "CAD/Topology/Edge.h"
#include "CAD/Topology/Face.h"
#include "CAD/Topology/ReadSupport.h"
#include "CAD/Topology/Shell.h"
#include "CAD/Topology/Vertex.h"
#include "Core/Entities/CloneMap.h"
#include "Core/Entities/PropertyNotifications.h"
#include "Geom/Matrix4.h"
#include "Material/Material.h"

namespace Ormel::CAD {

Model::Model(Unregistered unregistered) : CADEntity(unregistered), changePending_(true) {}

Model::Model(double precision) : precision_(precision) {}

Model::~Model() = default;

void Model::emit(Notification::Kind kind) {
    sendMessage(new Notification(kind));
}

void Model::destroyIfRequested(const DestroyRequest& request) {
    Core::DestroyedDispatcher<Model, Core::Entity>::notifyDestroyed(this);
    if (request.detach) {
        // Each destroyed shape leaves the model itself.
        while (!vertices_.empty())
            destroyEntity(*vertices_.begin());
        while (!edges_.empty())
            destroyEntity(*edges_.begin());
        while (!domains_.empty())
            destroyEntity(*domains_.begin());
        while (!bodies_.empty())
            destroyEntity(*bodies_.begin());
        try {
            emit(Notification::Destroyed);
        } catch (...) {
        }
    }
    if (request.deleteObject)
        Core::Emitter::detachAll();
    CADEntity::destroyIfRequested(request);
}

ORMEL_CAD_IDENTITY_ONLY(Model, CADEntity, TypeCode::Model, "Model")

void Model::write(Core::Serializer& serializer) const {
    CADEntity::write(serializer);
    Core::ThreadLock lock(lock_);
    writeReferenceVector(serializer, std::vector<Vertex*>(vertices_.begin(), vertices_.end()));
    writeReferenceVector(serializer, std::vector<Edge*>(edges_.begin(), edges_.end()));
    writeReferenceVector(serializer, std::vector<Domain*>(domains_.begin(), domains_.end()));
    writeReferenceVector(serializer, std::vector<Body*>(bodies_.begin(), bodies_.end()));
    serializer.writeDouble(precision_);
}

// Rebuilds the sets once every entity is read, so that their order follows
// the ids of the loaded entities.
class Model::SetsCallback : public Core::AfterDeserializationCallback {
public:
    explicit SetsCallback(Model* model) : model_(model), id_(model->getId()) {}

    void run() override {
        if (id_ == 0 || Core::getEntity(id_) != model_)
            return;
        std::size_t missing = 0;
        auto fill = [&missing](auto& set, const auto& slots) {
            set.clear();
            for (auto* shape : slots) {
                if (shape == nullptr)
                    ++missing;
                else
                    set.insert(shape);
            }
        };
        Core::ThreadLock lock(model_->lock_);
        fill(model_->vertices_, vertices);
        fill(model_->edges_, edges);
        fill(model_->domains_, domains);
        fill(model_->bodies_, bodies);
        if (missing > 0)
            model_->loadFault_ = model_->describe() + ": " + std::to_string(missing) + " of its shapes are missing";
    }

    std::vector<Vertex*> vertices;
    std::vector<Edge*> edges;
    std::vector<Domain*> domains;
    std::vector<Body*> bodies;

private:
    Model* model_;
    std::uint32_t id_;
};

void Model::read(Core::Serializer& serializer) {
    CADEntity::read(serializer);
    requestLoadCheck();
    auto callback = std::make_unique<SetsCallback>(this);
    readReferenceVector(serializer, callback->vertices);
    readReferenceVector(serializer, callback->edges);
    readReferenceVector(serializer, callback->domains);
    readReferenceVector(serializer, callback->bodies);
    if (serializer.hasFormatVersion() && serializer.getFormatVersion() < 19020006)
        precision_ = OrmelCAD::instance()->getUnitLength();
    else
        serializer.readDouble(precision_);
    serializer.addAfterDeserializationCallback(callback.release());
}

std::string Model::checkLoaded() const {
    return loadFault_;
}

void Model::markModified() {
    invalidate();
    if (changeDepth_ != 0)
        changePending_ = true;
    else
        emit(Notification::Changed);
    CADEntity::markModified();
}

Core::Entity* Model::clone(Core::CloneMap& cloneMap) const {
    auto* copy = new Model(precision_);
    ModelPrecisionScope scope(copy);
    std::vector<Shape*> shapes;
    getAllShapes(shapes);
    for (Shape* shape : shapes)
        copy->addShape(static_cast<Shape*>(Core::CloneMap::getOrClone(shape, cloneMap)));
    return copy;
}

Model* Model::copy() const {
    auto* result = new Model(OrmelCAD::instance()->getUnitLength());
    Core::CloneMap cloneMap;
    std::vector<Shape*> shapes;
    getAllShapes(shapes);
    for (Shape* shape : shapes) {
        Core::Entity* made = cloneMap.getClone(shape);
        while (made != nullptr && cloneMap.getClone(made) != nullptr)
            made = cloneMap.getClone(made);
        if (made == nullptr) {
            made = shape->cloneShape(cloneMap);
            cloneMap.record(shape, made);
        }
        result->addShape(static_cast<Shape*>(made));
    }
    return result;
}

void Model::merge(Model* other) {
    std::vector<Shape*> shapes;
    other->getAllShapes(shapes);
    for (Shape* shape : shapes)
        addShape(shape);
}

void Model::applyTransform(const Geom::Matrix4& matrix, Geom::TransformedSet& transformed) {
    precision_ *= matrix.getMaxScale();
    {
        ModelPrecisionScope scope(this);
        std::vector<Shape*> shapes;
        getAllShapes(shapes);
        for (Shape* shape : shapes)
            Geom::applyTransformOnce(shape, matrix, transformed);
    }
    markModified();
}

std::vector<CADEntity*> Model::getReferencedEntities() const {
    Core::ThreadLock lock(lock_);
    std::vector<CADEntity*> result(vertices_.begin(), vertices_.end());
    result.insert(result.end(), edges_.begin(), edges_.end());
    result.insert(result.end(), domains_.begin(), domains_.end());
    result.insert(result.end(), bodies_.begin(), bodies_.end());
    return result;
}

void Model::collectMaterialOwners(std::vector<Mtl::IMaterialOwner*>& owners) {
    for (Domain* domain : getDomains())
        domain->collectMaterialOwners(owners);
    for (Body* body : getBodies())
        body->collectMaterialOwners(owners);
}

void Model::setShapeModel(Shape* shape, Model* model) {
    Core::notifyPropertyWillChange(*shape, "Model");
    shape->model_ = model;
    Core::notifyPropertyChanged(*shape, "Model");
}

void Model::addShape(Shape* shape) {
    switch (shape->getDimension()) {
    case 0: {
        auto* vertex = static_cast<Vertex*>(shape);
        if (vertex->getModel() != nullptr)
            vertex->getModel()->removeVertex(vertex);
        {
            Core::ThreadLock lock(lock_);
            vertices_.insert(vertex);
        }
        setShapeModel(vertex, this);
        markModified();
        return;
    }
    case 1:
        addEdge(static_cast<Edge*>(shape));
        return;
    case 2:
        addDomain(static_cast<Domain*>(shape));
        return;
    case 3:
        addBody(static_cast<Body*>(shape));
        return;
    default:
        throw ExceptionCAD("Invalid shape dimension", "", "", 0);
    }
}

void Model::addBody(Body* body) {
    if (body->getModel() != nullptr)
        body->getModel()->removeBody(body);
    {
        Core::ThreadLock lock(lock_);
        bodies_.insert(body);
    }
    setShapeModel(body, this);
    markModified();
}

void Model::addDomain(Domain* domain) {
    if (domain->getModel() != nullptr)
        domain->getModel()->removeDomain(domain);
    {
        Core::ThreadLock lock(lock_);
        domains_.insert(domain);
    }
    setShapeModel(domain, this);
    markModified();
}

void Model::addEdge(Edge* edge) {
    if (edge->getModel() != nullptr)
        edge->getModel()->removeEdge(edge);
    {
        Core::ThreadLock lock(lock_);
        edges_.insert(edge);
    }
    setShapeModel(edge, this);
    markModified();
}

void Model::removeShape(Shape* shape) {
    switch (const int dimension = shape->getDimension()) {
    case 0:
        removeVertex(static_cast<Vertex*>(shape));
        return;
    case 1:
        removeEdge(static_cast<Edge*>(shape));
        return;
    case 2:
        removeDomain(static_cast<Domain*>(shape));
        return;
    case 3:
        removeBody(static_cast<Body*>(shape));
        return;
    default:
        throw ExceptionCAD("Invalid shape dimension %d", "", "", 0, dimension);
    }
}

namespace {

template <class T> void eraseShapeFromSet(Core::Mutex& mutex, Model::ShapeSet<T>& set, T* shape) {
    Core::ThreadLock lock(mutex);
    // The set's order is by id: the address decides among equal keys.
    for (auto it = set.begin(); it != set.end();) {
        if (*it == shape)
            it = set.erase(it);
        else
            ++it;
    }
}

} // namespace

void Model::removeBody(Body* body) {
    setShapeModel(body, nullptr);
    eraseShapeFromSet(lock_, bodies_, body);
    markModified();
}

void Model::removeDomain(Domain* domain) {
    setShapeModel(domain, nullptr);
    eraseShapeFromSet(lock_, domains_, domain);
    markModified();
}

void Model::removeEdge(Edge* edge) {
    setShapeModel(edge, nullptr);
    eraseShapeFromSet(lock_, edges_, edge);
    markModified();
}

void Model::removeVertex(Vertex* vertex) {
    setShapeModel(vertex, nullptr);
    eraseShapeFromSet(lock_, vertices_, vertex);
    markModified();
}

bool Model::isEmpty() const {
    Core::ThreadLock lock(lock_);
    return vertices_.empty() && edges_.empty() && domains_.empty() && bodies_.empty();
}

Model::ShapeSet<Vertex> Model::getVertices() const {
    Core::ThreadLock lock(lock_);
    return vertices_;
}

Model::ShapeSet<Edge> Model::getEdges() const {
    Core::ThreadLock lock(lock_);
    return edges_;
}

Model::ShapeSet<Domain> Model::getDomains() const {
    Core::ThreadLock lock(lock_);
    return domains_;
}

Model::ShapeSet<Body> Model::getBodies() const {
    Core::ThreadLock lock(lock_);
    return bodies_;
}

void Model::getAllShapes(std::vector<Shape*>& out) const {
    Core::ThreadLock lock(lock_);
    out.reserve(out.size() + bodies_.size() + domains_.size() + edges_.size() + vertices_.size());
    out.insert(out.end(), bodies_.begin(), bodies_.end());
    out.insert(out.end(), domains_.begin(), domains_.end());
    out.insert(out.end(), edges_.begin(), edges_.end());
    out.insert(out.end(), vertices_.begin(), vertices_.end());
}

void Model::getAllFaces(std::vector<Face*>& out, bool withBodies, std::vector<char>* orientations) const {
    Core::ThreadLock lock(lock_);
    out.clear();
    if (withBodies)
        for (Body* body : bodies_)
            for (ClosedShell* shell : body->getShells())
                shell->appendShellFaces(out, orientations);
    for (Domain* domain : domains_)
        domain->appendFaces(out, orientations);
}

std::vector<Edge*> Model::getFaceEdges() const {
    Core::ThreadLock lock(lock_);
    std::vector<Face*> faces;
    getAllFaces(faces, true, nullptr);
    std::set<Edge*, Core::EntityIdLess> edges;
    for (Face* face : faces)
        for (CoEdge* coedge : face->getCoEdges())
            edges.insert(coedge->getEdge());
    return {edges.begin(), edges.end()};
}

std::vector<Edge*> Model::getAllEdges() const {
    Core::ThreadLock lock(lock_);
    std::vector<Edge*> faceEdges = getFaceEdges();
    std::set<Edge*, Core::EntityIdLess> edges(faceEdges.begin(), faceEdges.end());
    edges.insert(edges_.begin(), edges_.end());
    return {edges.begin(), edges.end()};
}

std::vector<std::vector<std::pair<Edge*, bool>>> Model::getBoundaryEdgeChains() const {
    Core::ThreadLock lock(lock_);
    std::set<Edge*, Core::EntityIdLess> boundary;
    for (Edge* edge : getFaceEdges())
        if (edge->getDomains().size() == 1)
            boundary.insert(edge);
    return Edge::buildChains(boundary);
}

void Model::setMaterial(Mtl::Material* material) {
    std::vector<Face*> faces;
    getAllFaces(faces, true, nullptr);
    for (Face* face : faces)
        face->setDomainMaterial(material);
}

void Model::getMaterials(std::set<Mtl::Material*, Core::EntityIdLess>& out) const {
    std::vector<Face*> faces;
    getAllFaces(faces, true, nullptr);
    for (Face* face : faces)
        if (face->hasMaterial())
            out.insert(face->getInheritedMaterial());
}

void Model::changeMarks(bool mark, bool bodies, bool domains, bool edges, bool vertices) {
    if (!bodies && !domains && !edges && !vertices)
        return;
    Core::ThreadLock lock(lock_);
    auto markEdge = [&](Edge* edge) {
        if (edges)
            edge->setMarked(mark);
        if (vertices) {
            if (edge->getStartVertex() != nullptr)
                edge->getStartVertex()->setMarked(mark);
            if (edge->getEndVertex() != nullptr)
                edge->getEndVertex()->setMarked(mark);
        }
    };
    auto markDomain = [&](Domain* domain) {
        if (domains)
            domain->setMarked(mark);
        std::vector<Face*> faces;
        domain->appendFaces(faces, nullptr);
        for (Face* face : faces)
            for (CoEdge* coedge : face->getCoEdges())
                markEdge(coedge->getEdge());
    };
    for (Body* body : bodies_) {
        if (bodies)
            body->setMarked(mark);
        for (ClosedShell* shell : body->getShells())
            for (Domain* domain : shell->getDomains())
                markDomain(domain);
    }
    for (Domain* domain : domains_)
        markDomain(domain);
    for (Edge* edge : edges_)
        markEdge(edge);
    if (vertices)
        for (Vertex* vertex : vertices_)
            vertex->setMarked(mark);
}

void Model::markShapes(bool bodies, bool domains, bool edges, bool vertices) {
    changeMarks(true, bodies, domains, edges, vertices);
}

void Model::unmarkShapes(bool bodies, bool domains, bool edges, bool vertices) {
    changeMarks(false, bodies, domains, edges, vertices);
}

void Model::beginChanges() {
    ++changeDepth_;
}

void Model::endChanges() {
    if (changeDepth_ == 0)
        return;
    if (--changeDepth_ == 0 && changePending_) {
        changePending_ = false;
        emit(Notification::Changed);
    }
}

void Model::clear() {
    std::vector<Shape*> shapes;
    getAllShapes(shapes);
    for (Shape* shape : shapes)
        destroyEntity(shape);
    Core::ThreadLock lock(lock_);
    bodies_.clear();
    domains_.clear();
    edges_.clear();
    vertices_.clear();
}

} // namespace Ormel::CAD
