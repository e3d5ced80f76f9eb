/*
 * Provides the asset tests with types to fill from JSON and a fixture to load them with.
 * RegisterTestTypes binds the types to the names used in the data files, such as AssetTestPart.
 * Each Part writes its callbacks to global lists, from which a test reads the order of waking and
 * whether fields were set in time. AssetTest registers the types, points the content root at the
 * test data and empties the cache and those lists before each test.
 */
#pragma once
// Types shared by the asset tests, and the data folders beside them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/assets/Prefab.h"
#include "platform/assets/Resources.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/EngineApi.h"

namespace tb::assets_test {

inline std::filesystem::path DataDir() {
    return std::filesystem::path(TOYBELT_TEST_DATA_DIR) / "platform/assets/data";
}
// A root of its own for content that must fail to load, kept apart from the good data.
inline std::filesystem::path BadDir() {
    return std::filesystem::path(TOYBELT_TEST_DATA_DIR) / "platform/assets/bad";
}

enum class Hue { Red, Green, Blue };

// A record held by value inside other types. Its defaults matter to the tests: a field that the
// JSON leaves out keeps them, so speed is then 1 and not 0.
struct Motion {
    float speed = 1;
    Hue hue = Hue::Red;
    std::vector<int> steps;
};

// Covers the kinds of field an asset can have here: plain values, a record, a list of prefabs and
// a pointer to another asset of the same type.
class TestSettings : public Asset {
public:
    float scale = 0.5f;
    std::string label;
    Motion motion;
    std::vector<Prefab*> levels;
    TestSettings* next = nullptr;
};

class OtherSettings : public Asset {
public:
    int count = 0;
};

// Every Awake in order, as "Awake:<object name>", and how many parts had unset fields at that point.
inline std::vector<std::string> g_events;
// Adds up over all Awakes, so one unset part seen by three Awakes counts three times. Only zero
// means that everything was set in time.
inline int g_unsetAtAwake = 0;

class Part : public Component {
public:
    std::string label;  // every part in the test data sets one
    Hue hue = Hue::Red;
    Motion motion;
    Ref<Part> target;
    ObjectRef anchor;
    Ref<Transform> point;
    std::vector<Ref<Part>> parts;
    std::vector<Motion> moves;

protected:
    // Looks at every part found in the current engine, not just this one, so a part that wakes
    // before its neighbours are filled is noticed. An empty label stands for a part whose fields
    // are not set yet.
    void Awake() override {
        g_events.push_back("Awake:" + GetName());
        std::vector<Part*> all;
        Engine::Current()->FindAll(all);
        for (Part* p : all)
            if (p->label.empty()) ++g_unsetAtAwake;
    }
    void OnEnable() override { g_events.push_back("OnEnable:" + GetName()); }
};

// Runs in each SetUp, so registering the same types again must stay harmless.
inline void RegisterTestTypes() {
    TypeRegistry& reg = TypeRegistry::Instance();
    reg.Enum<Hue>("AssetTestHue", {{"Red", Hue::Red}, {"Green", Hue::Green}, {"Blue", Hue::Blue}});
    reg.Record<Motion>("AssetTestMotion")
        .Field("speed", &Motion::speed)
        .Field("hue", &Motion::hue)
        .Field("steps", &Motion::steps);
    reg.Asset<TestSettings>("AssetTestSettings")
        .Field("scale", &TestSettings::scale)
        .Field("label", &TestSettings::label)
        .Field("motion", &TestSettings::motion)
        .Field("levels", &TestSettings::levels)
        .Field("next", &TestSettings::next);
    reg.Asset<OtherSettings>("AssetTestOther").Field("count", &OtherSettings::count);
    reg.Component<Part>("AssetTestPart")
        .Field("label", &Part::label)
        .Field("hue", &Part::hue)
        .Field("motion", &Part::motion)
        .Field("target", &Part::target)
        .Field("anchor", &Part::anchor)
        .Field("point", &Part::point)
        .Field("parts", &Part::parts)
        .Field("moves", &Part::moves);
}

// Fixture: the data folder as content root, an empty cache and a fresh engine.
class AssetTest : public testing::Test {
protected:
    void SetUp() override {
        RegisterTestTypes();
        Resources::SetRoot(DataDir());
        // Emptied after the root changes, so a path loaded under another root is read again from
        // this one.
        Resources::ClearCache();
        g_events.clear();
        g_unsetAtAwake = 0;
    }
    void TearDown() override { Resources::ClearCache(); }

    // Reports a failed load with its path but still returns null, so the caller has to check
    // before using it.
    Prefab* LoadPrefab(std::string_view path) {
        Prefab* p = Resources::Load<Prefab>(path);
        EXPECT_NE(p, nullptr) << path;
        return p;
    }
    // An empty path means the root itself. Null comes back both for an unknown path and for an
    // object without a Part.
    static Part* PartAt(GameObject* root, std::string_view path) {
        Transform* t = path.empty() ? &root->GetTransform() : root->GetTransform().Find(path);
        return t ? t->GetGameObject().GetComponent<Part>() : nullptr;
    }

    // A member, so each test has its own; it outlives TearDown and is destroyed with the fixture.
    Engine engine;
};

}  // namespace tb::assets_test
