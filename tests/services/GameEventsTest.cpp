#include <gtest/gtest.h>

#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "ServicesTestSupport.hpp"
#include "platform/outside/AppEventsReporter.hpp"
#include "platform/outside/PushClient.hpp"
#include "platform/storage/DataPath.hpp"
#include "services/FacebookEvent.hpp"
#include "services/GameEvents.hpp"
#include "support/SceneFixture.hpp"

using namespace std::chrono_literals;
using Strings = std::vector<std::string>;
using ef::PushClient;

namespace {

class GameEventsTest : public SceneFixture {
  protected:
    void SetUp() override {
        PushClient::shared().reset();
        ef::Log::clearRecent();
        emptyScene();
    }
    void TearDown() override {
        // The scenes go first, so the components are taken down before the client they subscribed
        // to is reset.
        engine.scenes().reset();
        PushClient::shared().reset();
    }
    // Registration finishes on another thread, so this waits up to 5 s for the client to go idle;
    // without the wait a test could look at the log or the token too early. The scene owns the
    // component behind the returned reference.
    GameEvents& create() {
        GameEvents& g = scene().createObject("GameEvents").addComponent<GameEvents>();
        EXPECT_TRUE(PushClient::shared().waitIdle(5s));
        return g;
    }
    // The log lines written since `from`.
    static Strings linesSince(std::size_t from) {
        // `from` is clamped to the list's size, so a log shorter than expected gives an empty
        // result instead of an iterator past the end.
        const Strings all = ef::Log::recent();
        return Strings(all.begin() + static_cast<long>(std::min(from, all.size())), all.end());
    }
};

TEST_F(GameEventsTest, AvailableClientRegistersOffTheMainThreadAndTheTokenIsNeverLogged) {
    std::mutex m;
    std::string token;
    std::thread::id raisedOn;
    // Subscribed before create(), because the token is raised during creation. The handler runs on
    // the client's thread, hence the mutex round both values.
    PushClient::shared().tokenReceived.subscribe(
        [&](PushClient&, const PushClient::TokenReceivedEventArgs& e) {
            std::lock_guard lock(m);
            token = e.token;
            raisedOn = std::this_thread::get_id();
        });
    create();
    std::lock_guard lock(m);
    ASSERT_FALSE(token.empty());
    EXPECT_NE(raisedOn, std::this_thread::get_id());
    EXPECT_TRUE(PushClient::shared().analyticsCollectionEnabled());
    const Strings log = ef::Log::recent();
    EXPECT_EQ(std::count(log.begin(), log.end(), "Received Registration Token: "), 1);
    // An empty token would be found at position 0 of every line, so the check above that it is not
    // empty has to come first.
    for (const auto& line : log) EXPECT_EQ(line.find(token), std::string::npos) << line;
}

TEST_F(GameEventsTest, MessagesAreWrittenLineByLine) {
    create();
    struct Case {
        PushClient::Message message;
        Strings lines;
    };
    // An empty sender drops the "from:" line but not the heading, and empty data drops the "data:"
    // block. The pairs keep the order they were given: zeta stays before alpha, which a sorted
    // container would turn round.
    const std::vector<Case> cases{
        {{"", {}}, {"Received a new message from: "}},
        {{"news", {}}, {"Received a new message from: news", "from: news"}},
        {{"", {{"zeta", "1"}, {"alpha", "two words"}}},
         {"Received a new message from: ", "data:", "  zeta: 1", "  alpha: two words"}},
    };
    for (const Case& c : cases) {
        const std::size_t before = ef::Log::recent().size();
        PushClient::shared().deliverMessage(c.message);
        EXPECT_EQ(linesSince(before), c.lines);
    }
}

TEST_F(GameEventsTest, MissingDependenciesAreLoggedAndNothingIsSubscribed) {
    // Set before create(), since the component looks at the status while it starts up.
    PushClient::shared().setDependencyStatus(PushClient::DependencyStatus::UnavailableMissing);
    create();
    EXPECT_EQ(services_test::countLines("Could not resolve all PushClient dependencies: UnavailableMissing"),
              1);
    EXPECT_EQ(PushClient::shared().messageReceived.subscriberCount(), 0u);
    EXPECT_FALSE(PushClient::shared().analyticsCollectionEnabled());
}

TEST_F(GameEventsTest, ASecondCopyRemovesItsOwnObject) {
    GameEvents& first = create();
    scene().createObject("GameEvents").addComponent<GameEvents>();
    stepFrames(1);
    EXPECT_EQ(GameEvents::instance, &first);
    // The first copy has the same name, so null means that neither copy is found in this scene,
    // while `instance` still points to the first.
    EXPECT_EQ(scene().find("GameEvents"), nullptr);
    EXPECT_EQ(PushClient::shared().messageReceived.subscriberCount(), 1u);
}

class FacebookEventTest : public SceneFixture {
  protected:
    void SetUp() override {
        ef::DataPath::set(data.path);
        ef::AppEventsReporter::reset();
        emptyScene();
    }
    void TearDown() override {
        engine.scenes().reset();
        ef::AppEventsReporter::reset();
        ef::DataPath::set({});
    }
    // A missing file counts as no events. A line that is not valid JSON makes parse throw, which
    // fails the test.
    std::vector<nlohmann::json> reported() const {
        std::vector<nlohmann::json> out;
        std::istringstream in(ef::FileAccess::readText(data / ef::AppEventsReporter::kFileName).value_or(""));
        for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
        return out;
    }
    services_test::TempDir data;
};

TEST_F(FacebookEventTest, ActivationsAtCreationAndOnEveryReturnFromTheBackground) {
    FacebookEvent& events = scene().createObject("FacebookEvent").addComponent<FacebookEvent>();
    ASSERT_EQ(reported().size(), 1u);
    EXPECT_EQ(reported()[0]["event"], "activateApp");
    // The posted pause is handled in the next frame. Going away adds no activation and coming back
    // adds one, so the count runs 1, 1, 2.
    engine.postApplicationPause(true);
    stepFrames(1);
    EXPECT_EQ(reported().size(), 1u);
    engine.postApplicationPause(false);
    stepFrames(1);
    EXPECT_EQ(reported().size(), 2u);

    events.LogEvent();
    const nlohmann::json e = reported().back();
    EXPECT_EQ(e["event"], "TestingAppEvent");
    EXPECT_EQ(e["valueToSum"], 10.0);
    EXPECT_EQ(e["parameters"]["TestEvent"], "Log Event");
    EXPECT_FALSE(e["parameters"]["Time"].get<std::string>().empty());
}

}  // namespace
