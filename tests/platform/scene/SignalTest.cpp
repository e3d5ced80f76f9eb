/*
 * Raises signals by hand and compares the lines that listeners append to one shared log. Listeners
 * are components, so a test can destroy one while a raise is under way and see who is still
 * called. The last test watches raises through the global tracer instead.
 */
#include <gtest/gtest.h>

#include "platform/scene/EngineApi.h"
#include "platform/scene/Signal.h"

namespace tb {
namespace {

struct Listener : Component {
    // Must be set before the first raise, as it is used unchecked; the fixture's Make does so.
    std::vector<std::string>* log = nullptr;
    // Strings are built by appending: GCC 12 misreads chained + on them as overlapping copies.
    void Say(const char* what, int v) {
        std::string line = GetName();
        line.append(what).append(std::to_string(v));
        log->push_back(line);
    }
    void OnValue(int v) { Say(" ", v); }
    void Other(int v) { Say(" other ", v); }
};

struct SignalTest : testing::Test {
    Engine engine;
    std::vector<std::string> log;
    Signal<int> signal{"OnValue", "value"};
    Listener* Make(const char* name) {
        auto* l = engine.CreateObject(name)->AddComponent<Listener>();
        l->log = &log;
        return l;
    }
};

TEST_F(SignalTest, OrderDoubleSubscriptionAndRemoval) {
    signal.Raise(1);  // nobody listens: nothing happens
    Listener* a = Make("a");
    Listener* b = Make("b");
    signal.Subscribe(a, &Listener::OnValue);
    signal.Subscribe(b, &Listener::OnValue);
    signal.Subscribe(a, &Listener::OnValue);
    signal.Subscribe(a, &Listener::Other);
    signal.Raise(2);
    // Calls follow the order of subscription, and a listener subscribed twice is called twice.
    EXPECT_EQ(log, (std::vector<std::string>{"a 2", "b 2", "a 2", "a other 2"}));
    log.clear();
    signal.Unsubscribe(a, &Listener::OnValue);  // removes one of the two
    signal.Unsubscribe(b, &Listener::Other);    // never subscribed: nothing
    signal.Raise(3);
    // The earlier of the two equal subscriptions went, or "a 3" would come after "b 3"... the
    // remaining calls keep their order.
    EXPECT_EQ(log, (std::vector<std::string>{"a 3", "b 3", "a other 3"}));
}

TEST_F(SignalTest, ChangesDuringARaiseApplyToTheNextAndDeadListenersAreSkipped) {
    Listener* a = Make("a");
    Listener* b = Make("b");
    Ref<Listener> aRef = a;
    // Subscribed first, so it runs before both listeners and changes the list while the raise
    // still has them ahead.
    signal.Subscribe(1, [&](int) {
        signal.Unsubscribe(b, &Listener::OnValue);
        // The check matters in the second raise, when the object is already gone.
        if (aRef) engine.DestroyImmediate(&aRef->GetGameObject());
    });
    signal.Subscribe(a, &Listener::OnValue);
    signal.Subscribe(b, &Listener::OnValue);
    signal.Raise(4);
    EXPECT_EQ(log, (std::vector<std::string>{"b 4"}))
        << "a is gone; b still ran in the raise that removed it";
    log.clear();
    signal.Raise(5);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(signal.SubscriberCount(), 1u) << "only the free callable is left";
}

TEST_F(SignalTest, TracerSeesEveryRaiseWithNamedPayload) {
    std::vector<std::string> traced;
    SetTracer([&](std::string_view channel, const std::vector<TraceField>& payload) {
        std::string line(channel);
        for (auto& [k, v] : payload) line.append(" ").append(k).append("=").append(v);
        traced.push_back(line);
    });
    Signal<Listener*, int> named{"OnPair", "who", "n"};
    named.Raise(Make("x"), 7);
    named.Raise(nullptr, 8);
    // The tracer is global and its function refers to a local vector, so it has to be removed
    // before the test ends.
    SetTracer({});
    // Raises are traced although nobody subscribed. A component shows as its object's quoted name,
    // a null one as null.
    EXPECT_EQ(traced, (std::vector<std::string>{"OnPair who=\"x\" n=7", "OnPair who=null n=8"}));
}

}  // namespace
}  // namespace tb
