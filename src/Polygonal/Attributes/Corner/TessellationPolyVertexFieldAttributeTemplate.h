#pragma once
// The corner attribute over a value type T: values are kept per vertex, one
// for every polygon around it (Unique record) or one per group of polygons
// (Multiple record), so that a mesh without seams costs one value per
// vertex. A corner whose vertex has no record reads the default value.

#include "Core/Logging/Log.h"
#include "Polygonal/Attributes/Corner/CornerRecords.h"
#include "Polygonal/Elements/Edge.h"
#include "Polygonal/Elements/Polygon.h"
#include "Polygonal/Elements/Vertex.h"
#include "Polygonal/Module/DestroyedDispatch.h"
#include "Polygonal/Tessellation/Tessellation.h"

#include <cmath>
#include <unordered_set>

namespace Ormel::Polygonal {

template <class T> class TessellationPolyVertexFieldAttributeTemplate : public TessellationPolyVertexFieldAttribute {
public:
    static constexpr std::int32_t typeCode = TypeCode::TessellationPolyVertexFieldAttributeTemplate;
    using Traits = CornerValueTraits<T>;
    using Record = PolyVertexFieldAttributeTemplate<T>;
    using Unique = UniquePolyVertexFieldAttribute<T>;
    using Multiple = MultiplePolyVertexFieldAttribute<T>;
    using Uninitialized = UninitializedPolyVertexFieldAttribute<T>;

    TessellationPolyVertexFieldAttributeTemplate(const std::string& name, const T& defaultValue)
        : TessellationPolyVertexFieldAttribute(name), defaultValue_(defaultValue) {}
    TessellationPolyVertexFieldAttributeTemplate(Unregistered unregistered, const std::string& name,
                                                 const T& defaultValue)
        : TessellationPolyVertexFieldAttribute(unregistered, name), defaultValue_(defaultValue) {}
    ~TessellationPolyVertexFieldAttributeTemplate() override = default;

    std::int32_t getTypeId() const override { return typeCode; }
    bool isKindOf(std::int32_t code) const override {
        return code == typeCode || TessellationPolyVertexFieldAttribute::isKindOf(code);
    }
    std::string getTypeName() const override { return "TessellationPolyVertexFieldAttributeTemplate"; }
    void destroyIfRequested(const DestroyRequest& request) override {
        Core::DestroyedDispatcher<TessellationPolyVertexFieldAttributeTemplate, Core::Entity>::notifyDestroyed(this);
        TessellationPolyVertexFieldAttribute::destroyIfRequested(request);
    }
    void addDestroyedListener(Listener* listener) override {
        Core::DestroyedDispatcher<TessellationPolyVertexFieldAttributeTemplate, Core::Entity>::addListener(listener);
    }
    void removeDestroyedListener(Listener* listener) override {
        Core::DestroyedDispatcher<TessellationPolyVertexFieldAttributeTemplate, Core::Entity>::removeListener(
            listener);
    }

    const T& getDefaultValue() const { return defaultValue_; }

    Record* getCornerRecord(const Vertex* vertex) const {
        return static_cast<Record*>(vertex->getElementAttribute(this));
    }

    // The vertex record's value for the polygon; the default value without
    // record.
    const T& getValue(const Polygon* polygon, const Vertex* vertex) const {
        Record* record = getCornerRecord(vertex);
        return record != nullptr ? record->getValue(polygon) : defaultValue_;
    }
    // Corner i of the polygon.
    const T& getCornerValue(const Polygon* polygon, std::int32_t corner) const {
        return getValue(polygon, polygon->getVertex(corner));
    }

    // Gives the corner of the polygon at the vertex the value (the vertex
    // must be a corner of the polygon; not checked).
    void setValue(Polygon* polygon, Vertex* vertex, const T& value) {
        Record* record = getCornerRecord(vertex);
        if (record == nullptr)
            record = static_cast<Record*>(newElementRecord(vertex));
        if (!record->isInitialized()) {
            replaceRecord(vertex, record, new Unique(this, value));
            markModified();
            return;
        }
        Multiple* multiple = nullptr;
        if (record->isUnique()) {
            auto* unique = static_cast<Unique*>(record);
            if (Traits::equal(unique->value, value)) {
                unique->value = value;
                markModified();
                return;
            }
            const T old = unique->value;
            multiple = new Multiple(this);
            multiple->setValue(nullptr, old);
            replaceRecord(vertex, record, multiple);
        } else {
            multiple = static_cast<Multiple*>(record);
        }
        if (multiple->setValue(polygon, value)) {
            std::vector<std::pair<std::vector<Element*>, T>>* none = nullptr;
            const std::int32_t groups = multiple->getGroups(none);
            if (groups <= 1) {
                replaceRecord(vertex, multiple, new Unique(this, value));
            } else {
                // Every polygon is listed and no default group is left (a
                // record read from a stream): the largest group becomes the
                // default group. Its list is emptied in place; forgetting
                // its polygons one by one would free the group with the
                // last one and lose its value.
                typename Multiple::GroupNode* largest = nullptr;
                if (isCompleteWithoutDefault(vertex, *multiple, largest) && largest != nullptr)
                    Core::clearLinkedList(largest->value.elements);
            }
        }
        markModified();
    }
    void setCornerValue(Polygon* polygon, std::int32_t corner, const T& value) {
        setValue(polygon, polygon->getVertex(corner), value);
    }

    // The vertex carries a Multiple record.
    bool isMultiple(const Vertex* vertex) const {
        const Record* record = getCornerRecord(vertex);
        return record != nullptr && record->isMultiple();
    }
    bool hasSeveralValues(const Vertex* vertex) const override { return isMultiple(vertex); }

    // The value inside the polygon at (u, v): barycentric on a triangle,
    // piecewise over the triangles (c0, c1, c3) and (c2, c3, c1) of a
    // quadrangle.
    T interpolate(const Polygon* polygon, double u, double v) const {
        const std::int32_t n = polygon->edgeCount();
        auto c = [&](std::int32_t i) { return getCornerValue(polygon, i); };
        if (n == 3)
            return settled(blend3(c(0), c(1), c(2), u, v));
        if (n == 4) {
            if (u + v < 1)
                return settled(blend3(c(0), c(1), c(3), u, v));
            return settled(blend3(c(2), c(3), c(1), 1 - u, 1 - v));
        }
        return Traits::zero();
    }

    // --------------------------------------------- framework operations

    FieldElementAttribute* newVertexRecord(Vertex* vertex) override {
        auto* record = new Uninitialized(this);
        record->attachTo(vertex);
        return record;
    }
    // An Uninitialized record hung on the vertex.
    Record* newDefaultRecord(Vertex* vertex) { return static_cast<Record*>(newVertexRecord(vertex)); }
    // The tag byte, then the record of that tag; none for another tag.
    FieldElementAttribute* readRecord(Core::Serializer& serializer) override {
        std::uint8_t tag = 0;
        serializer.readUInt8(tag);
        Record* record = nullptr;
        switch (tag) {
        case Record::UninitializedTag:
            record = new Uninitialized(this);
            break;
        case Record::UniqueTag:
            record = new Unique(this, Traits::zero());
            break;
        case Record::MultipleTag:
            record = new Multiple(this);
            break;
        default:
            return nullptr;
        }
        try {
            record->readContents(serializer);
        } catch (...) {
            delete record;
            throw;
        }
        return record;
    }
    // Corner values are copied value by value (copyCornerValueFrom).
    ElementAttribute* copyRecord(ElementAttribute*, Element*) override { return nullptr; }

    // Not a consistently oriented manifold edge, or the values of its two
    // polygons differ at one of its ends.
    bool isSeam(Edge* edge) override {
        if (!edge->isConsistentlyOriented())
            return true;
        Polygon* first = edge->getFirstPolygon();
        Polygon* second = edge->getSecondPolygon();
        for (const Vertex* end : {edge->getFirstVertex(), edge->getSecondVertex()})
            if (!Traits::equal(getValue(first, end), getValue(second, end)))
                return true;
        return false;
    }
    // Every edge of the tessellation that is a seam: the polygons' edges in
    // list and edge order, then the free edges.
    std::vector<Edge*> getSeamEdges() {
        std::vector<Edge*> seams;
        if (getTessellation() == nullptr)
            return seams;
        std::unordered_set<const Edge*> seen;
        auto visit = [&](Edge* edge) {
            if (edge != nullptr && seen.insert(edge).second && isSeam(edge))
                seams.push_back(edge);
        };
        for (Polygon* polygon = getTessellation()->getPolygons().first(); polygon != nullptr;
             polygon = polygon->getNext())
            for (std::int32_t i = 0; i < polygon->edgeCount(); ++i)
                visit(polygon->getEdge(i));
        for (FreeEdge* edge = getTessellation()->getFreeEdges().first(); edge != nullptr; edge = edge->getNext())
            visit(edge);
        return seams;
    }

    void setValueFromPolygonPoint(TessellationPolyVertexFieldAttribute* source, Polygon* sourcePolygon, double u,
                                  double v, Polygon* polygon, Vertex* vertex) override {
        setValue(polygon, vertex, sameKind(source).interpolate(sourcePolygon, u, v));
    }
    void setInterpolatedValue(TessellationPolyVertexFieldAttribute* source, Polygon* sourcePolygon, Vertex* p,
                              Vertex* q, double t, Polygon* polygon, Vertex* vertex) override {
        const auto& from = sameKind(source);
        setValue(polygon, vertex,
                 settled(Traits::sum(Traits::scaled(from.getValue(sourcePolygon, p), 1 - t),
                                     Traits::scaled(from.getValue(sourcePolygon, q), t))));
    }
    void copyCornerValueFrom(TessellationPolyVertexFieldAttribute* source, Polygon* sourcePolygon,
                             Vertex* sourceVertex, Polygon* polygon, Vertex* vertex) override {
        const T value = sameKind(source).getValue(sourcePolygon, sourceVertex);
        setValue(polygon, vertex, value);
    }
    void moveCornerValue(Polygon* polygon, Vertex* from, Vertex* to) override {
        if (from == to)
            return;
        Record* record = getCornerRecord(from);
        if (record == nullptr)
            return;
        const T value = record->isInitialized() ? record->getValue(polygon) : defaultValue_;
        setValue(polygon, to, value);
        record->forgetPolygon(polygon);
    }
    // Each corner of the new polygon whose vertex the map lists gets the
    // mean of the values the old polygons had there (those whose vertex
    // carries a record).
    std::int32_t initPolygonValues(Polygon* polygon, const VertexPolygons& neighbours) override {
        std::int32_t set = 0;
        for (std::int32_t i = 0; i < polygon->edgeCount(); ++i) {
            Vertex* vertex = polygon->getVertex(i);
            const auto found = neighbours.find(vertex);
            if (found == neighbours.end())
                continue;
            Record* record = getCornerRecord(vertex);
            if (record == nullptr || !record->isInitialized())
                continue;
            T mean = Traits::zero();
            double weight = 0;
            std::int32_t count = 0;
            for (Polygon* old : found->second) {
                const T& value = record->getValue(old);
                if (std::fabs(weight + 1) >= 1e-12)
                    mean = Traits::scaled(Traits::sum(Traits::scaled(mean, weight), value), 1 / (weight + 1));
                weight += 1;
                ++count;
            }
            if (count > 0) {
                setValue(polygon, vertex, settled(mean));
                ++set;
            }
        }
        return set;
    }

    // Every record on the tessellation's vertices moved by the matrix (the
    // caller chooses the matrix that fits the kind).
    void transformRecords(const Geom::Matrix4& matrix) {
        if (getTessellation() == nullptr)
            return;
        for (Vertex* vertex : collectTessellationVertices(*getTessellation()))
            if (Record* record = getCornerRecord(vertex))
                record->applyTransform(matrix);
        markModified();
    }

protected:
    // The type's last step after a blend or a mean, where it has one.
    static T settled(const T& blend) {
        if constexpr (requires { Traits::settled(blend); })
            return Traits::settled(blend);
        else
            return blend;
    }
    static T blend3(const T& c0, const T& c1, const T& c2, double s, double t) {
        return Traits::sum(Traits::sum(Traits::scaled(c0, 1 - s - t), Traits::scaled(c1, s)), Traits::scaled(c2, t));
    }

    // A source of another value type is a caller's error.
    const TessellationPolyVertexFieldAttributeTemplate& sameKind(TessellationPolyVertexFieldAttribute* source) const {
        auto* typed = dynamic_cast<TessellationPolyVertexFieldAttributeTemplate*>(source);
        if (typed == nullptr)
            throw ExceptionPolygonal("invalid attribute", "", "", 0);
        return *typed;
    }

private:
    void replaceRecord(Vertex* vertex, Record* old, Record* replacement) {
        vertex->removeElementAttribute(old, false);
        replacement->attachTo(vertex);
    }

    // Whether the groups list every polygon around the vertex and there is
    // no default group; `largest` receives the first group with the most
    // polygons.
    bool isCompleteWithoutDefault(Vertex* vertex, Multiple& record, typename Multiple::GroupNode*& largest) {
        largest = nullptr;
        if (record.hasDefaultGroup())
            return false;
        std::vector<Polygon*> around;
        for (const Core::LinkedList<Element*>* e = vertex->getIncidentElements(); e != nullptr; e = e->next)
            for (const Core::LinkedList<Element*>* p = e->value->getIncidentElements(); p != nullptr; p = p->next)
                if (!p->value->hasFlag(Element::AttributeMark)) {
                    p->value->setFlag(Element::AttributeMark);
                    around.push_back(static_cast<Polygon*>(p->value));
                }
        std::size_t listed = 0;
        std::size_t most = 0;
        for (typename Multiple::GroupNode* node = record.groups; node != nullptr; node = node->next) {
            std::size_t count = 0;
            for (const Core::LinkedList<Element*>* p = node->value.elements; p != nullptr; p = p->next) {
                p->value->clearFlag(Element::AttributeMark);
                ++count;
            }
            listed += count;
            if (count > most) {
                most = count;
                largest = node;
            }
        }
        // Marks are cleared in every case (a polygon listed twice, or not
        // around the vertex, must not leave one behind).
        for (Polygon* polygon : around)
            polygon->clearFlag(Element::AttributeMark);
        return listed == around.size();
    }

    T defaultValue_;
};

template <class T> const T& PolyVertexFieldAttributeTemplate<T>::ownerDefault() const {
    return static_cast<const TessellationPolyVertexFieldAttributeTemplate<T>*>(this->owner)->getDefaultValue();
}

template <class T> bool MultiplePolyVertexFieldAttribute<T>::adoptLoaded(Element* element) {
    if (element->dimension() != 0)
        return false;
    const auto* vertex = static_cast<const Vertex*>(element);
    std::unordered_set<const Element*> seen;
    std::size_t dropped = 0;
    for (GroupNode* node = groups; node != nullptr;) {
        GroupNode* next = node->next;
        const bool wasDefault = node->value.elements == nullptr;
        for (PolygonNode** link = &node->value.elements; *link != nullptr;) {
            const auto* polygon = dynamic_cast<const Polygon*>((*link)->value);
            bool keep = polygon != nullptr && polygon->getOwnMesh() == vertex->getOwnMesh() &&
                        seen.insert(polygon).second;
            if (keep) {
                keep = false;
                for (std::int32_t i = 0; i < polygon->edgeCount(); ++i)
                    keep = keep || polygon->getVertex(i) == vertex;
            }
            if (keep) {
                link = &(*link)->next;
                continue;
            }
            PolygonNode* gone = *link;
            *link = gone->next;
            delete gone;
            ++dropped;
        }
        if (!wasDefault && node->value.elements == nullptr)
            removeGroup(node);
        node = next;
    }
    if (dropped > 0)
        Core::printWarning("%zu polygon(s) that do not use their vertex dropped from stored corner values\n",
                           dropped);
    return true;
}

} // namespace Ormel::Polygonal
