/*
 * Tests the stateless helpers for expressions, angles, circles, vectors and colours, then the
 * random, lookup and sorting helpers that need scene objects or registered types. The first group
 * compares plain return values. The second runs in a fixture that seeds the random generator and
 * resets the static state of GeneralMethods around each test, since that state outlives a test's
 * engine. Random results are checked by properties that hold for whatever is drawn, such as a
 * sorted permutation or a bound.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/EngineApi.h"
#include "template/ColorModule/ColorType.h"
#include "template/Core/BaseMono.h"
#include "template/Registration/TemplateTypes.h"
#include "template/Utility/CircleUtility.h"
#include "template/Utility/ColorUtility.h"
#include "template/Utility/GeneralMethods.h"
#include "template/Utility/MathUtility.h"
#include "template/Utility/RandomUtility.h"
#include "template/Utility/VectorUtility.h"

namespace Template {
namespace {

// --- MathUtility ------------------------------------------------------------------------------

TEST(MathUtilityTest, EvaluatesSpaceSeparatedInfix) {
    // The decimal sign comes first, then the group sign, so "1.000,5" reads as 1000.5.
    const NumberCulture german{',', '.'};
    struct Case {
        const char* expression;
        float value;
        NumberCulture culture;
    } cases[] = {
        {"2 + 3 x 4", 14, {}},
        {"8 / 2 x 2", 8, {}},
        {"8 - 3 - 2", 3, {}},
        {"1,000 x 2", 2000, {}},
        {"1.000,5 + 1", 1001.5f, german},
        {"-2.5e1 + 5", -20, {}},
        {"5 -3", -3, {}},             // two numbers: the last one pushed
        {"2+3 7", 7, {}},             // "2+3" is no token the evaluator knows
        {"( 2 + 3 )  x 2", 8, {}},    // parentheses and empty tokens are skipped: 2 + 3 x 2
        {"1e999 + 1", INFINITY, {}},  // beyond the float range
    };
    // Multiplication binds tighter than addition, 2 + 3 x 4 = 2 + 12, and equal ranks go left to
    // right, 8 / 2 x 2 = 4 x 2. Tokens are split at spaces only, so "-3" in "5 -3" is a negative
    // number and no operator joins it to the 5.
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(MathUtility::EvaluateMathExpression(c.expression, c.culture), c.value)
            << c.expression;
}

TEST(MathUtilityTest, BadExpressionsRaiseErrorsOfTheirKind) {
    EXPECT_THROW(
        {
            try {
                MathUtility::EvaluateMathExpression("7 / 0");
            } catch (const DivisionByZeroError& e) {
                EXPECT_STREQ(e.what(), "Division by zero");
                // Thrown on so that EXPECT_THROW still sees the type once the text has been
                // checked.
                throw;
            }
        },
        DivisionByZeroError);
    // These leave an operator short of an operand or, as with "abc", no number at all to return.
    for (const char* bad : {"", " ", "+", "1 +", "x 2", "abc", "1 + + 2"})
        EXPECT_THROW(MathUtility::EvaluateMathExpression(bad), ExpressionError) << '"' << bad << '"';
}

TEST(MathUtilityTest, DeepAndHugeInputEndsInAnErrorNotACrash) {
    // Without spaces this is one token of 20001 characters that is no number. It stays below the
    // length limit, since the longer chain further down is accepted.
    const std::string deep = std::string(10000, '(') + "1" + std::string(10000, ')');
    EXPECT_THROW(MathUtility::EvaluateMathExpression(deep), ExpressionError);
    std::string spaced;
    // Here each parenthesis is a token of its own and is skipped, so just the 1 remains.
    for (int i = 0; i < 10000; ++i) spaced += "( ";
    spaced += "1";
    for (int i = 0; i < 10000; ++i) spaced += " )";
    EXPECT_FLOAT_EQ(MathUtility::EvaluateMathExpression(spaced), 1);
    // A long but legal chain evaluates without recursion.
    std::string chain = "1";
    // The chain has 400001 characters, so MAX_EXPRESSION_LENGTH must not drop below that. Its sum,
    // 100001, is small enough for a float to hold exactly.
    for (int i = 0; i < 100000; ++i) chain += " + 1";
    EXPECT_FLOAT_EQ(MathUtility::EvaluateMathExpression(chain), 100001);
    EXPECT_THROW(
        MathUtility::EvaluateMathExpression(std::string(MathUtility::MAX_EXPRESSION_LENGTH + 1, '1')),
        ExpressionError);
}

TEST(MathUtilityTest, AnglesAndDifferences) {
    // Results lie from 0 up to but not including 360: -90 + 360 = 270, and two full turns give 0.
    EXPECT_FLOAT_EQ(MathUtility::NormalizeAngle(-90), 270);
    EXPECT_FLOAT_EQ(MathUtility::NormalizeAngle(720), 0);
    EXPECT_FLOAT_EQ(MathUtility::NormalizeAngle(370), 10);
    // A difference equal to the limit counts as higher: |1 - 3| = 2 passes a limit of 2, while 1.5
    // does not.
    EXPECT_TRUE(MathUtility::IsAbsDifferenceHigherThan(1, 3, 2));
    EXPECT_FALSE(MathUtility::IsAbsDifferenceHigherThan(1, 2.5f, 2));
}

// --- CircleUtility ----------------------------------------------------------------------------

TEST(CircleUtilityTest, PointsStartStraightUpAndGoCounterClockwise) {
    const auto points = CircleUtility::GetPointsAroundCircle({1, 1}, 2, 4);
    ASSERT_EQ(points.size(), 4u);
    // Four points are 90 degrees apart: up is (1, 1 + 2), then left, down and right of the centre
    // (1, 1).
    const tb::Vec2 expected[] = {{1, 3}, {-1, 1}, {1, -1}, {3, 1}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(points[i].x, expected[i].x, 1e-5f) << i;
        EXPECT_NEAR(points[i].y, expected[i].y, 1e-5f) << i;
    }
    // A count of zero or less yields no points, and so no step angle is derived from it.
    EXPECT_TRUE(CircleUtility::GetPointsAroundCircle({0, 0}, 1, 0).empty());
    EXPECT_TRUE(CircleUtility::GetPointsAroundCircle({0, 0}, 1, -3).empty());
}

TEST(CircleUtilityTest, AngleInUnitCircle) {
    // Only x and y matter, so z = 5 changes nothing. The zero vector has no direction and is given
    // 0, and angles below the x axis come out as 180 to 360, not as negatives.
    EXPECT_FLOAT_EQ(CircleUtility::GetAngleInUnitCircle({0, -1, 5}), 270);
    EXPECT_FLOAT_EQ(CircleUtility::GetAngleInUnitCircle({0, 0, 0}), 0);
    EXPECT_NEAR(CircleUtility::GetAngleInUnitCircle({-1, 1, 0}), 135, 1e-4f);
    EXPECT_NEAR(CircleUtility::GetAngleInUnitCircle({1, -1, 0}), 315, 1e-4f);
}

TEST(CircleUtilityTest, RangeExcludesItsLowerAndIncludesItsUpperBound) {
    // A range whose start is above its end wraps through 0, here from just after 350 up to 10. -5
    // is taken as 355 and falls inside.
    for (float in : {355.0f, 0.0f, 5.0f, 10.0f, -5.0f})
        EXPECT_TRUE(CircleUtility::IsAngleInRange(in, 350, 10)) << in;
    for (float out : {350.0f, 11.0f, 180.0f})
        EXPECT_FALSE(CircleUtility::IsAngleInRange(out, 350, 10)) << out;
    EXPECT_TRUE(CircleUtility::IsAngleInRange(90, 0, 90));
    EXPECT_FALSE(CircleUtility::IsAngleInRange(0, 0, 90));
}

// --- VectorUtility, ColorUtility --------------------------------------------------------------

TEST(VectorUtilityTest, AxisSelectionAndOffsets) {
    // A mask component of 1 selects its axis. 0.5 does not, so the next call returns the vector
    // unchanged.
    EXPECT_EQ(VectorUtility::ChangeOneAxis({1, 2, 3}, {0, 1, 1}, 9), tb::Vec3(1, 9, 9));
    EXPECT_EQ(VectorUtility::ChangeOneAxis({1, 2, 3}, {0.5f, 0, 0}, 9), tb::Vec3(1, 2, 3));
    // x and z come from the second vector, and y, masked out, stays at the first one's 2.
    EXPECT_EQ(VectorUtility::GetSelectedAxisFromTarget({1, 2, 3}, {7, 8, 9}, {1, 0, 1}), tb::Vec3(7, 2, 9));

    // The direction's length of 2 must not scale the offset: 1 to the right and 3 ahead give (1,
    // 0, 3).
    const tb::Vec3 offset = VectorUtility::GetLocalXZ({0, 0, 2}, 1, 3);  // facing +Z: right is +X
    EXPECT_NEAR(offset.x, 1, 1e-6f);
    EXPECT_EQ(offset.y, 0);
    EXPECT_NEAR(offset.z, 3, 1e-6f);
    // A zero direction cannot be normalised; the result is a zero offset rather than NaN.
    EXPECT_EQ(VectorUtility::GetLocalXZ({0, 0, 0}, 1, 1), tb::Vec3(0, 0, 0));
    // {0, 1, 1} is normalised with its y, which is then dropped. That leaves a forward part of
    // 0.707, so a tilted direction gives a shorter offset than a level one.
    const tb::Vec3 tilted = VectorUtility::GetLocalXZ({0, 1, 1}, 0, 1);  // not renormalised
    EXPECT_NEAR(tilted.z, std::sqrt(0.5f), 1e-6f);

    // A turn of 90 degrees takes +Z to +X and leaves the height alone.
    const tb::Vec3 turned = VectorUtility::RotateAroundY({0, 1, 1}, 90);
    EXPECT_NEAR(turned.x, 1, 1e-5f);
    EXPECT_NEAR(turned.y, 1, 1e-5f);
    EXPECT_NEAR(turned.z, 0, 1e-5f);
    EXPECT_EQ(ColorUtility::GetTransparentColor({0.1f, 0.2f, 0.3f, 0.9f}), (tb::Color{0.1f, 0.2f, 0.3f, 0}));
}

// --- GeneralMethods: geometry and time text ---------------------------------------------------

struct Marker : BaseMono {};
struct Other : BaseMono {};

// Init runs before and after each test because type arrays set through GeneralMethods are static
// and would otherwise leave references to objects of an engine that is gone. The fixed seed makes
// the draws repeatable.
struct KitWorld : testing::Test {
    tb::Engine engine;
    void SetUp() override {
        tb::Random::InitState(7);
        GeneralMethods::Init();
    }
    void TearDown() override { GeneralMethods::Init(); }
    template <class T = Marker>
    T* Make(tb::Vec3 position, bool active = true) {
        tb::GameObject* o = engine.CreateObject("o");
        o->GetTransform().SetPosition(position);
        T* c = o->AddComponent<T>();
        // Done last, so the component is already attached when the object is switched off.
        o->SetActive(active);
        return c;
    }
};

TEST_F(KitWorld, GeometryAndTimeText) {
    // The small margin absorbs rounding, as the distance is sqrt(3) itself. The bound is
    // inclusive, as the check at distance 2 with radius 2 shows.
    EXPECT_TRUE(GeneralMethods::IsWithinCircle({1, 1, 1}, {0, 0, 0}, std::sqrt(3.0f) + 1e-6f));
    EXPECT_FALSE(GeneralMethods::IsWithinCircle({0, 2, 0}, {0, 0, 0}, 1.5f));  // a sphere: y counts
    EXPECT_TRUE(GeneralMethods::IsWithinCircle({0, 2, 0}, {0, 0, 0}, 2));

    std::vector<tb::Ref<tb::Transform>> list{&Make({0, 0, 0})->GetTransform(),
                                             &Make({4, 2, 0})->GetTransform()};
    EXPECT_EQ(GeneralMethods::GetAveragePosition(list), tb::Vec3(2, 1, 0));
    // An empty list has no average, so it raises an error instead of dividing by zero.
    EXPECT_THROW(GeneralMethods::GetAveragePosition({}), ArgumentError);

    // Minutes are not carried into hours, 3725 = 62 x 60 + 5, and negative times show as zero.
    const std::pair<int, const char*> times[] = {{5, "00:05"},   {59, "00:59"},   {75, "01:15"},
                                                 {600, "10:00"}, {3725, "62:05"}, {-4, "00:00"}};
    for (auto [seconds, text] : times)
        EXPECT_EQ(GeneralMethods::GetTimeFromSeconds(seconds), text) << seconds;
}

TEST_F(KitWorld, SortObjectsByXPutsTheLargestFirst) {
    std::vector<tb::Ref<BaseMono>> objs{Make({1, 0, 0}), Make({5, 0, 0}), Make({-2, 0, 0})};
    GeneralMethods::SortObjectsByX(objs);
    EXPECT_EQ(objs[0]->GetTransform().Position().x, 5);
    EXPECT_EQ(objs[2]->GetTransform().Position().x, -2);
}

// --- RandomUtility and GeneralMethods: random and lookup --------------------------------------

TEST_F(KitWorld, PermutationsAndShuffles) {
    std::vector<int> indexes = RandomUtility::GetRandomizedIndexes(5);
    // Sorting undoes the random order, so the comparison proves that each index occurs exactly
    // once.
    std::sort(indexes.begin(), indexes.end());
    EXPECT_EQ(indexes, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_TRUE(RandomUtility::GetRandomizedIndexes(0).empty());
    EXPECT_TRUE(RandomUtility::GetRandomizedIndexes(-2).empty());

    const std::vector<int> array{1, 2, 3, 4, 5, 6};
    std::vector<int> shuffled = GeneralMethods::ShuffleArray(array);
    EXPECT_EQ(array, (std::vector<int>{1, 2, 3, 4, 5, 6}));
    std::sort(shuffled.begin(), shuffled.end());
    EXPECT_EQ(shuffled, array);

    // Asking for as many items as there are returns them in their original order, unshuffled.
    // Smaller draws are made without replacement, hence three distinct values.
    EXPECT_EQ(GeneralMethods::GetRandomItems(array, 6), array);
    const std::vector<int> three = GeneralMethods::GetRandomItems(array, 3);
    EXPECT_EQ(three.size(), 3u);
    EXPECT_EQ(std::set<int>(three.begin(), three.end()).size(), 3u);
    EXPECT_THROW(GeneralMethods::GetRandomItems(array, -1), ArgumentError);
}

TEST_F(KitWorld, ChanceAndRandomVectors) {
    // The two ends must be exact: a chance of 1 may not fail on an extreme draw, nor may 0 succeed
    // on one.
    for (int i = 0; i < 50; ++i) EXPECT_TRUE(RandomUtility::ReturnTrueForChance(1));
    int hits = 0;
    for (int i = 0; i < 50; ++i) hits += RandomUtility::ReturnTrueForChance(0) ? 1 : 0;
    EXPECT_EQ(hits, 0);
    for (int i = 0; i < 50; ++i) {
        // The mask shuts out y, which keeps the centre's 2, while x may stray by 2, from -1 to 3.
        // The vector returned is also left in a static member.
        const tb::Vec3 v = RandomUtility::GetRandomVector({1, 2, 3}, 2, {1, 0, 1});
        EXPECT_EQ(v.y, 2);
        EXPECT_LE(std::abs(v.x - 1), 2);
        EXPECT_EQ(RandomUtility::randomVector3, v);
        const tb::Vec3 w = GeneralMethods::GetRandomVector({1, 2, 3}, 2, {1, 0, 1});
        EXPECT_EQ(w.y, 2);
        EXPECT_EQ(GeneralMethods::randomVector3, w);
    }
}

TEST_F(KitWorld, EnumDrawsOverRegisteredEnums) {
    // The draws take an enum's values from the registry, so it has to be filled first.
    RegisterTemplateTypes(tb::TypeRegistry::Instance());
    const std::vector<ColorType> all{ColorType::Red,   ColorType::Green,  ColorType::Blue,
                                     ColorType::Brown, ColorType::Purple, ColorType::DarkGrey};
    try {
        GeneralMethods::GetRandomEnumValueExcluding<ColorType>(all);
        ADD_FAILURE() << "expected an ArgumentError";
    } catch (const ArgumentError& e) {
        EXPECT_STREQ(e.what(), "No valid enum values remaining after exclusion.");
    }
    // With five of six excluded a single value is left, so the outcome does not depend on the
    // draw.
    const std::vector<ColorType> five(all.begin(), all.end() - 1);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(GeneralMethods::GetRandomEnumValueExcluding<ColorType>(five), ColorType::DarkGrey);
    std::set<ColorType> seen;
    // If the draws are even, 200 of them miss a given value with a chance of (5/6)^200, about
    // 1e-16.
    for (int i = 0; i < 200; ++i) seen.insert(GeneralMethods::GetRandomEnumValue<ColorType>());
    EXPECT_EQ(seen.size(), 6u);

    enum class Unregistered { A, B };
    EXPECT_THROW(GeneralMethods::GetRandomEnumValue<Unregistered>(), ArgumentError);
    EXPECT_THROW(GeneralMethods::GetRandomEnumValue<int>(), ArgumentError);
}

TEST_F(KitWorld, ActivateRandomObjectLeavesExactlyOneOn) {
    // Two start on and one off, so the helper has to switch objects both off and on.
    std::vector<tb::Ref<Marker>> items{Make({0, 0, 0}), Make({1, 0, 0}, false), Make({2, 0, 0})};
    for (int round = 0; round < 10; ++round) {
        RandomUtility::ActivateRandomObjectInCollection(items);
        EXPECT_EQ(std::count_if(items.begin(), items.end(),
                                [](auto& r) { return r->GetGameObject().ActiveSelf(); }),
                  1);
    }
    std::vector<std::string> warnings;
    tb::SetLogSink([&](tb::LogLevel, std::string_view text) { warnings.emplace_back(text); });
    RandomUtility::ActivateRandomObjectInCollection(std::vector<tb::Ref<Marker>>{});
    RandomUtility::ActivateRandomObjectInCollection(std::span<Marker* const>{});
    // The sink holds a reference to the local vector, so it must be removed before the test
    // returns.
    tb::SetLogSink({});
    EXPECT_EQ(warnings,
              (std::vector<std::string>{"The list is null or empty.", "The array is null or empty."}));
}

TEST_F(KitWorld, FindClosestTiesGoToTheEarlierAndUnknownKindsAreUnsupported) {
    Marker* a = Make({2, 0, 0});
    Marker* b = Make({-2, 0, 0});
    Marker* far = Make({9, 0, 0});
    // a and b are both at distance 2, so swapping them in the list swaps the winner.
    EXPECT_EQ(GeneralMethods::FindClosest<Marker>({far, a, b}, {0, 0, 0}), a);
    EXPECT_EQ(GeneralMethods::FindClosest<Marker>({far, b, a}, {0, 0, 0}), b);
    EXPECT_EQ(GeneralMethods::FindClosest<Marker>({}, {0, 0, 0}), nullptr);

    // This form searches the array given to SetTypeArray instead of a list, and fails while there
    // is none for Marker.
    EXPECT_THROW(GeneralMethods::FindClosest<Marker>({0, 0, 0}, false), UnsupportedTypeError);
    Marker* hidden = Make({0.5f, 0, 0}, false);
    GeneralMethods::SetTypeArray<Marker>({far, hidden, a});
    // The flag decides whether inactive objects count: hidden is nearest at 0.5 but is found only
    // with true.
    EXPECT_EQ(GeneralMethods::FindClosest<Marker>({0, 0, 0}, false), a);
    EXPECT_EQ(GeneralMethods::FindClosest<Marker>({0, 0, 0}, true), hidden);
    // Init drops the array, so the same lookup that has just succeeded raises an error again.
    GeneralMethods::Init();
    EXPECT_THROW(GeneralMethods::FindClosest<Marker>({0, 0, 0}, true), UnsupportedTypeError);
    EXPECT_THROW(GeneralMethods::FindClosest<Other>({0, 0, 0}, true), ArgumentError);
}

}  // namespace
}  // namespace Template
