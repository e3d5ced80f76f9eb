/*
 * Runs SceneLoader and the handlers around it in an engine that is stepped by hand, so loads,
 * delays and announcements come at repeatable times. Tests set up handlers before the loader,
 * since the loader starts its scenesToLoad once its object is active and a later handler could
 * miss an announcement. Results are read from three sides: the engine's scenes, the strings that
 * the static SceneLoaderEvent channels leave in the fixture, and what the handlers did. Those
 * channels and the resource cache outlive a test, so the fixture clears them after each one.
 */
#include "template/SceneLoading/SceneLoader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/assets/Resources.h"
#include "platform/assets/SceneManager.h"
#include "platform/core/Log.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/EngineApi.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "template/Events/Events.h"
#include "template/Registration/TemplateTypes.h"
#include "template/SceneLoading/Handlers/LoadingScreenHandler.h"
#include "template/SceneLoading/Handlers/SceneLoadedHandler.h"

namespace Template {
namespace {

// Timing checks allow for a few of these frames: a delay of 0.5 s is accepted up to 0.7 s.
constexpr float DT = 0.05f;

// Counts instead of setting a flag, so a module started twice can be told from one started once.
struct CountingModule : tb::Component, IModuleInit, IModuleInitRevert {
    int inits = 0, reverts = 0;
    void Init() override { ++inits; }
    void InitRevert() override { ++reverts; }
};

// Records the handler calls and when they came.
struct RecordingHandler : SceneLoadedHandler {
    // Not owned, and Note uses it unchecked: it must be set before the object goes active, and the
    // vector must outlast the last Step that can reach the handler.
    std::vector<std::string>* log = nullptr;
    void HandleWhenAllLoaded() override { Note("all"); }
    void HandleWhenAnyLoaded() override { Note("any"); }
    void HandleWhenAnyUnloaded() override { Note("unloaded"); }
    void Note(const char* what) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%s@%.2f", what, GetGameObject().GetEngine().GetTime().time);
        log->push_back(buf);
    }
};

struct SceneLoaderTest : testing::Test {
    tb::Engine engine;
    std::vector<std::string> raised;
    SceneSo *a = nullptr, *b = nullptr, *otherB = nullptr, *missing = nullptr;

    void SetUp() override {
        RegisterTemplateTypes(tb::TypeRegistry::Instance());
        // The channels are static, so subscribers left by another test would otherwise still be
        // called here.
        ClearTemplateChannels();
        tb::Resources::SetRoot(std::filesystem::path(TOYBELT_TEST_DATA_DIR) / "template/SceneLoading/data");
        a = tb::Resources::Load<SceneSo>("SceneSo/A");
        b = tb::Resources::Load<SceneSo>("SceneSo/B");
        otherB = tb::Resources::Load<SceneSo>("SceneSo/Other/B");
        missing = tb::Resources::Load<SceneSo>("SceneSo/Missing");
        // A failed load ends the set-up and skips the test body, so the tests use the four
        // pointers without a check.
        ASSERT_TRUE(a && b && otherB && missing);
        auto note = [this](const char* what) {
            return [this, what](SceneSo* s) {
                char buf[96];
                // The temporary std::string lives until snprintf returns, which keeps c_str()
                // valid for the call.
                std::snprintf(buf, sizeof buf, "%s %s@%.2f", what,
                              s ? std::string(s->Name()).c_str() : "null", engine.GetTime().time);
                raised.push_back(buf);
            };
        };
        SceneLoaderEvent::SceneSoLoaded.Subscribe(1, note("loaded"));
        SceneLoaderEvent::SceneSoUnloaded.Subscribe(1, note("unloaded"));
    }
    void TearDown() override {
        // The subscribers hold this fixture's address and must be gone before it is destroyed.
        ClearTemplateChannels();
        tb::Resources::ClearCache();
    }
    // The object is created inactive so that both lists are in place when activation starts the
    // component. The list all is what type look-ups and events find descriptors in; toLoad is what
    // gets loaded without being asked for.
    SceneLoader* MakeLoader(std::vector<SceneSo*> toLoad, std::vector<SceneSo*> all) {
        tb::GameObject* o = engine.CreateObject("Loader", nullptr, false);
        auto* loader = o->AddComponent<SceneLoader>();
        loader->scenesToLoad = std::move(toLoad);
        loader->allScenes = std::move(all);
        o->SetActive(true);
        return loader;
    }
    // Keeps the same inactive-first order as MakeLoader, because type, scenes and delay must be
    // known once the handler goes active.
    RecordingHandler* MakeHandler(SceneLoadedHandlerType type, std::vector<SceneSo*> scenes,
                                  std::vector<std::string>& log, float delay = 0) {
        auto* h = engine.CreateObject("Handler", nullptr, false)->AddComponent<RecordingHandler>();
        h->handlerType = type;
        h->scenes = std::move(scenes);
        h->delay = delay;
        h->log = &log;
        h->GetGameObject().SetActive(true);
        return h;
    }
    // Rounds to whole frames instead of truncating, since a quotient such as 0.3 / 0.05 may come
    // out just under 6 in float and lose a frame.
    void Seconds(float s) {
        for (long i = 0, n = std::lround(s / DT); i < n; ++i) engine.Step(DT);
    }
};

// A is listed first but waits 0.5 s, while B has no delay, so B is announced first. The list of
// loaded scenes still comes out as {a, b}.
TEST_F(SceneLoaderTest, StartScenesLoadAfterTheirOwnDelaysAndAnnounceThemselves) {
    MakeLoader({a, b}, {a, b});
    Seconds(1);
    ASSERT_EQ(raised.size(), 2u);
    // Ten characters reach up to the whole second, "loaded B@0", so the exact frame within the
    // first second stays open.
    EXPECT_EQ(raised[0].substr(0, 10), "loaded B@0") << raised[0];
    EXPECT_EQ(raised[1].substr(0, 10), "loaded A@0") << raised[1];
    const float aAt = std::stof(raised[1].substr(raised[1].find('@') + 1));
    EXPECT_GE(aAt, 0.5f);
    EXPECT_LT(aAt, 0.7f);
    EXPECT_NE(engine.FindSceneByName("A"), nullptr);
    EXPECT_NE(engine.FindSceneByName("B"), nullptr);
    EXPECT_EQ(SceneLoader::instance()->CurrentlyLoadedScenes(), (std::vector<SceneSo*>{a, b}));
    EXPECT_EQ(SceneLoader::instance()->Progress(a), 1);
}

// The request for b has no effect, so the unload must come from the type look-up: Main resolves to
// A. The scene is still there 0.2 s after the call and gone after 0.7 s.
TEST_F(SceneLoaderTest, UnloadGoesOnlyForScenesItLoadedAndAfterTheUnloadDelay) {
    SceneLoader* loader = MakeLoader({a}, {a, b});
    Seconds(1);
    loader->UnLoadScene(b);  // never loaded through the loader: nothing
    loader->UnLoadScene(SceneType::Main);
    Seconds(0.2f);
    EXPECT_NE(engine.FindSceneByName("A"), nullptr) << "the unload waits 0.25 s";
    Seconds(0.5f);
    EXPECT_EQ(engine.FindSceneByName("A"), nullptr);
    ASSERT_EQ(raised.size(), 2u);
    EXPECT_EQ(raised[1].substr(0, 10), "unloaded A");
    EXPECT_EQ(loader->CurrentlyLoadedScenes(), std::vector<SceneSo*>{a}) << "the descriptor stays recorded";
}

// otherB and b share the scene name B, so the order {otherB, b} decides which descriptor is
// recorded. Scene C has no descriptor in the list, which is why two loads raise one event.
TEST_F(SceneLoaderTest, ScenesWithoutADescriptorRaiseNothingAndTypeLookUpsTakeTheFirst) {
    SceneLoader* loader = MakeLoader({}, {otherB, b});
    engine.Service<tb::SceneManager>().LoadSceneAsync("C");
    loader->LoadScene(SceneType::UI);  // otherB, named B too: the B scene
    Seconds(0.5f);
    ASSERT_EQ(raised.size(), 1u);
    EXPECT_EQ(raised[0].substr(0, 8), "loaded B");
    EXPECT_EQ(loader->CurrentlyLoadedScenes(), std::vector<SceneSo*>{otherB});

    // Opened after the successful loads, so the three errors counted below belong to the next
    // three calls: no scene file, no descriptor of that type, and null.
    tb::LogCapture log;
    loader->LoadScene(missing);  // a descriptor without a scene file: one error, nothing made
    loader->LoadScene(SceneType::Environment);
    loader->LoadScene(nullptr);
    Seconds(0.5f);
    EXPECT_EQ(log.CountAt(tb::LogLevel::Error), 3);
    EXPECT_TRUE(log.Contains(tb::LogLevel::Error, "Scenes/Missing.json: no such scene file"));
    EXPECT_EQ(raised.size(), 1u);
}

// A comes in about 0.5 s after the start and the handler waits 0.2 s more, so the call falls
// shortly after 0.7 s. B's earlier arrival alone must not start that wait.
TEST_F(SceneLoaderTest, LoadedAllFiresOnceAfterTheLastOfItsScenesWhicheverOrder) {
    std::vector<std::string> log;
    MakeHandler(SceneLoadedHandlerType::LoadedAll, {a, b}, log, 0.2f);
    SceneLoader* loader = MakeLoader({a, b}, {a, b});  // B at 0, A at 0.5
    Seconds(0.6f);
    EXPECT_TRUE(log.empty()) << "0.2 s after A";
    Seconds(0.4f);
    ASSERT_EQ(log.size(), 1u);
    // Skips the four characters of "all@".
    const float at = std::stof(log[0].substr(4));
    EXPECT_GE(at, 0.7f);
    EXPECT_LT(at, 0.9f);
    loader->LoadScene(a);
    // Leaves room for A's 0.5 s and the handler's 0.2 s, so a second call would have shown up.
    Seconds(1.5f);
    EXPECT_EQ(log.size(), 1u) << "spent";
}

// Load, unload, load gives two calls and one: unlike LoadedAll, these two types stay armed after
// they have fired.
TEST_F(SceneLoaderTest, LoadedAnyFiresOnEveryLoadAndUnloadedAnyOnEveryUnload) {
    std::vector<std::string> anyLog, unloadLog;
    MakeHandler(SceneLoadedHandlerType::LoadedAny, {b}, anyLog);
    MakeHandler(SceneLoadedHandlerType::UnloadedAny, {b}, unloadLog);
    SceneLoader* loader = MakeLoader({b}, {a, b});
    Seconds(0.3f);
    loader->UnLoadScene(b);
    Seconds(0.3f);
    loader->LoadScene(b);
    Seconds(0.3f);
    EXPECT_EQ(anyLog.size(), 2u);
    EXPECT_EQ(unloadLog.size(), 1u);
}

// Both init handlers share one module, so inits would reach 2 if the LoadedAll handler started it
// too.
TEST_F(SceneLoaderTest, ModulesStartWhenTheirSceneIsInOnlyForLoadedAny) {
    tb::GameObject* moduleObject = engine.CreateObject("Module", nullptr, false);  // inactive: still started
    auto* module = moduleObject->AddComponent<CountingModule>();
    auto makeInit = [&](SceneLoadedHandlerType type) {
        auto* h = engine.CreateObject("Init", nullptr, false)->AddComponent<InitModulesOnSceneLoaded>();
        h->handlerType = type;
        h->scenes = {b};
        h->modules = {moduleObject};
        h->GetGameObject().SetActive(true);
    };
    makeInit(SceneLoadedHandlerType::LoadedAny);
    makeInit(SceneLoadedHandlerType::LoadedAll);  // not LoadedAny: never initialises
    auto* revert = engine.CreateObject("Revert", nullptr, false)->AddComponent<RevertModulesOnSceneUnload>();
    revert->handlerType = SceneLoadedHandlerType::UnloadedAny;
    revert->scenes = {b};
    revert->modules = {moduleObject};
    revert->GetGameObject().SetActive(true);

    SceneLoader* loader = MakeLoader({b}, {b});
    Seconds(0.3f);
    EXPECT_EQ(module->inits, 1);
    loader->UnLoadScene(b);
    Seconds(0.3f);
    EXPECT_EQ(module->reverts, 1);
}

// Progress is averaged over the two scenes: B done and A waiting gives (1 + 0) / 2 = 0.5. Float
// holds that value exactly, so the search for 0.5f below needs no tolerance.
TEST_F(SceneLoaderTest, TheLoadingBarFillsWithTheScenesAndTheScreenGoesWhenAllAreIn) {
    tb::GameObject* screen = engine.CreateObject("Loading", nullptr, false);
    auto* handler = screen->AddComponent<LoadingScreenHandler>();
    tb::GameObject* bar = engine.CreateObject("Bar", &screen->GetTransform());
    bar->AddComponent<tb::RectTransform>();
    auto* slider = bar->AddComponent<SliderCustom>();
    tb::GameObject* fill = engine.CreateObject("Fill", &bar->GetTransform());
    fill->AddComponent<tb::RectTransform>();
    slider->fillImage = fill->AddComponent<tb::Image>();
    handler->slider = slider;
    handler->scenesToCheck = {a, b};
    // Active before the loader exists, so the handler is listening when B comes in without a
    // delay.
    screen->SetActive(true);
    MakeLoader({a, b}, {a, b});  // B at once, A after 0.5 s
    std::vector<float> fills;
    // Twenty frames are 1 s, enough for A's delay; the bound also ends the loop if the screen
    // stays up.
    for (int i = 0; i < 20 && screen->ActiveSelf(); ++i) {
        engine.Step(DT);
        fills.push_back(slider->FillAmount());
    }
    EXPECT_FALSE(screen->ActiveSelf()) << "gone once both scenes are in";
    EXPECT_EQ(slider->FillAmount(), 1);
    EXPECT_TRUE(std::is_sorted(fills.begin(), fills.end())) << "the bar never goes back";
    EXPECT_NE(std::find(fills.begin(), fills.end(), 0.5f), fills.end()) << "B in, A not begun: half the bar";
    EXPECT_LT(fills.front(), 0.5f);
}

}  // namespace
}  // namespace Template
