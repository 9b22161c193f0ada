/*
 * Runs an httplib server on its own thread and answers GET requests from a route table that tests
 * may change while it runs. The configuring methods and the request handler meet in that table
 * under one mutex. The handler copies its route and lets go of the lock before any body is sent,
 * because slow bodies take the same mutex to wait on the stop signal. Stopping raises a flag,
 * wakes those waits, then ends the accept loop and joins the thread.
 */
#include "support/LocalHttpServer.hpp"

#include <fcntl.h>
#include <httplib.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <vector>

extern char** environ;

namespace {

// Runs a program with an argument vector, its output discarded; true when it exits 0.
bool runQuietly(std::vector<std::string> args) {
    // These pointers refer into `args`, which is held by value and so outlives the spawn; the list
    // must end in a null pointer.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return false;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

LocalHttpServer::LocalHttpServer(Mode mode) : mode_(mode) {
    // mkdtemp overwrites the X's in place, so the pattern must be a writable string. On failure
    // `tempDir_` stays empty.
    std::string pattern = (std::filesystem::temp_directory_path() / "emberfall-http-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) tempDir_ = pattern;

    if (mode_ == Mode::Https) {
        // Each early return leaves `port_` at 0, which is how running() reports the failure.
        if (tempDir_.empty() || !makeCertificate()) return;
        server_ = std::make_unique<httplib::SSLServer>(certPath_.c_str(), keyPath_.c_str());
    } else {
        server_ = std::make_unique<httplib::Server>();
    }
    if (!server_->is_valid()) return;
    server_->set_keep_alive_max_count(1);
    installHandler();
    // Binding happens before the thread starts, so the port is known once the constructor returns.
    const int port = server_->bind_to_any_port("127.0.0.1");
    if (port <= 0) return;
    port_ = port;
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // The socket already listens; wait only so stop() never races the accept loop's start.
    for (int i = 0; i < 500 && !server_->is_running(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

LocalHttpServer::~LocalHttpServer() {
    stop();
    if (!tempDir_.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(tempDir_, ec);
    }
}

bool LocalHttpServer::makeCertificate() {
    certPath_ = tempDir_ / "cert.pem";
    keyPath_ = tempDir_ / "key.pem";
    return runQuietly({"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                       "-nodes", "-days", "1", "-subj", "/CN=127.0.0.1", "-addext",
                       "subjectAltName=IP:127.0.0.1,DNS:localhost", "-keyout", keyPath_.string(), "-out",
                       certPath_.string()});
}

void LocalHttpServer::installHandler() {
    server_->Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
        Route route;
        {
            std::lock_guard lock(mutex_);
            // Counted before the lookup, so requests that end in 404 are included.
            ++counts_[req.path];
            ++total_;
            auto it = routes_.find(req.path);
            if (it == routes_.end()) {
                res.status = 404;
                res.set_content("not found", "text/plain");
                return;
            }
            route = it->second;
        }
        res.status = route.status;
        if (!route.location.empty()) res.set_header("Location", route.location);
        if (route.kind == Route::Kind::Trickle) {
            // The provider runs after this handler has returned, so it shares ownership of the
            // body.
            auto body = std::make_shared<std::string>(std::move(route.body));
            const int everyMs = route.everyMs;
            res.set_content_provider(
                body->size(), "application/octet-stream",
                [this, body, everyMs](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                    // httplib calls again with the advanced offset until the full length is sent.
                    // Three bytes at 100 ms take about 300 ms.
                    sink.write(body->data() + offset, 1);
                    return pause(everyMs);
                });
            return;
        }
        if (route.kind == Route::Kind::Whole) {
            res.set_content(route.body, "application/octet-stream");
            return;
        }
        // Keeps the write inside the body: asking for 10 bytes of a 4-byte body sends 4.
        const std::size_t sent = std::min(route.bytes, route.body.size());
        auto body = std::make_shared<std::string>(std::move(route.body));
        const bool stall = route.kind == Route::Kind::Stall;
        res.set_content_provider(
            body->size(), "application/octet-stream",
            [this, body, sent, stall](std::size_t, std::size_t, httplib::DataSink& sink) {
                if (sent > 0) sink.write(body->data(), sent);
                if (stall) waitWhileStalled();
                return false;  // cut the connection short
            });
    });
}

bool LocalHttpServer::waitWhileStalled() {
    std::unique_lock lock(mutex_);
    // The wait releases the mutex, and gives up after 60 seconds even if nobody stops the server.
    return stopped_.wait_for(lock, std::chrono::seconds(60), [this] { return stopping_; });
}

bool LocalHttpServer::pause(int ms) {
    std::unique_lock lock(mutex_);
    return !stopped_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return stopping_; });
}

void LocalHttpServer::trickle(const std::string& path, int everyMs) {
    std::lock_guard lock(mutex_);
    // Call this after serve(): an unknown path gets a new route with an empty body, and a later
    // serve() replaces the whole route, resetting its kind.
    Route& r = routes_[path];
    r.kind = Route::Kind::Trickle;
    r.everyMs = everyMs;
}

void LocalHttpServer::redirect(const std::string& path, const std::string& location) {
    std::lock_guard lock(mutex_);
    Route& r = routes_[path];
    r.status = 302;
    r.location = location;
    r.body = "moved";
}

void LocalHttpServer::serve(const std::string& path, std::string body, int status) {
    std::lock_guard lock(mutex_);
    routes_[path] = Route{std::move(body), status};
}

void LocalHttpServer::remove(const std::string& path) {
    std::lock_guard lock(mutex_);
    routes_.erase(path);
}

void LocalHttpServer::stallAfter(const std::string& path, std::size_t bytes) {
    std::lock_guard lock(mutex_);
    Route& r = routes_[path];
    r.kind = Route::Kind::Stall;
    r.bytes = bytes;
}

void LocalHttpServer::truncate(const std::string& path, std::size_t bytes) {
    std::lock_guard lock(mutex_);
    Route& r = routes_[path];
    r.kind = Route::Kind::Truncate;
    r.bytes = bytes;
}

std::string LocalHttpServer::baseUrl() const {
    return std::string(mode_ == Mode::Https ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_);
}

int LocalHttpServer::requestCount(const std::string& path) const {
    std::lock_guard lock(mutex_);
    auto it = counts_.find(path);
    return it == counts_.end() ? 0 : it->second;
}

int LocalHttpServer::totalRequests() const {
    std::lock_guard lock(mutex_);
    return total_;
}

void LocalHttpServer::stop() {
    {
        // Setting the flag under the mutex means a waiter cannot miss the wake-up between testing
        // it and sleeping. The wake-up precedes the join, which could otherwise last as long as a
        // stalled response.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    stopped_.notify_all();
    if (server_) server_->stop();
    if (thread_.joinable()) thread_.join();
}
