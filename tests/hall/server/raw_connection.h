// A TCP connection to the hall written to byte by byte, as an attacker or a
// pipelining client would: the tests of the server's limits need what an
// HTTP client library would never send.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace tg::hall::test {

struct RawAnswer {
    int Status = 0;
    std::vector<std::pair<std::string, std::string>> Headers;
    std::string Body;
    std::string Header(const std::string& name) const;
};

class RawConnection {
public:
    // Connects to 127.0.0.1:port from `from` (any address of 127.0.0.0/8).
    RawConnection(int port, const std::string& from = "127.0.0.1");
    ~RawConnection();
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool Connected() const { return fd_ >= 0; }
    // False when the server has closed (or reset) the connection.
    bool Send(const std::string& bytes);
    // One answer (status line, headers, a body of its Content-Length, none
    // for 1xx, 204 and 304), or nothing when the connection closes or
    // `limit` passes first.
    std::optional<RawAnswer> Read(std::chrono::milliseconds limit = std::chrono::seconds(30), bool headOnly = false);
    // Waits up to `limit` for the server to close the connection; true when it
    // did (reading and dropping whatever came before).
    bool ClosedWithin(std::chrono::milliseconds limit);

private:
    // Reads more into buffer_; false on close, error or the deadline.
    bool Fill(std::chrono::steady_clock::time_point deadline);

    int fd_ = -1;
    std::string buffer_;
};

}  // namespace tg::hall::test
