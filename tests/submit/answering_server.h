// A stand-in for a hall of fame on 127.0.0.1: it answers each submission as
// the test tells it and keeps what it was sent.
#pragma once

#include <httplib.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace tg::testing {

// How long a test's request waits for a server on 127.0.0.1: ample however
// busy the machine, so that only a test of the timeout itself sees one.
inline constexpr std::chrono::seconds AnswerWait{60};

class AnsweringServer {
public:
    struct Answer {
        int Status = 201;
        std::string Body;
        std::string ContentType = "application/json";
    };

    explicit AnsweringServer(Answer answer) : answer_(std::move(answer)) {
        server_.Post(".*", [this](const httplib::Request& request, httplib::Response& response) {
            std::unique_lock lock(mutex_);
            ++requests_;
            path_ = request.path;
            files_.clear();
            for (const auto& [name, file] : request.files) files_[name] = file.content;
            held_.wait(lock, [this] { return !hold_; });
            response.status = answer_.Status;
            response.set_content(answer_.Body, answer_.ContentType.c_str());
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::yield();  // so that stop() finds it listening
    }
    ~AnsweringServer() {
        Release();
        server_.stop();
        thread_.join();
    }
    AnsweringServer(const AnsweringServer&) = delete;
    AnsweringServer& operator=(const AnsweringServer&) = delete;

    int Port() const { return port_; }
    std::string Address() const { return "http://127.0.0.1:" + std::to_string(port_); }

    // Answers wait until Release(): an answer that comes too late.
    void Hold() {
        std::lock_guard lock(mutex_);
        hold_ = true;
    }
    void Release() {
        {
            std::lock_guard lock(mutex_);
            hold_ = false;
        }
        held_.notify_all();
    }

    int Requests() const {
        std::lock_guard lock(mutex_);
        return requests_;
    }
    std::string Path() const {
        std::lock_guard lock(mutex_);
        return path_;
    }
    // The multipart fields of the last request, by name.
    std::map<std::string, std::string> Files() const {
        std::lock_guard lock(mutex_);
        return files_;
    }

private:
    httplib::Server server_;
    Answer answer_;
    int port_ = 0;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::condition_variable held_;
    bool hold_ = false;
    int requests_ = 0;
    std::string path_;
    std::map<std::string, std::string> files_;
};

// A port on 127.0.0.1 that is bound but never listened on: every connection
// to it is refused, and no other program can take it meanwhile.
class RefusingPort {
public:
    RefusingPort() : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in local{};
        local.sin_family = AF_INET;
        local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof local;
        if (fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof local) == 0 &&
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&local), &size) == 0)
            port_ = ntohs(local.sin_port);
    }
    ~RefusingPort() {
        if (fd_ >= 0) ::close(fd_);
    }
    RefusingPort(const RefusingPort&) = delete;
    RefusingPort& operator=(const RefusingPort&) = delete;

    int Port() const { return port_; }  // 0 when no port could be bound
    std::string Address() const { return "http://127.0.0.1:" + std::to_string(port_); }

private:
    int fd_;
    int port_ = 0;
};

}  // namespace tg::testing
