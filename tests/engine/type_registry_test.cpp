// The type registry when two types are described under one name.
#include <gtest/gtest.h>

#include "platform/type_registry.h"

namespace curbside {
namespace {

struct FirstTwin {};
struct SecondTwin {};

TEST(TypeRegistryTest, ASecondDescriptionUnderTheSameNameLeavesNoStaleEntry) {
    TypeRegistry::Register("RegistryTwin", typeid(FirstTwin), [](TypeDescription&) {});
    TypeRegistry::Register("RegistryTwin", typeid(SecondTwin), [](TypeDescription&) {});
    const TypeDescription* byName = TypeRegistry::Find("RegistryTwin");
    ASSERT_NE(byName, nullptr);
    EXPECT_EQ(byName->type, std::type_index(typeid(SecondTwin)));
    EXPECT_EQ(TypeRegistry::Find(std::type_index(typeid(SecondTwin))), byName);
    // The first type's description was replaced: it is no longer described.
    EXPECT_EQ(TypeRegistry::Find(std::type_index(typeid(FirstTwin))), nullptr);
}

}  // namespace
}  // namespace curbside
