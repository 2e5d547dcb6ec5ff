// The CAD type table: which codes the factory builds, the kind and name tests
// of the classes built here, and the per-class destroyed-listeners.

#include "TopologyTestSupport.h"

#include "CAD/Curves/PolylineCurve.h"

#include <memory>

namespace Ormel::CAD {
namespace {

using Testing::TopologySession;

class TypeTable : public TopologySession {};

struct TypeRow {
    std::int32_t code;
    const char* name;
    std::vector<std::int32_t> kinds; // CAD ancestors, nearest first
};

// The rows of the classes this module builds, with their ancestors.
const TypeRow builtClasses[] = {
    {3007, "PolylineCurve", {3002, 3001, 3000}},
    {3038, "Model", {3000}},
    {3040, "Vertex", {3039, 3000}},
    {3042, "Loop", {3000}},
    {3043, "Edge", {3039, 3000}},
    {3045, "Face", {3044, 3039, 3000}},
    {3046, "ClosedShell", {3000}},
    {3047, "OpenShell", {3044, 3039, 3000}},
    {3048, "Body", {3039, 3000}},
    {3053, "CoEdge", {3000}},
};

TEST_F(TypeTable, TheFactoryBuildsEachClassWithItsCodeNameAndKinds) {
    const std::vector<std::string> ancestorNames{"CADEntity", "Entity", "GeomEntity"};
    for (const TypeRow& row : builtClasses) {
        std::unique_ptr<Core::Entity> entity(module->createEntity(row.code));
        ASSERT_NE(entity, nullptr) << row.name;
        EXPECT_EQ(entity->getTypeId(), row.code);
        EXPECT_EQ(entity->getTypeName(), row.name);
        EXPECT_EQ(entity->getId(), 0u) << "made unregistered";
        EXPECT_TRUE(entity->isTypeName(row.name));
        EXPECT_FALSE(entity->isTypeName(std::string(1, static_cast<char>(std::tolower(row.name[0]))) + (row.name + 1)));
        for (const std::string& name : ancestorNames)
            EXPECT_TRUE(entity->isTypeName(name)) << row.name << " " << name;
        for (std::int32_t code = 3000; code <= 3055; ++code) {
            const bool expected = code == row.code ||
                                  std::find(row.kinds.begin(), row.kinds.end(), code) != row.kinds.end();
            EXPECT_EQ(entity->isKindOf(code), expected) << row.name << " " << code;
        }
        EXPECT_TRUE(entity->isKindOf(1));
        EXPECT_TRUE(entity->isKindOf(1000));
        EXPECT_FALSE(entity->isKindOf(12004));
    }
}

TEST_F(TypeTable, AbstractAndUnbuiltCodesMakeNothing) {
    // Codes the table marks as never created, and codes outside the range.
    for (std::int32_t code : {3000, 3001, 3002, 3003, 3019, 3020, 3021, 3039, 3041, 3044, 3054, 3055, 2999}) {
        module->registerEntityMaker(Testing::planeDoubleCode, nullptr);
        std::unique_ptr<Core::Entity> entity(module->createEntity(code));
        EXPECT_EQ(entity, nullptr) << code;
    }
}

// Counts the entities its dispatcher reports.
class CountingListener : public Core::DestroyedListener<Core::Entity> {
public:
    void entityDestroyed(Core::Entity* entity) override { names.push_back(entity->getTypeName()); }
    std::vector<std::string> names;
};

TEST_F(TypeTable, ListenersHearTheirClassAndItsSubclasses) {
    CountingListener edges;
    CountingListener domains;
    CountingListener faces;
    auto* vertex = new Vertex({5, 5, 5});
    Face* face = squareFace(0, 0, 1);
    Edge* anEdge = face->getCoEdges().front()->getEdge();
    anEdge->addDestroyedListener(&edges);
    face->Domain::addDestroyedListener(&domains);
    face->addDestroyedListener(&faces);

    Face* other = squareFace(3, 0, 1);
    auto* shell = new OpenShell({{other, true}}, {});
    destroyEntity(vertex);
    destroyEntity(face);
    destroyEntity(shell);

    Core::DestroyedDispatcher<Edge, Core::Entity>::removeListener(&edges);
    Core::DestroyedDispatcher<Domain, Core::Entity>::removeListener(&domains);
    Core::DestroyedDispatcher<Face, Core::Entity>::removeListener(&faces);
    // Each face takes its four edges with it; the vertex is no edge.
    EXPECT_EQ(edges.names, std::vector<std::string>(8, "Edge"));
    // The first face; then the shell lets its member go before its own
    // domain level is told.
    EXPECT_EQ(domains.names, (std::vector<std::string>{"Face", "Face", "OpenShell"}));
    EXPECT_EQ(faces.names, (std::vector<std::string>{"Face", "Face"}));
}

TEST_F(TypeTable, AFaceAndAnOpenShellTellTheirDispatchersInOrder) {
    // One listener object registered on several classes hears the levels of
    // one destruction from the class up.
    struct OrderListener : Core::DestroyedListener<Core::Entity> {
        OrderListener(std::string level, std::vector<std::string>* log) : level(std::move(level)), log(log) {}
        std::string level;
        std::vector<std::string>* log;
        void entityDestroyed(Core::Entity*) override { log->push_back(level); }
    };
    std::vector<std::string> log;
    OrderListener onFace("Face", &log), onShell("OpenShell", &log), onDomain("Domain", &log), onShape("Shape", &log),
        onEntity("CADEntity", &log);
    Core::DestroyedDispatcher<Face, Core::Entity>::addListener(&onFace);
    Core::DestroyedDispatcher<OpenShell, Core::Entity>::addListener(&onShell);
    Core::DestroyedDispatcher<Domain, Core::Entity>::addListener(&onDomain);
    Core::DestroyedDispatcher<Shape, Core::Entity>::addListener(&onShape);
    Core::DestroyedDispatcher<CADEntity, Core::Entity>::addListener(&onEntity);

    Face* face = squareFace(0, 0, 1);
    auto* shell = new OpenShell({{face, true}}, {});
    log.clear();
    auto* lone = new OpenShell(std::vector<OrientedDomain>{}, {});
    destroyEntity(lone);
    const std::vector<std::string> shellLevels = log;
    log.clear();
    Face* single = squareFace(5, 5, 1);
    log.clear();
    // Only the face itself: its loops and edges are no domains or faces.
    destroyEntity(single);
    std::vector<std::string> faceLevels;
    for (const std::string& level : log)
        if (level != "CADEntity" && level != "Shape")
            faceLevels.push_back(level);
    destroyEntity(shell);

    for (auto* listener : {&onFace})
        Core::DestroyedDispatcher<Face, Core::Entity>::removeListener(listener);
    Core::DestroyedDispatcher<OpenShell, Core::Entity>::removeListener(&onShell);
    Core::DestroyedDispatcher<Domain, Core::Entity>::removeListener(&onDomain);
    Core::DestroyedDispatcher<Shape, Core::Entity>::removeListener(&onShape);
    Core::DestroyedDispatcher<CADEntity, Core::Entity>::removeListener(&onEntity);
    EXPECT_EQ(shellLevels, (std::vector<std::string>{"OpenShell", "Domain", "Shape", "CADEntity"}));
    EXPECT_EQ(faceLevels, (std::vector<std::string>{"Face", "Domain"}));
}

} // namespace
} // namespace Ormel::CAD
