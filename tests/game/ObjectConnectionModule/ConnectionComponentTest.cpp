/*
 * Checks how a toy takes in its missing parts, which happens in two steps. ConnectPartLogic books
 * a point as soon as a part is on its way, and that booking decides which part is asked for next.
 * ConnectPartVisual comes later, when the part lands: it seats the part under the part holder,
 * hides the placeholder and raises the events. The tests call both steps by hand, logic first, so
 * they can look at the state in between. A recorder writes the events into one shared list, which
 * makes their order testable.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/ToyModule/ToyWorld.h"
#include "platform/core/Log.h"
#include "platform/scene/Trace.h"

namespace Toybelt {
namespace {

using Template::ColorType;
using test::ToyWorld;

// The call list belongs to the fixture, and the recorder only points to it, so a test can clear it
// between two landings.
struct ConnectionTest : ToyWorld {
    std::vector<std::string> calls;

    struct Recorder : Template::BaseMono {
        std::vector<std::string>* calls = nullptr;
        void Shook() { calls->push_back("shake"); }
        void Connected(ToyPart*, ConnectionPoint* p) {
            calls->push_back(std::string("connected ") + ToyPartName(p->toyPartType));
        }
        void Completed(Toy* t) { calls->push_back("completed " + t->GetName()); }
    };
    // The list is set before the subscriptions because each handler writes through that pointer.
    // The shake comes from this one component, while the other two events are global and would
    // report other toys as well.
    Recorder* Listen(ConnectionComponent* c) {
        auto* r = engine.CreateObject("recorder")->AddComponent<Recorder>();
        r->calls = &calls;
        c->OnObjectConnected.Subscribe(r, &Recorder::Shook);
        ToyEvents::OnPartConnected.Subscribe(r, &Recorder::Connected);
        ToyEvents::OnToyCompleted.Subscribe(r, &Recorder::Completed);
        return r;
    }
};

TEST_F(ConnectionTest, MissingPartsAreServedInPointOrderSkippingTheTemplatesOwn) {
    // The second list names the parts the template already carries, so the left arm counts as
    // seated and is passed over between head and right arm.
    Toy* toy =
        ReadyToy("Toy", ColorType::Red, {ToyPartType::Head, ToyPartType::LeftArm, ToyPartType::RightArm},
                 {ToyPartType::LeftArm});
    ConnectionComponent* c = toy->connectionComponent.Get();
    EXPECT_EQ(c->ConnectedCountVisual(), 1) << "the template's arm is seated at start";
    EXPECT_EQ(c->GetNextPart(), ToyPartType::Head);
    EXPECT_EQ(c->GetNextConnectionPoint(), toy->GetTransform().Find("PartHolder/HeadPoint"));
    // Only the logic step runs in this test; nothing lands, yet the next part moves on. This keeps
    // two parts from being sent to the same point.
    c->ConnectPartLogic(MakePart(ToyPartType::Head));
    EXPECT_EQ(c->GetNextPart(), ToyPartType::RightArm) << "the head in flight is not asked for again";
    c->ConnectPartLogic(MakePart(ToyPartType::RightArm));
    EXPECT_EQ(c->GetNextPart(), std::nullopt) << "every point booked: no next part";
    EXPECT_EQ(c->GetNextConnectionPoint(), nullptr);
}

TEST_F(ConnectionTest, BookingCountsAtOnceAndCompletionComesWithTheLastLanding) {
    Toy* toy = ReadyToy("Toy", ColorType::Red, {ToyPartType::Head, ToyPartType::LeftLeg});
    ConnectionComponent* c = toy->connectionComponent.Get();
    Listen(c);
    ToyPart* head = MakePart(ToyPartType::Head);
    c->ConnectPartLogic(head);
    EXPECT_TRUE(c->IsHeadConnected()) << "before it lands";
    EXPECT_FALSE(c->IsAllPartsConnected());
    ToyPart* leg = MakePart(ToyPartType::LeftLeg);
    c->ConnectPartLogic(leg);
    EXPECT_TRUE(c->IsAllPartsConnected()) << "both booked, both still flying";
    // The head's landing must not report completion, although both points are booked by now: the
    // leg has still to land.
    c->ConnectPartVisual(head, toy);
    EXPECT_EQ(calls, (std::vector<std::string>{"shake", "connected Head"}));
    calls.clear();
    c->ConnectPartVisual(leg, toy);
    EXPECT_EQ(calls, (std::vector<std::string>{"shake", "connected LeftLeg", "completed Toy"}))
        << "the shake, the connection, then completion";
}

TEST_F(ConnectionTest, SeatingCopiesThePointsLocalPoseWhateverTheWorldPose) {
    // The toy stands away from the origin, so a world position copied by mistake would differ from
    // the local one checked below.
    Toy* toy = ReadyToy("Toy", ColorType::Red, {ToyPartType::Head}, {}, {3, 0, 2});
    ConnectionComponent* c = toy->connectionComponent.Get();
    tb::Transform* seat = c->GetConnectionPoint(ToyPartType::Head);
    seat->SetLocalEulerAngles({0, 30, 0});
    ToyPart* head = MakePart(ToyPartType::Head);
    // The part starts with an unrelated position and rotation, so the match at the end can only
    // come from the seating.
    head->GetTransform().SetPosition({-7, 4, 9});
    head->GetTransform().SetEulerAngles({10, 20, 30});
    head->GetTransform().SetLocalScale({1, 1, 1});
    c->ConnectPartLogic(head);
    c->ConnectPartVisual(head, toy);
    EXPECT_EQ(head->GetTransform().Parent(), c->partHolder.Get());
    EXPECT_EQ(head->GetTransform().LocalPosition(), seat->LocalPosition());
    // Rotations are compared by the angle between them, which allows for rounding; the position
    // has to match exactly.
    EXPECT_LT(tb::AngleBetween(head->GetTransform().LocalRotation(), seat->LocalRotation()), 0.01f);
    EXPECT_FALSE(seat->Find("Cotton")->GetGameObject().ActiveSelf()) << "placeholder hidden";
}

TEST_F(ConnectionTest, InitShowsEveryPlaceholderAgainAndResetsTheCounts) {
    Toy* toy =
        ReadyToy("Toy", ColorType::Red, {ToyPartType::Head, ToyPartType::RightLeg}, {ToyPartType::Head});
    ConnectionComponent* c = toy->connectionComponent.Get();
    // Set by hand to a value that differs from zero, so the reset is visible.
    c->transferredParts = 3;
    // Without this check the test could pass on a placeholder that had never been hidden.
    ASSERT_FALSE(c->GetConnectionPoint(ToyPartType::Head)->Find("Cotton")->GetGameObject().ActiveSelf());
    c->Init();
    EXPECT_TRUE(c->GetConnectionPoint(ToyPartType::Head)->Find("Cotton")->GetGameObject().ActiveSelf());
    EXPECT_EQ(c->transferredParts, 0);
    EXPECT_EQ(c->ConnectedCountVisual(), 0);
    EXPECT_TRUE(c->connectedParts.empty());
    EXPECT_FALSE(c->IsHeadConnected());
    // Init forgets the template's own head too, so the head is asked for again.
    EXPECT_EQ(c->GetNextPart(), ToyPartType::Head);
}

TEST_F(ConnectionTest, APartWithoutAPointOfItsTypeIsLeftAlone) {
    Toy* toy = ReadyToy("Toy", ColorType::Red, {ToyPartType::Head});
    ConnectionComponent* c = toy->connectionComponent.Get();
    Listen(c);
    ToyPart* arm = MakePart(ToyPartType::LeftArm);
    // Neither step finds a point for the arm: nothing is booked, no event is raised and the part
    // keeps its missing parent.
    c->ConnectPartLogic(arm);
    c->ConnectPartVisual(arm, toy);
    EXPECT_TRUE(c->connectedParts.empty());
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(arm->GetTransform().Parent(), nullptr);
}

TEST_F(ConnectionTest, TracesNameThePointByItsPartType) {
    std::vector<std::string> lines;
    // Each trace becomes one line, the channel followed by key=value pairs. The tracer is in place
    // before the toy is built, so the exact comparison below also shows that building it traces
    // nothing.
    tb::SetTracer([&](std::string_view channel, const std::vector<tb::TraceField>& payload) {
        std::string line(channel);
        for (const auto& [key, value] : payload) line += " " + std::string(key) + "=" + value;
        lines.push_back(line);
    });
    Toy* toy = ReadyToy("Robot", ColorType::Red, {ToyPartType::RightArm});
    ToyPart* arm = MakePart(ToyPartType::RightArm);
    toy->connectionComponent->ConnectPartLogic(arm);
    toy->connectionComponent->ConnectPartVisual(arm, toy);
    // The tracer holds a reference to the local list, so it is taken out before that list goes
    // away.
    tb::SetTracer({});
    EXPECT_EQ(lines, (std::vector<std::string>{"OnPartConnected part=\"PartRightArm\" point=\"RightArm\"",
                                               "OnToyCompleted toy=\"Robot\""}));
    // The cast gives the null pointer a type, so that the overload for connection points is
    // chosen; null is written without quotes.
    EXPECT_EQ(TraceArg(static_cast<ConnectionPoint*>(nullptr)), "null");
}

}  // namespace
}  // namespace Toybelt
