#pragma once
#include <condition_variable>
#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace httplib {
class Server;
}

// An HTTP(S) server on 127.0.0.1 with an ephemeral port, running on its own thread for the
// lifetime of the object. Paths not served answer 404. Each connection carries one request.
class LocalHttpServer {
  public:
    enum class Mode { Http, Https };

    explicit LocalHttpServer(Mode mode = Mode::Http);
    ~LocalHttpServer();
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    // False when the server could not start (for HTTPS: no certificate could be made).
    bool running() const { return port_ > 0; }

    void serve(const std::string& path, std::string body, int status = 200);
    void remove(const std::string& path);
    // Sends the first `bytes` of the body, then nothing more until the server stops.
    void stallAfter(const std::string& path, std::size_t bytes);
    // Announces the whole body's length but sends only `bytes` of it, then closes the connection.
    void truncate(const std::string& path, std::size_t bytes);
    // Sends the body one byte every `everyMs` milliseconds.
    void trickle(const std::string& path, int everyMs);
    // Answers 302 with `location`.
    void redirect(const std::string& path, const std::string& location);

    std::string baseUrl() const;  // "http://127.0.0.1:PORT" or "https://127.0.0.1:PORT"
    std::string url(const std::string& path) const { return baseUrl() + path; }
    int port() const { return port_; }
    // HTTPS: the self-signed certificate, which is its own certificate authority.
    const std::filesystem::path& caCertPath() const { return certPath_; }

    int requestCount(const std::string& path) const;
    int totalRequests() const;

    void stop();

  private:
    struct Route {
        std::string body;
        int status = 200;
        enum class Kind { Whole, Stall, Truncate, Trickle } kind = Kind::Whole;
        std::size_t bytes = 0;
        int everyMs = 0;
        std::string location;
    };

    bool makeCertificate();
    void installHandler();
    bool waitWhileStalled();
    // Waits `ms` or until the server stops; false when it stops.
    bool pause(int ms);

    Mode mode_;
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;
    std::filesystem::path tempDir_;
    std::filesystem::path certPath_;
    std::filesystem::path keyPath_;

    mutable std::mutex mutex_;
    std::condition_variable stopped_;
    bool stopping_ = false;
    std::map<std::string, Route> routes_;
    std::map<std::string, int> counts_;
    int total_ = 0;
};
