// The one tap path with UI on top: the topmost UI element takes the press before the world,
// buttons click on a release over themselves, hover enter and exit follow the pointer.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/camera/Camera.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Taps.h"
#include "platform/scene/EngineApi.h"
#include "platform/ui/UI.h"

namespace tb {
namespace {

std::vector<std::string>* g_events = nullptr;

// Records every pointer notification it gets as "<label>:<kind>".
class PointerRecorder : public Component,
                        public IPointerDownHandler,
                        public IPointerUpHandler,
                        public IPointerClickHandler,
                        public IPointerEnterHandler,
                        public IPointerExitHandler {
public:
    std::string label;
    void OnPointerDown() override { g_events->push_back(label + ":down"); }
    void OnPointerUp() override { g_events->push_back(label + ":up"); }
    void OnPointerClick() override { g_events->push_back(label + ":click"); }
    void OnPointerEnter() override { g_events->push_back(label + ":enter"); }
    void OnPointerExit() override { g_events->push_back(label + ":exit"); }
};

class WorldTap : public Component, public IPointerDownHandler {
public:
    void OnPointerDown() override { g_events->push_back("toy:down"); }
};

// An image that draws only where the masks above it are not, as a cut-out does.
class OutsideImage : public Image {
public:
    UIMaterial MaterialForRendering() const override {
        UIMaterial m = Image::MaterialForRendering();
        m.SetInt(UIMaterial::STENCIL_COMP, UIMaterial::STENCIL_NOT_EQUAL);
        return m;
    }
};

class UIPointerTest : public testing::Test {
protected:
    void SetUp() override {
        g_events = &events;
        Screen::SetSize(1000, 2000);
        // A camera at the origin looking along +Z at a toy whose collider fills the screen's centre.
        GameObject* cam = engine.CreateObject("Main Camera");
        cam->tag = "MainCamera";
        cam->AddComponent<Camera>();
        GameObject* toy = engine.CreateObject("Toy");
        toy->GetTransform().SetPosition({0, 0, 10});
        toy->AddComponent<BoxCollider>()->size = Vec3(16, 16, 2);
        toy->AddComponent<WorldTap>();
        canvas = engine.CreateObject("Canvas")->AddComponent<Canvas>();
    }
    void TearDown() override {
        g_events = nullptr;
        Screen::ResetSize();
    }

    // An element of `size` centred at screen point `at` (overlay canvas: canvas units are pixels).
    RectTransform* Element(const std::string& name, Vec2 at, Vec2 size, Transform* parent = nullptr) {
        RectTransform* rect = CreateUIObject(engine, name, parent ? parent : &canvas->GetTransform());
        rect->anchorMin = rect->anchorMax = {0, 0};
        rect->sizeDelta = size;
        rect->anchoredPosition = at;
        rect->UpdateLayout();
        rect->GetGameObject().AddComponent<Image>();
        return rect;
    }
    PointerRecorder* Record(RectTransform& rect, const std::string& label) {
        auto* r = rect.GetGameObject().AddComponent<PointerRecorder>();
        r->label = label;
        return r;
    }
    Taps& taps() { return engine.Service<Taps>(); }

    Engine engine;
    Canvas* canvas = nullptr;
    std::vector<std::string> events;
};

TEST_F(UIPointerTest, TheTopmostElementTakesTheTapAndTheWorldGetsNothing) {
    RectTransform* back = Element("Back", {500, 1000}, {400, 400});
    RectTransform* front = Element("Front", {500, 1000}, {200, 200});  // later sibling: drawn on top
    Record(*back, "back");
    Record(*front, "front");

    EXPECT_TRUE(taps().TapNowAtScreen({500, 1000}));
    EXPECT_EQ(events, (std::vector<std::string>{"front:enter", "front:down", "front:up", "front:click",
                                                "front:exit"}));
    events.clear();
    taps().TapNowAtScreen({350, 1000});  // only the back element is there
    EXPECT_EQ(events[1], "back:down");
    events.clear();
    taps().TapNowAtScreen({100, 100});  // no UI: the toy's collider gets it
    EXPECT_EQ(events, (std::vector<std::string>{"toy:down"}));
}

TEST_F(UIPointerTest, ElementsThatTakeNoRaysLetTheTapThrough) {
    struct Case {
        const char* what;
        void (*setUp)(RectTransform& rect);
        bool panelTakesIt = false;  // otherwise the tap goes through to the toy
    } cases[] = {
        {"raycastTarget off",
         [](RectTransform& r) { r.GetGameObject().GetComponent<Image>()->raycastTarget = false; }},
        {"image disabled",
         [](RectTransform& r) { r.GetGameObject().GetComponent<Image>()->SetEnabled(false); }},
        {"object inactive", [](RectTransform& r) { r.GetGameObject().SetActive(false); }},
        {"group blocks no rays",
         [](RectTransform& r) { r.GetGameObject().AddComponent<CanvasGroup>()->blocksRaycasts = false; }},
        {"canvas disabled",
         [](RectTransform& r) { r.GetGameObject().GetComponentInParent<Canvas>()->SetEnabled(false); }},
        {"a group above blocks no rays",
         [](RectTransform& r) {
             r.GetGameObject()
                 .GetComponentInParent<Canvas>()
                 ->GetGameObject()
                 .AddComponent<CanvasGroup>()
                 ->blocksRaycasts = false;
             r.GetGameObject().AddComponent<CanvasGroup>();  // a group of its own that does not say otherwise
         }},
        {"a group above blocks no rays, the element's own group ignores it",
         [](RectTransform& r) {
             r.GetGameObject()
                 .GetComponentInParent<Canvas>()
                 ->GetGameObject()
                 .AddComponent<CanvasGroup>()
                 ->blocksRaycasts = false;
             r.GetGameObject().AddComponent<CanvasGroup>()->ignoreParentGroups = true;
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RectTransform* panel = Element(std::string("Panel ") + c.what, {500, 1000}, {1000, 2000});
        Record(*panel, "panel");
        c.setUp(*panel);
        events.clear();
        taps().TapNowAtScreen({500, 1000});
        if (c.panelTakesIt) {
            ASSERT_GE(events.size(), 2u);
            EXPECT_EQ(events[1], "panel:down");
            EXPECT_EQ(std::count(events.begin(), events.end(), "toy:down"), 0);
        } else {
            EXPECT_EQ(events, (std::vector<std::string>{"toy:down"}));
        }
        engine.DestroyImmediate(&panel->GetGameObject());
        canvas->SetEnabled(true);
        if (auto* group = canvas->GetGameObject().GetComponent<CanvasGroup>()) engine.DestroyImmediate(group);
    }
}

// Rays reach an element where it is drawn: one clipped by a mask only inside the mask, a cut-out
// below a mask only outside it, so a tap in the hole goes through to what lies behind.
TEST_F(UIPointerTest, MasksLetRaysReachAnElementOnlyWhereItIsDrawn) {
    RectTransform* window = Element("Window", {300, 1500}, {200, 200});
    window->GetGameObject().AddComponent<Mask>();
    window->GetGameObject().GetComponent<Image>()->raycastTarget = false;
    RectTransform* strip = Element("Strip", {300, 1500}, {1000, 100}, &window->GetTransform());
    strip->anchorMin = strip->anchorMax = {0.5f, 0.5f};
    strip->anchoredPosition = {0, 0};
    strip->UpdateLayout();
    Record(*strip, "strip");

    RectTransform* hole = Element("Hole", {500, 500}, {200, 200});
    hole->GetGameObject().AddComponent<Mask>()->showMaskGraphic = false;
    hole->GetGameObject().GetComponent<Image>()->raycastTarget = false;
    RectTransform* shade = CreateUIObject(engine, "Shade", &hole->GetTransform());
    shade->sizeDelta = {1000, 1000};
    shade->UpdateLayout();
    shade->GetGameObject().AddComponent<OutsideImage>();
    Record(*shade, "shade");

    struct Probe {
        Vec2 at;
        const char* down;
        const char* what;
    } probes[] = {
        {{300, 1500}, "strip:down", "the strip inside its mask"},
        {{800, 1500}, "toy:down", "the strip outside its mask is not there"},
        {{500, 500}, "toy:down", "the hole lets the tap through"},
        {{500, 700}, "shade:down", "the shade around the hole takes it"},
        {{150, 250}, "shade:down", "the shade's far corner"},
    };
    for (const Probe& probe : probes) {
        events.clear();
        taps().TapNowAtScreen(probe.at);
        EXPECT_NE(std::find(events.begin(), events.end(), probe.down), events.end()) << probe.what;
    }
    hole->GetGameObject().GetComponent<Mask>()->SetEnabled(false);
    events.clear();
    taps().TapNowAtScreen({500, 500});
    EXPECT_NE(std::find(events.begin(), events.end(), "shade:down"), events.end())
        << "without its mask the shade covers the hole too";
}

TEST_F(UIPointerTest, AHigherSortingOrderCanvasIsOnTop) {
    Canvas* over = engine.CreateObject("Over")->AddComponent<Canvas>();
    over->sortingOrder = 5;
    RectTransform* top = CreateUIObject(engine, "Top", &over->GetTransform());
    top->GetGameObject().AddComponent<Image>();
    top->sizeDelta = {100, 100};
    top->anchoredPosition = {0, 0};  // the canvas's centre: (500, 1000)
    top->UpdateLayout();
    Record(*top, "top");
    Record(*Element("Below", {500, 1000}, {300, 300}), "below");  // made later, lower order
    EXPECT_EQ(RaycastUI(engine, {500, 1000}).object, &top->GetGameObject());
    EXPECT_EQ(RaycastUI(engine, {600, 1100}).object->name, "Below");
}

TEST_F(UIPointerTest, ButtonClicksOnAReleaseOverItselfAndNeverTapsTheToyUnderIt) {
    RectTransform* rect = Element("Play", {500, 1000}, {300, 120});
    Button* button = rect->GetGameObject().AddComponent<Button>();
    int clicks = 0;
    button->onClick.Subscribe(1, [&] { ++clicks; });
    // The label on top bubbles up to the button.
    RectTransform* label = Element("Label", {150, 60}, {300, 120}, &rect->GetTransform());
    label->GetGameObject().GetComponent<Image>()->SetEnabled(false);
    label->GetGameObject().AddComponent<Text>()->raycastTarget = true;

    taps().TapNowAtScreen({500, 1000});
    EXPECT_EQ(clicks, 1);
    taps().PointerDownNow({500, 1000});
    EXPECT_EQ(button->State(), ButtonState::Pressed);
    taps().PointerUpNow({900, 1900});  // released elsewhere: no click
    EXPECT_EQ(clicks, 1);
    taps().PointerDownNow({100, 100});  // pressed elsewhere, released over it: no click
    taps().PointerUpNow({500, 1000});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(events, (std::vector<std::string>{"toy:down"}))
        << "only the press that missed the button reached the toy";

    // Not interactable: no click, and still no tap on the toy under it.
    events.clear();
    button->interactable = false;
    taps().TapNowAtScreen({500, 1000});
    rect->GetGameObject().AddComponent<CanvasGroup>()->interactable = false;
    button->interactable = true;
    taps().TapNowAtScreen({500, 1000});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(button->State(), ButtonState::Disabled);
    EXPECT_TRUE(events.empty());
}

TEST_F(UIPointerTest, HoverFollowsThePointerAndTheUIUnderIt) {
    RectTransform* a = Element("A", {300, 1000}, {200, 200});
    RectTransform* b = Element("B", {700, 1000}, {200, 200});
    Record(*a, "a");
    Record(*b, "b");
    taps().QueuePointerMove({300, 1000});
    engine.Step(0.016f);
    taps().QueuePointerMove({700, 1000});
    engine.Step(0.016f);
    EXPECT_EQ(events, (std::vector<std::string>{"a:enter", "a:exit", "b:enter"}));
    EXPECT_EQ(taps().Hovered(), &b->GetGameObject());
    // The element goes away under a resting pointer: exit on the next frame; back: enter again.
    events.clear();
    b->GetGameObject().SetActive(false);
    engine.Step(0.016f);
    EXPECT_EQ(taps().Hovered(), nullptr);
    b->GetGameObject().SetActive(true);
    engine.Step(0.016f);
    EXPECT_EQ(events, (std::vector<std::string>{"b:enter"}));
    taps().QueuePointerLeave();
    engine.Step(0.016f);
    EXPECT_EQ(events.back(), "b:exit");
    EXPECT_FALSE(taps().PointerPresent());
}

// Hides its own object when the pointer enters it.
class HideOnEnter : public Component, public IPointerEnterHandler {
public:
    void OnPointerEnter() override { GetGameObject().SetActive(false); }
};

TEST_F(UIPointerTest, ThePressGoesToWhatIsUnderThePointerOnceTheEnterHandlersHaveRun) {
    // The front element hides itself when the pointer enters it: the press finds the back element,
    // not the front one the hover found a moment before.
    RectTransform* back = Element("Back", {500, 1000}, {400, 400});
    RectTransform* front = Element("Front", {500, 1000}, {200, 200});
    Record(*back, "back");
    front->GetGameObject().AddComponent<HideOnEnter>();
    EXPECT_TRUE(taps().TapNowAtScreen({500, 1000}));
    EXPECT_EQ(events,
              (std::vector<std::string>{"back:down", "back:enter", "back:up", "back:click", "back:exit"}))
        << "the hover of the press found the front element; the release's finds the back one";
}

TEST_F(UIPointerTest, HandlersThatHideTheUIDuringTheTapAreSafe) {
    RectTransform* rect = Element("Next", {500, 1000}, {300, 120});
    Button* button = rect->GetGameObject().AddComponent<Button>();
    int clicks = 0;
    button->onClick.Subscribe(1, [&] {
        ++clicks;
        engine.Destroy(&rect->GetGameObject());
    });
    taps().QueueTapAtScreen({500, 1000});
    taps().QueueTapAtScreen({500, 1000});  // the same frame: the button is on its way out
    engine.Step(0.016f);
    engine.Step(0.016f);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(events, (std::vector<std::string>{"toy:down"})) << "the second tap found no UI any more";
}

}  // namespace
}  // namespace tb
