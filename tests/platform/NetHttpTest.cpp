/*
 * Runs real transfers against a local server and checks what a finished WebRequest reports:
 * status, error text, body, and whether the failure was an HTTP or a network one. A request starts
 * with WebRequest::get and moves forward through HttpClient::waitFor or repeated poll calls; its
 * handle must be kept, because dropping it cancels the transfer. Timeouts and settings are shared
 * by the whole process, so the fixture saves them before each test and puts them back after. Two
 * tests use a child process, because they check when libcurl gets mapped.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/HttpClient.hpp"
#include "platform/net/WebRequest.hpp"
#include "platform/settings/Settings.hpp"
#include "support/LocalHttpServer.hpp"

using namespace std::chrono_literals;

namespace {

class NetHttpTest : public ::testing::Test {
  protected:
    void SetUp() override {
        saved_ = ef::HttpClient::timeouts();
        // The 500 ms stall limit ends the stalled-body test quickly; tests that need another limit
        // set their own before starting a request.
        ef::HttpClient::setTimeouts({.connect = 2000ms, .stall = 500ms, .total = 0ms});
        savedSettings_ = ef::Settings::current();
        ef::Settings::resetToBuiltIn();
        allowPlainHttp(true);  // the local test server speaks plain HTTP unless told otherwise
    }
    static void allowPlainHttp(bool on) {
        ef::Settings s = ef::Settings::current();
        s.plainHttpToLoopback = on;
        ef::Settings::setCurrent(s);
    }
    void TearDown() override {
        ef::HttpClient::setTimeouts(saved_);
        ef::Settings::setCurrent(savedSettings_);
    }
    // ASSERT_TRUE leaves only this helper on a timeout: the failure is recorded, but the calling
    // test carries on with its next line.
    static void waitDone(const ef::WebRequest& r) { ASSERT_TRUE(ef::HttpClient::waitFor(r, 15s)) << r.url(); }

    ef::HttpClient::Timeouts saved_;
    ef::Settings savedSettings_;
};

// Whether libcurl is mapped into this process.
bool curlMapped() {
    // Linux lists the path of each mapped file here, so a shared library shows up however it was
    // loaded; matching part of the name allows for a version suffix.
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line))
        if (line.find("libcurl") != std::string::npos) return true;
    return false;
}

// In a fresh process (the test re-runs itself): limits, polls and counts leave libcurl unloaded;
// the first request loads it and goes through, with the limits set before it applying.
TEST_F(NetHttpTest, CurlIsLoadedByTheFirstRequestOnly) {
    // The threadsafe style starts the test binary again instead of only forking, so a libcurl
    // mapped by an earlier test is not inherited by the child.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ef::HttpClient::applySettings();
            ef::HttpClient::setTimeouts({.connect = 2000ms, .stall = 300ms, .total = 0ms});
            ef::HttpClient::poll();
            if (ef::HttpClient::activeCount() != 0 || curlMapped()) {
                std::fprintf(stderr, "loaded before any request\n");
                std::exit(1);
            }
            LocalHttpServer server;
            server.serve("/ok", "hello");
            server.serve("/stalled", std::string(5000, 'b'));
            server.stallAfter("/stalled", 100);
            auto ok = ef::WebRequest::get(server.url("/ok"));
            auto stalled = ef::WebRequest::get(server.url("/stalled"));
            const bool done = ef::HttpClient::waitFor(*ok, 15s) && ef::HttpClient::waitFor(*stalled, 15s);
            if (!done || ok->text() != "hello" || stalled->error().find("over 300 ms") == std::string::npos ||
                !curlMapped()) {
                // The fixture sets a 500 ms stall limit, so an error naming 300 ms shows that the
                // value given before libcurl was loaded is the one in force.
                std::fprintf(stderr, "requests: %s / %s\n", ok->error().c_str(), stalled->error().c_str());
                std::exit(2);
            }
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

// In a fresh process: the library loaded ahead by two threads at once is mapped once, starts no
// transfer, and the main thread's first request then goes through on it.
TEST_F(NetHttpTest, CurlLoadedAheadOnOtherThreadsServesTheFirstRequest) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::thread a(&ef::HttpClient::loadLibrary);
            std::thread b(&ef::HttpClient::loadLibrary);
            a.join();
            b.join();
            if (!curlMapped() || ef::HttpClient::activeCount() != 0) {
                // Both threads are joined by now, so each load has returned and the mapping can be
                // checked without a race.
                std::fprintf(stderr, "not loaded ahead, or a transfer started\n");
                std::exit(1);
            }
            LocalHttpServer server;
            server.serve("/ok", "hello");
            auto ok = ef::WebRequest::get(server.url("/ok"));
            if (!ef::HttpClient::waitFor(*ok, 15s) || ok->text() != "hello") {
                std::fprintf(stderr, "request: %s\n", ok->error().c_str());
                std::exit(2);
            }
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(NetHttpTest, StatusCodesAndBodiesOfRequestsRunningTogether) {
    LocalHttpServer server;
    ASSERT_TRUE(server.running());
    const std::string big(300000, 'x');  // more than one socket read
    server.serve("/ok", "hello catalogue");
    server.serve("/big", big);
    server.serve("/missing", "gone", 404);
    server.serve("/broken", "oops", 500);

    struct Case {
        std::string path;
        long status;
        std::string error;
        bool httpError;
        std::string body;
    };
    // An HTTP error keeps the body the server sent, unlike a network error. The last path is never
    // registered, so its 404 and text are the server's own answer.
    const std::vector<Case> cases{
        {"/ok", 200, "", false, "hello catalogue"},
        {"/big", 200, "", false, big},
        {"/missing", 404, "HTTP 404", true, "gone"},
        {"/broken", 500, "HTTP 500", true, "oops"},
        {"/never-served", 404, "HTTP 404", true, "not found"},
    };
    std::vector<std::shared_ptr<ef::WebRequest>> requests;
    // All five are started before the first wait, so they can overlap, and the vector keeps each
    // handle alive until its turn.
    for (const auto& c : cases) requests.push_back(ef::WebRequest::get(server.url(c.path)));
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].path);
        const auto& r = *requests[i];
        waitDone(r);
        EXPECT_EQ(r.statusCode(), cases[i].status);
        EXPECT_EQ(r.error(), cases[i].error);
        EXPECT_EQ(r.isHttpError(), cases[i].httpError);
        EXPECT_FALSE(r.isNetworkError());
        EXPECT_EQ(r.text(), cases[i].body);
        EXPECT_EQ(server.requestCount(cases[i].path), 1);
    }
    EXPECT_EQ(ef::HttpClient::activeCount(), 0u);
}

TEST_F(NetHttpTest, BrokenTransfersEndInNetworkErrorsWithoutABody) {
    LocalHttpServer server;
    ASSERT_TRUE(server.running());
    server.serve("/truncated", std::string(5000, 'a'));
    server.truncate("/truncated", 1000);
    server.serve("/stalled", std::string(5000, 'b'));
    server.stallAfter("/stalled", 100);

    // The address is taken while this server is up and used after it stops, so the connection goes
    // to a port where nothing listens.
    LocalHttpServer closed;
    const std::string refusedUrl = closed.url("/x");
    closed.stop();

    for (const std::string& url : {server.url("/truncated"), server.url("/stalled"), refusedUrl,
                                   std::string("ftp://127.0.0.1/file"), std::string("not a url")}) {
        SCOPED_TRACE(url);
        auto r = ef::WebRequest::get(url);
        waitDone(*r);
        EXPECT_TRUE(r->isNetworkError());
        EXPECT_FALSE(r->isHttpError());
        EXPECT_FALSE(r->error().empty());
        // The first two cases send part of a body before failing, and that part must not be handed
        // out.
        EXPECT_TRUE(r->bytes().empty());
    }
}

TEST_F(NetHttpTest, PollReturnsWhileATransferIsStalled) {
    LocalHttpServer server;
    ASSERT_TRUE(server.running());
    server.serve("/stalled", std::string(5000, 'b'));
    server.stallAfter("/stalled", 100);
    // With the fixture's 500 ms limit the stalled transfer could end by itself before the checks
    // below.
    ef::HttpClient::setTimeouts({.connect = 2000ms, .stall = 30000ms, .total = 0ms});

    auto r = ef::WebRequest::get(server.url("/stalled"));
    // Polls for about a second at most, 200 rounds of 5 ms, until the server has seen the request.
    for (int frame = 0; frame < 200 && server.requestCount("/stalled") == 0; ++frame) {
        ef::HttpClient::poll();
        std::this_thread::sleep_for(5ms);
    }
    ASSERT_EQ(server.requestCount("/stalled"), 1);
    for (int frame = 0; frame < 20; ++frame) ef::HttpClient::poll();
    EXPECT_FALSE(r->isDone());
    EXPECT_EQ(ef::HttpClient::activeCount(), 1u);
    r.reset();  // dropping the handle cancels the transfer
    EXPECT_EQ(ef::HttpClient::activeCount(), 0u);
}

TEST_F(NetHttpTest, HttpsTrustsOnlyTheConfiguredAuthority) {
    LocalHttpServer server(LocalHttpServer::Mode::Https);
    ASSERT_TRUE(server.running()) << "no HTTPS test server (openssl missing?)";
    server.serve("/games.json", "{\"Version\":3}");

    ef::Settings withCa;
    withCa.caBundle = server.caCertPath().string();
    ef::Settings::setCurrent(withCa);
    auto trusted = ef::WebRequest::get(server.url("/games.json"));
    waitDone(*trusted);
    EXPECT_EQ(trusted->error(), "");
    EXPECT_EQ(trusted->text(), "{\"Version\":3}");

    ef::Settings::resetToBuiltIn();  // the system's authorities know nothing of the test certificate
    // Same server and path as before: success under the earlier settings must not carry over to a
    // new request, say through a reused connection.
    auto untrusted = ef::WebRequest::get(server.url("/games.json"));
    waitDone(*untrusted);
    EXPECT_TRUE(untrusted->isNetworkError());
    EXPECT_TRUE(untrusted->bytes().empty());
}

}  // namespace
