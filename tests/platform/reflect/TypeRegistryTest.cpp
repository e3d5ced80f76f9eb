/*
 * Tests the registry that maps names and C++ classes to type descriptions, through which fields
 * are reached and components created. RegisterTypes fills the one shared registry with a small
 * class family, and the tests then look types up, walk inherited fields and create objects by
 * name. Cases that would spoil the registry or end the program run in a child process.
 */
#include "platform/reflect/TypeRegistry.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "platform/scene/Transform.h"

namespace tb {
namespace {

// Never registered, so a registered field of this type leaves the registry incomplete.
struct Unregistered {
    int x = 0;
};

class Mover : public Component {
public:
    float speed = 1;
};

// The member extra is not registered as a field, so walking the fields yields just speed and legs.
class Walker : public Mover {
public:
    int legs = 2;
    Unregistered extra;
};

// Can be registered, but having a pure virtual method it cannot be instantiated, so creating it by
// name gives null.
class AbstractThing : public Component {
public:
    virtual void Act() = 0;
    int level = 0;
};

struct Holder {
    Ref<Mover> mover;
};

void RegisterTypes() {
    TypeRegistry& reg = TypeRegistry::Instance();
    reg.Component<Mover>("RegistryTestMover").Field("speed", &Mover::speed);
    reg.Component<Walker>("RegistryTestWalker").Base<Mover>().Field("legs", &Walker::legs);
    reg.Component<AbstractThing>("RegistryTestAbstract").Field("level", &AbstractThing::level);
}

TEST(TypeRegistryTest, FindsTypesByNameAndClass) {
    RegisterTypes();
    const TypeRegistry& reg = TypeRegistry::Instance();
    const TypeInfo* walker = reg.Find("RegistryTestWalker");
    ASSERT_NE(walker, nullptr);
    EXPECT_EQ(walker, reg.Find<Walker>());
    EXPECT_TRUE(reg.IsRegistered<Walker>());
    EXPECT_FALSE(reg.IsRegistered<Holder>());
    EXPECT_EQ(walker->Kind(), TypeKind::Component);
    EXPECT_EQ(reg.Find("NoSuchType"), nullptr);
    EXPECT_NE(reg.Find("Transform"), nullptr) << "built in, for references such as \"Slot:Transform\"";
    EXPECT_NE(reg.Find("Prefab"), nullptr);
}

TEST(TypeRegistryTest, BaseFieldsAreInheritedAndReachTheRightMember) {
    RegisterTypes();
    const TypeInfo& walker = *TypeRegistry::Instance().Find<Walker>();
    std::vector<std::string> names;
    walker.ForEachField([&](const FieldInfo& f) { names.push_back(f.name); });
    EXPECT_EQ(names, (std::vector<std::string>{"speed", "legs"})) << "base fields first";

    Walker w;
    const FieldInfo* speed = walker.FindField("speed");
    ASSERT_NE(speed, nullptr);
    // The field speed belongs to Mover, so its accessor needs a pointer to the Mover part of the
    // object. OwnerOf finds that part from the Walker pointer.
    void* owner = walker.OwnerOf(*speed, walker.FromComponent(&w));
    *static_cast<float*>(speed->access(owner)) = 3;
    EXPECT_EQ(w.speed, 3);
}

TEST(TypeRegistryTest, RegisteringTheSameTypeAgainChangesNothing) {
    RegisterTypes();
    RegisterTypes();
    // Own fields leave out the inherited speed, so legs alone makes 1. A repeated registration
    // that added it again would make more.
    EXPECT_EQ(TypeRegistry::Instance().Find<Walker>()->OwnFields().size(), 1u);
}

TEST(TypeRegistryTest, CreatesComponentsByName) {
    RegisterTypes();
    const TypeRegistry& reg = TypeRegistry::Instance();
    std::unique_ptr<Component> c = reg.CreateComponent("RegistryTestWalker");
    EXPECT_NE(dynamic_cast<Walker*>(c.get()), nullptr);
    EXPECT_EQ(reg.CreateComponent("RegistryTestAbstract"), nullptr);
    EXPECT_EQ(reg.CreateComponent("Transform"), nullptr) << "every object has its one transform already";
    EXPECT_EQ(reg.CreateComponent("NoSuchType"), nullptr);
}

// The child exits with 3 when the check finds the gap and 0 otherwise. The problems go to stderr
// because the death test matches its pattern there.
TEST(TypeRegistryDeathTest, CheckCompleteNamesUnregisteredFieldTypes) {
    struct WithGap {
        Unregistered gap;
    };
    // In a child process, so that the gap does not stay in this process's registry.
    EXPECT_EXIT(
        {
            TypeRegistry::Instance().Record<WithGap>("RegistryTestWithGap").Field("gap", &WithGap::gap);
            std::string problems;
            const bool complete = TypeRegistry::Instance().CheckComplete(&problems);
            std::fputs(problems.c_str(), stderr);
            std::exit(complete ? 0 : 3);
        },
        testing::ExitedWithCode(3), "RegistryTestWithGap.gap");
}

TEST(TypeRegistryDeathTest, ANameTakenByAnotherTypeIsAProgrammerError) {
    RegisterTypes();
    // The name already belongs to Mover, so claiming it for Walker must end the process with this
    // message.
    EXPECT_DEATH(TypeRegistry::Instance().Component<Walker>("RegistryTestMover"), "already registered");
}

}  // namespace
}  // namespace tb
