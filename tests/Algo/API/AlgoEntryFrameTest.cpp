// The frame of the algo entries: enumeration texts and their refusals,
// refusals with recording on (before the call starts) and off (by the
// implementation), interface errors carrying the engine's message, and the
// auto-value entries that leave no trace in the journal.

#include "../AlgoTestSupport.h"
#include "ErrorMessages.h"

#include "Algo/API/AlgoEnumerations.h"
#include "Core/CoreI/Exception.h"
#include "Core/Logging/Logger.h"
#include "Glue/AlgoI.h"
#include "Scene/Module/TypeCodes.h"

#include <sstream>
#include <string>

namespace Ormel::Algo {
namespace {

using AlgoI::AlgoEnum;
using Tests::messageOf;

// The console captured at INFO and SCRIPT; journal and analytics switches on,
// put back afterwards.
class AlgoEntryFrame : public Testing::AlgoSession {
protected:
    void SetUp() override {
        AlgoSession::SetUp();
        Core::Logger& logger = Core::Logger::instance();
        savedLevels_ = logger.getConsoleVerbose();
        logger.addConsoleVerbose(Core::INFO);
        logger.addConsoleVerbose(Core::SCRIPT);
        logger.getConsole().setOutput(console_);
        Core::configureInterfaceLogger(true, true, false);
        setEntryAnalytics(true);
    }
    void TearDown() override {
        Core::Logger& logger = Core::Logger::instance();
        logger.getConsole().setOutput(std::cout);
        for (int level = 0; level < 32; ++level) {
            if ((savedLevels_ >> level) & 1u)
                logger.addConsoleVerbose(level);
            else
                logger.removeConsoleVerbose(level);
        }
        Core::configureInterfaceLogger(true, true, true);
        setEntryAnalytics(true);
        AlgoSession::TearDown();
    }
    static void setEntryAnalytics(bool on) {
        ASSERT_TRUE(Core::OrmelCore::instance()->getProperty("EnableAnalytics").setValueAsString(
            on ? "True" : "False", false, false));
    }
    std::string takeConsole() {
        std::string text = console_.str();
        console_.str("");
        return text;
    }
    static CoreI::List<std::uint32_t> entryIds(std::initializer_list<const Core::Entity*> entities) {
        std::vector<std::uint32_t> ids;
        for (const Core::Entity* entity : entities)
            ids.push_back(entity->getId());
        return CoreI::List<std::uint32_t>(ids);
    }

private:
    std::ostringstream console_;
    std::uint32_t savedLevels_ = 0;
};

TEST_F(AlgoEntryFrame, EnumerationTextsAcceptExactlyTheirValues) {
    struct EnumTextCase {
        AlgoEnum type;
        std::int32_t value;
        const char* expected;
    };
    const EnumTextCase cases[] = {
        {AlgoEnum::AttributType, 4035, "algo.AttributType.UVs"},
        {AlgoEnum::AttributType, 4023, "invalid value 4023 for enum type Algo.AttributType"},
        {AlgoEnum::ReplaceByBoxType, 1, "algo.ReplaceByBoxType.LocallyAligned"},
        {AlgoEnum::ReplaceByBoxType, 2, "invalid value 2 for enum type Algo.ReplaceByBoxType"},
        {AlgoEnum::MapType, 22, "algo.MapType.GlobalPosition"},
        {AlgoEnum::MapType, 23, "invalid value 23 for enum type Algo.MapType"},
        {AlgoEnum::SawingMode, 3, "algo.SawingMode.KeepOutside"},
        {AlgoEnum::SawingMode, 9, "invalid value 9 for enum type Algo.SawingMode"},
        {AlgoEnum::SmartOrientStrategy, -1, "invalid value -1 for enum type Algo.SmartOrientStrategy"},
        {AlgoEnum::UVGenerationMode, 2, "algo.UVGenerationMode.UniformUV"},
    };
    for (const EnumTextCase& row : cases) {
        std::string text;
        const std::string message = messageOf([&] { text = AlgoI::toJournalText(row.type, row.value); });
        EXPECT_EQ(message == Tests::NO_EXCEPTION ? text : message, row.expected) << row.value;
    }
}

TEST_F(AlgoEntryFrame, UnknownEnumerationIsRefusedWithAndWithoutRecording) {
    const CoreI::List<std::uint32_t> none;
    const std::string expected = "invalid value 9 for enum type Algo.UVGenerationMode";
    EXPECT_EQ(messageOf<CoreI::Exception>(
                  [&] { AlgoI::tessellate(none, 0.2, -1, -1, true, 9, 1, 0.0, false, false, true, false); }),
              expected);
    const std::string recorded = takeConsole();
    EXPECT_EQ(recorded.find("executing command"), std::string::npos) << recorded;

    Core::configureInterfaceLogger(false, false, false);
    setEntryAnalytics(false);
    EXPECT_EQ(messageOf<CoreI::Exception>(
                  [&] { AlgoI::retessellate(none, 0.2, -1, -1, true, 9, 1, 0.0, false, false); }),
              expected);
}

TEST_F(AlgoEntryFrame, RecordedCallPrintsItsParametersInDescriptionOrder) {
    Scene::Occurrence* grid = gridPart(root(), "grid");
    AlgoI::decimate(entryIds({grid}), 2.0, 0.1, 5, -1, false);
    const std::string journal = takeConsole();
    EXPECT_NE(journal.find("executing command algo.decimate\n"), std::string::npos) << journal;
    EXPECT_NE(journal.find("occurrences = [" + std::to_string(grid->getId()) + "]\n"), std::string::npos);
    EXPECT_NE(journal.find("algo.decimate(occurrences, surfacicTolerance, lineicTolerance, normalTolerance, "
                           "texCoordTolerance, releaseConstraintOnSmallArea)\n"),
              std::string::npos)
        << journal;
}

TEST_F(AlgoEntryFrame, EngineFailureReachesTheCallerWithItsMessage) {
    const CoreI::List<std::uint32_t> none;
    EXPECT_EQ(messageOf<CoreI::Exception>([&] { AlgoI::getFittingCylinder(none, true); }),
              "The function getFittingCylinder needs at least one occurrence");
    EXPECT_EQ(messageOf<CoreI::Exception>([&] { AlgoI::getFittingSphere(none, false); }),
              "The function getFittingSphere needs at least one occurrence");
}

TEST_F(AlgoEntryFrame, AutoValueEntriesProposeWithoutJournal) {
    Scene::Occurrence* grid = gridPart(root(), "grid", 4, 2);
    const CoreI::List<std::uint32_t> ids = entryIds({grid});
    takeConsole();
    struct AutoValueCase {
        const char* key;
        CoreI::AutoValueReturn (*propose)(const CoreI::List<std::uint32_t>&);
    };
    const AutoValueCase cases[] = {
        {"box", [](const CoreI::List<std::uint32_t>& o) {
             return AlgoI::getAutoValuesFormapUvOnBoxUsingfit(o, AlgoI::Box{}, 0, true);
         }},
        {"cylinder", [](const CoreI::List<std::uint32_t>& o) {
             return AlgoI::getAutoValuesFormapUvOnCylinderUsingfit(o, AlgoI::Cylinder{}, 0, true);
         }},
        {"plane", [](const CoreI::List<std::uint32_t>& o) {
             return AlgoI::getAutoValuesFormapUvOnPlaneUsingfit(o, AlgoI::Plane{}, 0, true);
         }},
        {"sphere", [](const CoreI::List<std::uint32_t>& o) {
             return AlgoI::getAutoValuesFormapUvOnSphereUsingfit(o, AlgoI::Sphere{}, 0, true);
         }},
    };
    for (const AutoValueCase& row : cases) {
        const CoreI::AutoValueReturn proposal = row.propose(ids);
        ASSERT_EQ(proposal.values.size(), 1u) << row.key;
        EXPECT_EQ(proposal.values[0].key.str(), row.key);
        EXPECT_EQ(proposal.values[0].value.str().front(), '[');
        EXPECT_EQ(proposal.message.str(), "");
    }
    EXPECT_EQ(takeConsole().find("executing command"), std::string::npos);
}

Scene::Part* framePartOf(Scene::Occurrence* occurrence) {
    return dynamic_cast<Scene::Part*>(occurrence->getComponent(Scene::TypeCode::Part, true));
}

// "key=value" of every proposed pair, in order, then the message.
std::string retrieveProposalText(const CoreI::List<std::uint32_t>& ids) {
    const CoreI::AutoValueReturn proposal =
        AlgoI::getAutoValuesForretessellateUsingretrieve(ids, 0.2, -1, -1, true, 0, 1, 0.0, false, false);
    std::string text;
    for (const CoreI::StringPair& pair : proposal.values)
        text += pair.key.str() + "=" + pair.value.str() + " ";
    return text + "| " + proposal.message.str();
}

TEST_F(AlgoEntryFrame, RetrieveProposesTheParametersThePartsAgreeOn) {
    Scene::Occurrence* first = gridPart(root(), "first");
    Scene::Occurrence* second = gridPart(root(), "second");
    const std::string medium = "maxSag=0.200000 maxLength=-1.000000 maxAngle=-1.000000 createNormals=True uvMode=0 "
                               "uvChannel=1 uvPadding=0.000000 createTangents=False createFreeEdges=False | ";
    const std::string disagree = "Parts from the selection were not initially tessellated with the same "
                                 "parameters values.\nSo parameters are set with their default values (Medium preset)";
    EXPECT_EQ(retrieveProposalText(entryIds({first, second})), medium + disagree);

    for (Scene::Occurrence* occurrence : {first, second})
        framePartOf(occurrence)->setTessellationParameters(0.5, 10, Geom::Angle::fromDegrees(15), false, "FastUV",
                                                             2, 0.01, true, false);
    EXPECT_EQ(retrieveProposalText(entryIds({first, second})),
              "maxSag=0.500000 maxLength=10.000000 maxAngle=15.000000 createNormals=False uvMode=1 uvChannel=2 "
              "uvPadding=0.010000 createTangents=True createFreeEdges=False | ");

    framePartOf(second)->setTessellationParameters(0.1, -1, Geom::Angle::fromDegrees(-1), true, "NoUV", 1, 0, false,
                                                   false);
    EXPECT_EQ(retrieveProposalText(entryIds({first, second})), medium + disagree);
    EXPECT_EQ(retrieveProposalText(entryIds({second})),
              "maxSag=0.100000 maxLength=-1.000000 maxAngle=-1.000000 createNormals=True uvMode=0 uvChannel=1 "
              "uvPadding=0.000000 createTangents=False createFreeEdges=False | ");
}

} // namespace
} // namespace Ormel::Algo
