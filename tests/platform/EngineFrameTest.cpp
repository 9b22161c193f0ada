/*
 * Pins down the order in which a frame runs component hooks, routines and changes put off to its
 * end. Tracer components append "tag:hook" entries to one global list, which tests compare with
 * the expected sequence; Host counts how many routine waits have passed, and Actor makes a change
 * from inside a tick. Waking and enabling are traced as soon as a component is added to a live
 * object, so tests clear the list after setup and before the frame they examine.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/routine/Routine.hpp"
#include "platform/scene/SceneManager.hpp"
#include "support/SceneFixture.hpp"

using namespace ef;

namespace {
// Shared by all tracers, so the entries show the order between objects as well as within one.
std::vector<std::string> gTrace;

struct Tracer : ComponentOf<Tracer> {
    Tracer() = default;
    // Gives the tag before awake runs. Setting it after addComponent is early enough only while a
    // scene is being built, because waking waits for the build to end; on a live object the awake
    // and enable entries would have an empty tag.
    explicit Tracer(std::string t) : tag(std::move(t)) {}
    std::string tag;
    void awake() override { gTrace.push_back(tag + ":awake"); }
    void onEnable() override { gTrace.push_back(tag + ":enable"); }
    void start() override { gTrace.push_back(tag + ":start"); }
    void fixedUpdate() override { gTrace.push_back(tag + ":fixed"); }
    void update() override { gTrace.push_back(tag + ":tick"); }
    void onGUI() override { gTrace.push_back(tag + ":gui"); }
    void onApplicationPause(bool p) override { gTrace.push_back(tag + (p ? ":pause" : ":unpause")); }
    void onDisable() override { gTrace.push_back(tag + ":disable"); }
    void onDestroy() override { gTrace.push_back(tag + ":destroy"); }
};

// Runs `act` from its first tick, once.
struct Actor : ComponentOf<Actor> {
    std::function<void()> act;
    void update() override {
        // The exchange empties `act` before the call, so the action cannot run a second time, even
        // if it leads back here.
        if (act) std::exchange(act, nullptr)();
    }
};

// Derived from a component class without a ComponentOf of its own: its hooks still run.
struct LateTracer : Tracer {
    void fixedUpdate() override { gTrace.push_back("late:fixed"); }
};

struct Host : ComponentOf<Host> {
    int steps = 0;
    float value = 0;
    Ref<SceneObject> buddy;
    // Never finishes by itself; it ends when its host is destroyed or deactivated.
    Routine counter(float wait) {
        for (;;) {
            co_await waitSeconds(wait);
            ++steps;
        }
    }
    Routine realCounter(float wait) {
        for (;;) {
            co_await waitRealSeconds(wait);
            ++steps;
        }
    }
    Routine once(float wait) {
        co_await waitSeconds(wait);
        ++steps;
    }
    // The awaiter is a named local, so the condition and its share of the flag live in the
    // coroutine frame while the routine is suspended, and must go when that frame goes.
    Routine until(std::shared_ptr<int> flag) {
        WaitAwaiter wait = waitUntil([flag] { return *flag == 1; });
        co_await wait;
        ++steps;
    }
    // Waits for one child routine after the other, so `steps` reads 1 after the first and 1 + 1 +
    // 10 = 12 at the end.
    Routine nested() {
        co_await once(0.1f);
        co_await once(0.1f);
        steps += 10;
    }
};
}  // namespace

class EngineFrameTest : public SceneFixture {
  protected:
    // The list is global and would otherwise still hold the entries of the test before.
    void SetUp() override { gTrace.clear(); }
};

TEST_F(EngineFrameTest, HooksRunInFrameOrder) {
    addScene("s", [](Scene& s) {
        s.createObject("a").addComponent<Tracer>().tag = "a";
        s.createObject("b").addComponent<Tracer>().tag = "b";
    });
    // Building ends with every object awake and enabled, in creation order; nothing started yet.
    EXPECT_EQ(gTrace, (std::vector<std::string>{"a:awake", "a:enable", "b:awake", "b:enable"}));
    gTrace.clear();
    // Posting only queues the notice: it is delivered inside the next frame, after the physics
    // step and before the ticks.
    engine.postApplicationPause(true);
    engine.frame(0.02f);  // exactly one physics step owed
    EXPECT_EQ(gTrace, (std::vector<std::string>{"a:start", "b:start", "a:fixed", "b:fixed", "a:pause",
                                                "b:pause", "a:tick", "b:tick", "a:gui", "b:gui"}));
}

TEST_F(EngineFrameTest, ObjectsMadeDuringAFrameStartNextFrame) {
    Scene& s = emptyScene();
    SceneObject& o = s.createObject("late");
    o.addComponent<Tracer>("late");
    EXPECT_EQ(gTrace, (std::vector<std::string>{"late:awake", "late:enable"}));
    gTrace.clear();
    // Too short for a physics step, so no "late:fixed" entry appears.
    engine.frame(0.01f);
    EXPECT_EQ(gTrace, (std::vector<std::string>{"late:start", "late:tick", "late:gui"}));
}

TEST_F(EngineFrameTest, ScaledWaitHoldsAtZeroAndStretchesAtHalf) {
    Scene& s = emptyScene();
    Host& h = s.createObject("h").addComponent<Host>();
    h.startRoutine(h.once(0.2f));
    stepFrames(6, 0.01f);  // 0.06 s: not yet (fires at 0.2, not at 0.05)
    EXPECT_EQ(h.steps, 0);
    Time::setTimeScale(0);
    stepSeconds(5, 0.01f);
    EXPECT_EQ(h.steps, 0) << "a scaled wait must hold while time stands still";
    Time::setTimeScale(0.5f);
    stepFrames(27, 0.01f);  // 0.135 scaled seconds more: 0.195 in all
    EXPECT_EQ(h.steps, 0);
    // Two more frames at half speed add 0.01 scaled seconds: 0.205, just past the 0.2 that the
    // wait needs.
    stepFrames(2, 0.01f);
    EXPECT_EQ(h.steps, 1);
}

TEST_F(EngineFrameTest, RealWaitIgnoresTimeScale) {
    Scene& s = emptyScene();
    Host& h = s.createObject("h").addComponent<Host>();
    Time::setTimeScale(0);
    h.startRoutine(h.realCounter(0.5f));
    // The waits end near 0.5 and 1.0 real seconds; a third would need 1.5.
    stepSeconds(1.1f, 0.01f);
    EXPECT_EQ(h.steps, 2);
}

TEST_F(EngineFrameTest, NestedRoutinesRunAsSteps) {
    Scene& s = emptyScene();
    Host& h = s.createObject("h").addComponent<Host>();
    h.startRoutine(h.nested());
    stepSeconds(0.15f, 0.01f);
    EXPECT_EQ(h.steps, 1);
    stepSeconds(0.1f, 0.01f);
    EXPECT_EQ(h.steps, 12);
    // Both the outer routine and those it waited for must have left the scheduler.
    EXPECT_EQ(engine.routines().running(), 0u);
}

TEST_F(EngineFrameTest, RoutineEndsWithItsHost) {
    Scene& s = emptyScene();
    SceneObject& a = s.createObject("a");
    SceneObject& b = s.createObject("b");
    Host& ha = a.addComponent<Host>();
    Host& hb = b.addComponent<Host>();
    ha.startRoutine(ha.counter(0.1f));
    hb.startRoutine(hb.counter(0.1f));
    stepSeconds(0.25f, 0.01f);
    EXPECT_EQ(engine.routines().running(), 2u);
    // One host is destroyed and the other merely deactivated; both must end their routines. `ha`
    // may not be used after the frames below, as it goes with its object.
    destroy(a);
    b.setActive(false);
    stepFrames(2);
    EXPECT_EQ(engine.routines().running(), 0u);
    b.setActive(true);  // deactivation ends routines for good
    // Half a second would allow several more 0.1 s steps, so an unchanged count shows that the
    // routine did not come back.
    const int before = hb.steps;
    stepSeconds(0.5f);
    EXPECT_EQ(hb.steps, before);
}

TEST_F(EngineFrameTest, CloneCopiesTemplateValuesAtThatMoment) {
    Scene& s = emptyScene();
    SceneObject& tmpl = s.createTemplate("dragon");
    SceneObject& wing = s.createObject("wing", &tmpl);
    Host& th = tmpl.addComponent<Host>();
    th.buddy = &wing;  // a reference inside the template
    th.value = 1;
    SceneObject& c1 = instantiate(tmpl);
    // Changed between the two clones: the first must keep 1, the second must get 2.
    th.value = 2;
    SceneObject& c2 = instantiate(tmpl);
    EXPECT_EQ(c1.getComponent<Host>()->value, 1);
    EXPECT_EQ(c2.getComponent<Host>()->value, 2);
    // Internal references point at the clone's own parts.
    EXPECT_EQ(c1.getComponent<Host>()->buddy.get(), c1.findChild("wing"));
    // A plain copy of the reference would still point at the template's wing.
    EXPECT_NE(c1.getComponent<Host>()->buddy.get(), &wing);
    // The template itself never comes to life.
    gTrace.clear();
    // On a live object this call alone would trace awake and enable; on a template neither it nor
    // the frames after it may add an entry.
    tmpl.addComponent<Tracer>().tag = "t";
    stepFrames(2);
    EXPECT_TRUE(gTrace.empty());
    EXPECT_TRUE(c1.isLive());
}

TEST_F(EngineFrameTest, RefEmptiesOnDestroyAtEndOfFrame) {
    Scene& s = emptyScene();
    SceneObject& o = s.createObject("o");
    SceneObject& child = s.createObject("c", &o);
    Ref<SceneObject> ro = &o;
    Ref<Host> rh = &child.addComponent<Host>();
    destroy(o);
    EXPECT_TRUE(ro);  // still there until the frame ends
    // Lookup by name skips a doomed object at once, even though references to it hold until the
    // frame ends.
    EXPECT_EQ(s.find("o"), nullptr);
    stepFrames(1);
    EXPECT_FALSE(ro);
    EXPECT_FALSE(rh) << "children go with their parent";
}

TEST_F(EngineFrameTest, DelayedDestroyCountsScaledTime) {
    Scene& s = emptyScene();
    Ref<SceneObject> r = &s.createObject("o");
    destroy(*r, 1.0f);
    Time::setTimeScale(0.5f);
    // 1.5 s at half speed is 0.75 scaled seconds, short of the 1.0 asked for; the next 0.6 s bring
    // it to 1.05.
    stepSeconds(1.5f);
    EXPECT_TRUE(r);
    stepSeconds(0.6f);
    EXPECT_FALSE(r);
}

TEST_F(EngineFrameTest, SurvivorsOutliveSceneLoads) {
    addScene("first", [](Scene& s) {
        SceneObject& keep = s.createObject("keep");
        keep.addComponent<Tracer>().tag = "keep";
        // Takes the object out of the scene being built and into the survivors' scene, where it is
        // looked up after the load.
        SceneManager::dontDestroyOnLoad(keep);
        s.createObject("gone").addComponent<Tracer>().tag = "gone";
    });
    // With false the scene is registered without becoming active, so "first" stays current until
    // loadScene.
    addScene(
        "second", [](Scene& s) { s.createObject("fresh"); }, false);
    stepFrames(1);
    SceneManager::loadScene("second");
    EXPECT_EQ(SceneManager::activeSceneName(), "first") << "a load takes effect next frame";
    // Cleared so that the entries checked below come from the frame that switches scenes: "gone"
    // is destroyed in it, while "keep" still ticks.
    gTrace.clear();
    stepFrames(1);
    EXPECT_EQ(SceneManager::activeSceneName(), "second");
    EXPECT_EQ(SceneManager::activeSceneIndex(), 1);
    EXPECT_NE(engine.scenes().survivors().find("keep"), nullptr);
    EXPECT_EQ(scene().find("gone"), nullptr);
    EXPECT_NE(std::find(gTrace.begin(), gTrace.end(), "gone:destroy"), gTrace.end());
    EXPECT_EQ(std::find(gTrace.begin(), gTrace.end(), "keep:destroy"), gTrace.end());
    EXPECT_NE(std::find(gTrace.begin(), gTrace.end(), "keep:tick"), gTrace.end());
}

TEST_F(EngineFrameTest, MessagesGoUpTheParentChain) {
    struct Receiver : ComponentOf<Receiver> {
        float got = 0;
        // The result says whether the message was handled, and the sender gets that answer. An
        // ApplyDamage argument has to be a float.
        bool onMessage(std::string_view name, const MessageArg& arg) override {
            if (name != "ApplyDamage") return false;
            got += std::get<float>(arg);
            return true;
        }
    };
    Scene& s = emptyScene();
    SceneObject& root = s.createObject("root");
    SceneObject& mid = s.createObject("mid", &root);
    SceneObject& leaf = s.createObject("leaf", &mid);
    Receiver& r = root.addComponent<Receiver>();
    // Neither the leaf nor its parent has a receiver, so the message must climb two levels.
    EXPECT_TRUE(leaf.sendMessageUpwards("ApplyDamage", 25.0f));
    EXPECT_FLOAT_EQ(r.got, 25.0f);
    EXPECT_FALSE(leaf.sendMessageUpwards("DoHit"));  // no receiver is fine
}

TEST_F(EngineFrameTest, WaitUntilKeepsWhatItCapturesAliveExactlyOnce) {
    Scene& s = emptyScene();
    Host& h = s.createObject("h").addComponent<Host>();
    auto flag = std::make_shared<int>(0);
    h.startRoutine(h.until(flag));
    stepFrames(3);
    EXPECT_EQ(h.steps, 0);
    *flag = 1;
    stepFrames(1);
    EXPECT_EQ(h.steps, 1);
    // Only the test's own pointer may remain. A higher count would mean that the condition or the
    // coroutine frame was still held somewhere.
    EXPECT_EQ(flag.use_count(), 1) << "the condition and its captures are gone once the wait is over";
}

TEST_F(EngineFrameTest, ChangesMadeDuringATickTakeEffectInOrder) {
    // The first object's tick acts on the second one, which comes later in the walk.
    struct Case {
        const char* what;
        std::function<void(Scene&, SceneObject&)> act;
        std::vector<std::string> thisFrame, nextFrame;
    };
    // A change that takes the second object out stops its tick and GUI hook in the same frame,
    // leaving only disable and, where it applies, destroy. A component added during the tick wakes
    // and is enabled at once, but its start and first tick wait for the next frame, where all
    // starts come before any tick.
    const Case cases[] = {
        {"deactivated", [](Scene&, SceneObject& b) { b.setActive(false); }, {"b:disable"}, {}},
        {"parent deactivated",
         [](Scene&, SceneObject& b) { b.parent()->setActive(false); },
         {"b:disable"},
         {}},
        {"disabled",
         [](Scene&, SceneObject& b) { b.getComponent<Tracer>()->setEnabled(false); },
         {"b:disable"},
         {}},
        {"destroyed", [](Scene&, SceneObject& b) { destroy(b); }, {"b:disable", "b:destroy"}, {}},
        {"removed now",
         [](Scene&, SceneObject& b) { b.removeComponent(*b.getComponent<Tracer>()); },
         {"b:disable", "b:destroy"},
         {}},
        {"gets a component",
         [](Scene&, SceneObject& b) { b.addComponent<Tracer>("b2"); },
         {"b2:awake", "b2:enable", "b:tick", "b:gui"},
         {"b2:start", "b:tick", "b2:tick", "b:gui", "b2:gui"}},
        {"new object",
         [](Scene& s, SceneObject&) { s.createObject("c").addComponent<Tracer>("c"); },
         {"c:awake", "c:enable", "b:tick", "b:gui"},
         {"c:start", "b:tick", "c:tick", "b:gui", "c:gui"}},
    };
    Time::setFixedDeltaTime(100);  // no physics steps in the way
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scene& s = emptyScene();
        Actor& a = s.createObject("a").addComponent<Actor>();
        // Gives the traced object a parent, which the "parent deactivated" case switches off.
        SceneObject& holder = s.createObject("holder");
        SceneObject& b = s.createObject("b", &holder);
        b.addComponent<Tracer>("b");
        // Lets the tracer start now, so that "b:start" does not turn up in the frames under test.
        // The actor has no action yet and ticks idly.
        stepFrames(1);
        gTrace.clear();
        // The actor was created first, so it ticks before the traced object and its action lands
        // ahead of that object's turn.
        a.act = [&s, &b, act = c.act] { act(s, b); };
        engine.frame(0.01f);
        EXPECT_EQ(gTrace, c.thisFrame);
        gTrace.clear();
        engine.frame(0.01f);
        EXPECT_EQ(gTrace, c.nextFrame);
    }
}

TEST_F(EngineFrameTest, HooksOfAFurtherDerivedClassRun) {
    Scene& s = emptyScene();
    SceneObject& o = s.createObject("o");
    o.addComponent<LateTracer>().tag = "late";
    // Drops the awake and enable entries, which were traced before the tag was set.
    gTrace.clear();
    engine.frame(0.02f);
    EXPECT_EQ(gTrace, (std::vector<std::string>{"late:start", "late:fixed", "late:tick", "late:gui"}));
}

TEST_F(EngineFrameTest, ActiveInHierarchyFollowsFlagsAndParents) {
    Scene& s = emptyScene();
    SceneObject& root = s.createObject("root");
    SceneObject& mid = s.createObject("mid", &root);
    SceneObject& leaf = s.createObject("leaf", &mid);
    SceneObject& other = s.createObject("other");
    EXPECT_TRUE(leaf.activeInHierarchy());
    root.setActive(false);
    EXPECT_FALSE(leaf.activeInHierarchy());
    mid.setParent(&other);
    EXPECT_TRUE(leaf.activeInHierarchy()) << "moved out from under the inactive root";
    other.setActive(false);
    EXPECT_FALSE(mid.activeInHierarchy());
    // Back under the root, which is still inactive, until the next line switches it on. The middle
    // object stays under the inactive `other`, so the two now differ.
    leaf.setParent(&root);
    root.setActive(true);
    EXPECT_TRUE(leaf.activeInHierarchy());
    EXPECT_FALSE(mid.activeInHierarchy());
    SceneObject& clone = instantiate(leaf, &mid);
    EXPECT_FALSE(clone.activeInHierarchy()) << "a clone placed under an inactive parent";
}

TEST_F(EngineFrameTest, ComponentsWaitingToStartStartOnceTheyCan) {
    struct Case {
        const char* what;
        std::function<void(SceneObject&, Tracer&)> hold, release;
    };
    // The first two cases undo the hold itself. The last leaves the parent inactive and moves the
    // object out from under it, so a change of parent alone must be enough to let it start.
    const Case cases[] = {
        {"disabled", [](SceneObject&, Tracer& t) { t.setEnabled(false); },
         [](SceneObject&, Tracer& t) { t.setEnabled(true); }},
        {"inactive", [](SceneObject& o, Tracer&) { o.setActive(false); },
         [](SceneObject& o, Tracer&) { o.setActive(true); }},
        {"under an inactive parent", [](SceneObject& o, Tracer&) { o.parent()->setActive(false); },
         [](SceneObject& o, Tracer&) { o.setParent(nullptr); }},
    };
    Time::setFixedDeltaTime(100);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scene& s = emptyScene();
        SceneObject& o = s.createObject("w", &s.createObject("holder"));
        Tracer& t = o.addComponent<Tracer>("w");
        // Applied before any frame has run, so the component is awake but has not started.
        c.hold(o, t);
        stepFrames(3);
        gTrace.clear();
        c.release(o, t);
        engine.frame(0.01f);
        // Exactly one start also shows that none happened during the hold, since an earlier one
        // would have been cleared from the list and left zero here. The first tick follows in the
        // same frame.
        EXPECT_EQ(std::count(gTrace.begin(), gTrace.end(), "w:start"), 1);
        EXPECT_EQ(std::count(gTrace.begin(), gTrace.end(), "w:tick"), 1);
    }
}
