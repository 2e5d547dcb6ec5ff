#include "Script/Docstrings.h"

#include "Core/Catalogue/FunctionDesc.h"
#include "Core/Catalogue/Stability.h"
#include "Core/Catalogue/TypeDesc.h"
#include "Script/ExceptionScript.h"

#include <gtest/gtest.h>

namespace Ormel::Script {
namespace {

std::unique_ptr<Core::ParameterDesc> parameter(const char* name, const Core::TypeDesc* type, bool optional = false,
                                               const char* defaultValue = "", const char* description = "") {
    auto p = std::make_unique<Core::ParameterDesc>();
    p->name = name;
    p->type = type;
    p->optional = optional;
    p->defaultValue = defaultValue;
    p->description = description;
    return p;
}

TEST(Docstrings, Layout) {
    const Core::BaseTypeDesc intType("Int");
    const Core::BaseTypeDesc occurrence("Occurrence");

    Core::FunctionDesc bare("ping");
    bare.description = "Answers";
    EXPECT_EQ(buildDocString(bare), "ping()\n--\n\n\tAnswers\n");

    Core::FunctionDesc optionalFirst("pick");
    optionalFirst.description = "Picks";
    optionalFirst.state = Core::Stability::Experimental;
    optionalFirst.addParameter(parameter("count", &intType, true, "0"), "");
    optionalFirst.addReturn(parameter("root", &occurrence, false, "", "The root"));
    EXPECT_EQ(buildDocString(optionalFirst), "pick(/,count)\n--\n\n\tExperimental :Picks\n"
                                             "Parameters\n----------\ncount : Int , optional\n\t(default: 0)\n\t\n\n"
                                             "Returns:\n-------\nroot : Occurrence\n\tThe root\n\n");
}

TEST(Docstrings, UntypedParameterOrReturnIsRefused) {
    const Core::BaseTypeDesc intType("Int");
    Core::FunctionDesc untypedParameter("f");
    untypedParameter.addParameter(parameter("a", &intType), "");
    untypedParameter.addParameter(parameter("lost", nullptr), "");
    try {
        buildDocString(untypedParameter);
        ADD_FAILURE() << "no error";
    } catch (const ExceptionScript& error) {
        EXPECT_EQ(error.getMessage(), "Parameter \"lost\" has invalide type.");
    }
    Core::FunctionDesc untypedReturn("g");
    untypedReturn.addReturn(parameter("result", nullptr));
    EXPECT_THROW(buildDocString(untypedReturn), ExceptionScript);
}

} // namespace
} // namespace Ormel::Script
