// Each lid shows the part its box will give: the walk over the belt follows the conveyor's own rule
// on a copy of the slotted toys, and every hand-over delivers the part its lid showed.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "game/PartBoxModule/PartBoxIcons.h"
#include "platform/core/Log.h"
#include "tests/game/PartBoxModule/PuzzleWorld.h"

namespace Toybelt::test {
namespace {

using Parts = std::vector<std::optional<ToyPartType>>;

class PartBoxIconsTest : public PuzzleWorld {
protected:
    PartBoxIcons* icons = nullptr;

    void Start(std::vector<Template::GenerationGroup> queue, float period) {
        icons = trail->GetGameObject().AddComponent<PartBoxIcons>();
        icons->boxTrail = trail;
        trail->timer->timerData.period = period;
        StartLevel(std::move(queue));
    }
    void Seat(Toy* toy) {
        ASSERT_TRUE(Tap(toy));
        const int before = Count("OnToyTransferDone");
        ASSERT_TRUE(Until([&] { return Count("OnToyTransferDone") > before; }, 2));
    }
    Parts Shown() {
        icons->Refresh();
        Parts out;
        for (size_t i = 0; i < trail->_objects.size(); ++i) out.push_back(icons->PartOf(i));
        return out;
    }
};

TEST_F(PartBoxIconsTest, EachBoxShowsTheNextMissingPartOfTheEarliestSlottedToyOfItsColour) {
    tb::LogCapture log;
    MakeLevel();
    Toy* first = AddToy("First", RED, {HEAD, LEFT_ARM, RIGHT_ARM}, {}, 0);
    Toy* second = AddToy("Second", RED, {RIGHT_ARM}, {}, 2);
    Toy* blue = AddToy("Blue", BLUE, {LEFT_ARM, HEAD}, {}, -2);
    Start({{2, RED}, {1, GREEN}, {1, RED}, {1, BLUE}, {1, RED}}, 1000);  // the conveyor waits
    ASSERT_EQ(trail->_objects.size(), 4u) << "four boxes show on this belt";
    EXPECT_EQ(Shown(), Parts(4, std::nullopt)) << "no toy is slotted yet";

    Seat(second);
    Seat(first);
    Seat(blue);
    ASSERT_EQ(trail->GeneratedCount(), static_cast<int>(trail->_objects.size())) << "nothing was handed over";
    // The second toy arrived first: it takes the first red box; then the first toy's parts in the
    // order of its points. The green box has no receiver.
    EXPECT_EQ(Shown(), (Parts{RIGHT_ARM, HEAD, std::nullopt, LEFT_ARM}));
    // The green box leaves (as if a green toy had taken it): the blue box comes into view.
    ASSERT_TRUE(trail->_objects[2].Get());
    trail->_objects.erase(trail->_objects.begin() + 2);
    EXPECT_EQ(Shown(), (Parts{RIGHT_ARM, HEAD, LEFT_ARM}));
    EXPECT_TRUE(first->connectionComponent->connectedParts.empty()) << "the walk books nothing on the toys";
    EXPECT_EQ(icons->IconFor(RIGHT_ARM), "lid_arm_right");
    EXPECT_EQ(icons->IconFor(std::nullopt), "lid_icon");
    // These boxes are made without a lid icon: said once, naming the field, and the walk goes on.
    EXPECT_EQ(log.Count(tb::LogLevel::Warning, "has no lidIcon"), 1);
}

TEST_F(PartBoxIconsTest, EveryHandOverDeliversThePartItsLidShowed) {
    MakeLevel();
    Toy* red = AddToy("Red", RED, {HEAD, LEFT_ARM, RIGHT_ARM}, {}, 0);
    Toy* blue = AddToy("Blue", BLUE, {RIGHT_ARM, HEAD}, {}, 2);
    Toy* late = AddToy("Late", RED, {LEFT_ARM}, {}, -2);
    Start({{2, RED}, {1, BLUE}, {2, RED}, {1, BLUE}}, TRAIL_PERIOD);
    Seat(red);
    Seat(blue);
    int delivered = 0, checked = 0;
    const std::vector<const Toy*> toys = {red, blue, late};
    for (int frame = 0; frame < 600 && !trail->_objects.empty(); ++frame) {
        if (frame == 30) {
            ASSERT_TRUE(Tap(late));
        }
        const Template::BaseMono* front = trail->_objects.front().Get();
        const Parts shown = Shown();
        std::vector<size_t> booked;
        for (const Toy* t : toys) booked.push_back(t->connectionComponent->connectedParts.size());
        engine.Step(DT);
        if (!trail->_objects.empty() && trail->_objects.front().Get() == front) continue;
        ++delivered;
        for (size_t i = 0; i < toys.size(); ++i) {
            const ConnectionComponent& c = *toys[i]->connectionComponent;
            if (c.connectedParts.size() == booked[i]) continue;
            ++checked;
            EXPECT_EQ(c.CurrentConnectedTypes().back(), shown.front()) << "hand-over " << delivered;
        }
    }
    EXPECT_TRUE(trail->_objects.empty()) << trail->_objects.size() << " boxes left";
    EXPECT_GE(delivered, 4) << "most boxes go after both toys are seated";
    EXPECT_EQ(checked, delivered) << "each hand-over booked one part";
}

}  // namespace
}  // namespace Toybelt::test
