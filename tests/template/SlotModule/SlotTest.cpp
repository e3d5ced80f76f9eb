/*
 * Checks how SlotHandler searches its slots and how a Slot takes and releases an object. Tests
 * fill slots with small marker components and then query the handler. Two notions of occupied
 * exist side by side: the offer of a free slot depends on whether the object is still alive, the
 * full and empty checks on whether a reference is set.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scene/EngineApi.h"
#include "template/Events/Events.h"
#include "template/SlotModule/Slot.h"

namespace Template {
namespace {

struct Crate : BaseMono {};
struct Barrel : BaseMono {};

struct SlotTest : testing::Test {
    tb::Engine engine;
    SlotHandler* handler = nullptr;

    void SetUp() override {
        ClearTemplateChannels();
        handler = engine.CreateObject("Slots")->AddComponent<SlotHandler>();
    }
    void TearDown() override { ClearTemplateChannels(); }
    // The order of the calls is the list order, which decides the slot offered first. The holder
    // is a child of the slot, so an object put in follows the slot's transform.
    Slot* AddSlot(const std::string& name) {
        tb::GameObject* o = engine.CreateObject(name, &handler->GetTransform());
        auto* slot = o->AddComponent<Slot>();
        slot->objectHolder = &engine.CreateObject("Holder", &o->GetTransform())->GetTransform();
        handler->slots.emplace_back(slot);
        return slot;
    }
    template <class T = Crate>
    T* Thing(const std::string& name) {
        return engine.CreateObject(name)->AddComponent<T>();
    }
};

TEST_F(SlotTest, TheFirstEmptySlotInListOrderIsOffered) {
    struct Case {
        std::vector<bool> occupied;  // A, B, C
        int expected;                // index, -1: none
    };
    const Case cases[] = {{{false, true, false}, 0},
                          {{true, true, false}, 2},
                          {{true, false, true}, 1},
                          {{true, true, true}, -1}};
    for (const Case& c : cases) {
        // gtest has already run this once; calling it again swaps in a new handler with an empty
        // list, so slots of the previous case don't count.
        SetUp();
        std::vector<Slot*> slots = {AddSlot("A"), AddSlot("B"), AddSlot("C")};
        for (size_t i = 0; i < slots.size(); ++i)
            if (c.occupied[i]) slots[i]->FillSlot(Thing("crate"));
        // Starts non-null, so the null expected for {true, true, true} must have been written by
        // the call.
        Slot* found = slots[0];
        const bool any = handler->TryGetEmptySlot(found);
        EXPECT_EQ(any, c.expected >= 0);
        EXPECT_EQ(found, c.expected >= 0 ? slots[static_cast<size_t>(c.expected)] : nullptr);
        EXPECT_EQ(handler->AreSlotsFull(), c.expected < 0);
        EXPECT_FALSE(handler->AreSlotsEmpty());
    }
}

// With no slots, "all are empty" and "all are full" both hold, so a caller can't treat one as the
// opposite of the other.
TEST_F(SlotTest, AnEmptyListHasNoSlotAndIsBothEmptyAndFull) {
    Slot* found = nullptr;
    EXPECT_FALSE(handler->TryGetEmptySlot(found));
    EXPECT_TRUE(handler->AreSlotsEmpty());
    EXPECT_TRUE(handler->AreSlotsFull());
}

TEST_F(SlotTest, ADestroyedObjectFreesTheSlotForTheOfferButStillCountsForFull) {
    Slot* a = AddSlot("A");
    Crate* crate = Thing("crate");
    a->FillSlot(crate);
    engine.Destroy(&crate->GetGameObject());
    // The destruction takes effect at the end of a frame, so one has to pass before the slot is
    // asked again.
    engine.Step(0.1f);
    Slot* found = nullptr;
    EXPECT_TRUE(handler->TryGetEmptySlot(found));
    EXPECT_EQ(found, a);
    EXPECT_TRUE(handler->AreSlotsFull()) << "the reference is still set";
    EXPECT_FALSE(handler->AreSlotsEmpty());
    a->ClearSlot();
    EXPECT_TRUE(handler->AreSlotsEmpty());
}

TEST_F(SlotTest, FillParentsKeepingTheWorldPoseAndClearKeepsTheParent) {
    Slot* a = AddSlot("A");
    // The slot is moved and turned so that keeping the crate's local values, instead of its world
    // pose, would shift it visibly.
    a->GetTransform().SetPosition({5, 0, 0});
    a->GetTransform().SetEulerAngles({0, 90, 0});
    Crate* crate = Thing("crate");
    crate->GetTransform().SetPosition({1, 2, 3});
    a->FillSlot(crate);
    EXPECT_EQ(crate->GetTransform().Parent(), a->objectHolder.Get());
    const tb::Vec3 p = crate->GetTransform().Position();
    EXPECT_NEAR(glm::distance(p, tb::Vec3(1, 2, 3)), 0, 1e-4f) << "not moved";
    EXPECT_EQ(a->currentObject.Get(), crate);
    a->ClearSlot();
    EXPECT_EQ(a->currentObject.Get(), nullptr);
    EXPECT_EQ(crate->GetTransform().Parent(), a->objectHolder.Get());
}

TEST_F(SlotTest, IsThereObjectFindsTheFirstObjectOfAKind) {
    Slot* a = AddSlot("A");
    Slot* b = AddSlot("B");
    Slot* c = AddSlot("C");
    a->FillSlot(Thing<Crate>("crate"));
    Barrel* barrel = Thing<Barrel>("barrel");
    c->FillSlot(barrel);
    (void)b;
    // The type of the pointer selects the kind. The search has to pass the Crate in A and the
    // empty B before it reaches the barrel in C.
    Barrel* found = nullptr;
    EXPECT_TRUE(handler->IsThereObject(found));
    EXPECT_EQ(found, barrel);
    struct Nothing : BaseMono {};
    Nothing* none = nullptr;
    EXPECT_FALSE(handler->IsThereObject(none));
}

}  // namespace
}  // namespace Template
