// Transfers against a real server on 127.0.0.1: cut off when too slow, too long or too large,
// and fetched over HTTPS only unless plain HTTP to this machine is allowed for local testing.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "platform/core/Log.hpp"
#include "platform/net/HttpClient.hpp"
#include "platform/net/WebRequest.hpp"
#include "platform/settings/Settings.hpp"
#include "support/LocalHttpServer.hpp"

using namespace std::chrono_literals;

namespace {

class NetTransportLimits : public ::testing::Test {
  protected:
    void SetUp() override {
        savedTimeouts_ = ef::HttpClient::timeouts();
        savedSettings_ = ef::Settings::current();
        ef::Settings::resetToBuiltIn();
        ef::Log::clearRecent();
    }
    void TearDown() override {
        ef::HttpClient::setTimeouts(savedTimeouts_);
        ef::Settings::setCurrent(savedSettings_);
    }
    // Settings as a settings file would give them, applied the way the game applies them.
    static void use(bool plainHttp, double stallSeconds = 15, double maxSeconds = 60) {
        ef::Settings s;
        s.plainHttpToLoopback = plainHttp;
        s.transferStallSeconds = stallSeconds;
        s.transferMaxSeconds = maxSeconds;
        ef::Settings::setCurrent(s);
        ef::HttpClient::applySettings();
    }
    static std::shared_ptr<ef::WebRequest> fetch(const std::string& url, std::size_t maxBytes = 0) {
        auto r = ef::WebRequest::get(url, maxBytes);
        EXPECT_TRUE(ef::HttpClient::waitFor(*r, 20s)) << url;
        return r;
    }
    static bool logged(std::string_view text) {
        for (const auto& l : ef::Log::recent())
            if (l.find(text) != std::string::npos) return true;
        return false;
    }

    ef::HttpClient::Timeouts savedTimeouts_;
    ef::Settings savedSettings_;
};

TEST_F(NetTransportLimits, DefaultsCutOffAfterFifteenSlowSecondsOrAMinuteInAll) {
    const ef::Settings built;
    EXPECT_EQ(built.transferStallSeconds, 15);
    EXPECT_EQ(built.transferMaxSeconds, 60);
    EXPECT_FALSE(built.plainHttpToLoopback);
    const ef::HttpClient::Timeouts fresh;
    EXPECT_EQ(fresh.stall, 15000ms);
    EXPECT_EQ(fresh.total, 60000ms);
}

TEST_F(NetTransportLimits, SlowAndEndlessTransfersAreCutOffWithALogLine) {
    LocalHttpServer server;
    ASSERT_TRUE(server.running());
    struct Case {
        const char* name;
        int everyMs;          // the server's pace: one byte each
        double stallSeconds;  // the settings' limits, scaled down so the test takes seconds
        double maxSeconds;
        const char* why;
    };
    const Case cases[] = {
        // A byte every 1.5 s is never silent for the 2 s window, yet slower than a byte a second.
        {"slower than a byte a second", 1500, 2, 60, "less than a byte a second"},
        // Ten bytes a second would take 100 s for the body: the whole limit ends it.
        {"longer than the whole limit", 100, 15, 2, "longer than 2000 ms in all"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ef::Log::clearRecent();
        server.serve("/slow", std::string(1000, 's'));
        server.trickle("/slow", c.everyMs);
        use(true, c.stallSeconds, c.maxSeconds);
        const auto began = std::chrono::steady_clock::now();
        auto r = fetch(server.url("/slow"));
        const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
        EXPECT_TRUE(r->isNetworkError());
        EXPECT_TRUE(r->bytes().empty());
        EXPECT_NE(r->error().find(c.why), std::string::npos) << r->error();
        EXPECT_TRUE(logged("Transfer cut off")) << "no log line says the transfer was cut off";
        EXPECT_LT(took, 10.0) << "the transfer ran on past its limit";
    }
}

TEST_F(NetTransportLimits, BodyOverItsLimitIsCutOffAndKeptNowhere) {
    LocalHttpServer server;
    ASSERT_TRUE(server.running());
    use(true);
    server.serve("/big", std::string(3 << 20, '{'));
    auto r = fetch(server.url("/big"), 1 << 20);
    EXPECT_TRUE(r->isNetworkError());
    EXPECT_TRUE(r->bytes().empty());
    EXPECT_NE(r->error().find("more than 1048576 bytes"), std::string::npos) << r->error();
    auto fits = fetch(server.url("/big"), 4 << 20);
    EXPECT_EQ(fits->bytes().size(), 3u << 20);
}

TEST_F(NetTransportLimits, PlainHttpIsRefusedUnlessAllowedForThisMachine) {
    LocalHttpServer plain;
    LocalHttpServer https(LocalHttpServer::Mode::Https);
    ASSERT_TRUE(plain.running());
    ASSERT_TRUE(https.running()) << "no HTTPS test server (openssl missing?)";
    plain.serve("/games.json", "plain");
    https.serve("/games.json", "secure");
    https.redirect("/moved", plain.url("/games.json"));
    auto trusting = [&](bool plainHttp) {
        use(plainHttp);
        ef::Settings s = ef::Settings::current();
        s.caBundle = https.caCertPath().string();
        ef::Settings::setCurrent(s);
    };

    trusting(false);
    auto refused = fetch(plain.url("/games.json"));
    EXPECT_TRUE(refused->isNetworkError());
    EXPECT_EQ(plain.requestCount("/games.json"), 0) << "a plain request went out";
    EXPECT_TRUE(logged("is not an HTTPS address"));
    EXPECT_EQ(fetch(https.url("/games.json"))->text(), "secure");
    ef::Log::clearRecent();
    auto downgraded = fetch(https.url("/moved"));
    EXPECT_TRUE(downgraded->isNetworkError());
    EXPECT_TRUE(downgraded->bytes().empty());
    EXPECT_EQ(plain.requestCount("/games.json"), 0) << "the redirect to plain HTTP was followed";
    EXPECT_TRUE(logged("Refused a redirect away from HTTPS")) << downgraded->error();

    trusting(true);  // the local-testing key: plain HTTP, to loopback addresses only
    EXPECT_EQ(fetch(plain.url("/games.json"))->text(), "plain");
    EXPECT_EQ(fetch(https.url("/moved"))->text(), "plain");
    EXPECT_TRUE(fetch("http://localhost:" + std::to_string(plain.port()) + "/games.json")->error().empty());
}

}  // namespace
