// SPDX-License-Identifier: MIT
// The type registry when a name or a type is described twice.
#include <gtest/gtest.h>

#include "platform/type_registry.h"

namespace curbside {
namespace {

// Describes two types under one name, then one type twice under one name, and checks what the
// registry's lookups return afterwards. The registry is reached through static calls, so each test
// uses a name of its own.
struct FirstTwin {};
struct SecondTwin {};

TEST(TypeRegistryTest, ASecondDescriptionUnderTheSameNameLeavesNoStaleEntry) {
    TypeRegistry::Register("RegistryTwin", typeid(FirstTwin), [](TypeDescription&) {});
    TypeRegistry::Register("RegistryTwin", typeid(SecondTwin), [](TypeDescription&) {});
    const TypeDescription* byName = TypeRegistry::Find("RegistryTwin");
    ASSERT_NE(byName, nullptr);
    EXPECT_EQ(byName->type, std::type_index(typeid(SecondTwin)));
    // Both lookups must return the same address, so the name and the type lead to one shared
    // description.
    EXPECT_EQ(TypeRegistry::Find(std::type_index(typeid(SecondTwin))), byName);
    // The first type's description was replaced: it is no longer described.
    EXPECT_EQ(TypeRegistry::Find(std::type_index(typeid(FirstTwin))), nullptr);
}

TEST(TypeRegistryTest, RegisteringATypeAgainKeepsItsDescription) {
    struct Again {};
    TypeRegistry::Register("RegistryAgain", typeid(Again), [](TypeDescription& d) {
        d.fields.push_back({"first", {}});
    });
    const TypeDescription* first = TypeRegistry::Find("RegistryAgain");
    ASSERT_NE(first, nullptr);
    TypeRegistry::Register("RegistryAgain", typeid(Again), [](TypeDescription& d) {
        d.fields.push_back({"second", {}});
    });
    // Equal pointers mean that a caller holding the first description can go on using it after the
    // repeated registration.
    EXPECT_EQ(TypeRegistry::Find("RegistryAgain"), first);
    EXPECT_NE(first->FindField("first"), nullptr);
}

}  // namespace
}  // namespace curbside
