#include "hall/server/http_server.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <unordered_set>

#include <arpa/inet.h>
#include <linux/tcp.h>
#include <microhttpd.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "hall/server/http_cache.h"
#include "hall/server/log_throttle.h"

namespace tg::hall {
namespace {

using Clock = std::chrono::steady_clock;

// What a connection is doing, for its deadlines.
enum class Phase {
    Headers,   // waiting for a request's headers (also between kept requests)
    Body,      // headers in, the body coming
    Handling,  // the whole request in: answered or being answered
    Cut,       // past a deadline, its socket shut down
};

struct Connection {
    int Socket = -1;
    std::string Address;
    Phase Now = Phase::Headers;
    // The request's clock starts with its first byte: a kept connection
    // that says nothing is the idle timeout's, not the header deadline's.
    bool Begun = false;
    std::uint64_t ReceivedBefore = 0;  // the socket's bytes when the request's turn came
    Clock::time_point RequestStart = Clock::now();
};

// Bytes the socket has received since it opened, as the kernel counts them;
// nothing when it cannot tell (the request's clock then starts at once).
std::optional<std::uint64_t> BytesReceived(int socket) {
    tcp_info info{};
    socklen_t length = sizeof info;
    if (getsockopt(socket, IPPROTO_TCP, TCP_INFO, &info, &length) != 0 ||
        length < offsetof(tcp_info, tcpi_bytes_received) + sizeof info.tcpi_bytes_received)
        return std::nullopt;
    return info.tcpi_bytes_received;
}

// One request from its headers to its answer.
struct Exchange {
    HttpRequest Request;
    HttpResponse Response;
    Connection* Conn = nullptr;
    MHD_PostProcessor* Form = nullptr;
    FormFile* Part = nullptr;  // the part the form's data goes to
    std::size_t BodyBytes = 0;
    bool TooLarge = false;
    bool Answered = false;  // Response is ready to be sent
    bool InHand = false;    // counted among the requests Stop waits for

    ~Exchange() {
        if (Form) MHD_destroy_post_processor(Form);
    }
};

std::string AddressText(const sockaddr* address) {
    char text[INET6_ADDRSTRLEN] = {};
    if (!address) return {};
    if (address->sa_family == AF_INET) {
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(address)->sin_addr, text, sizeof text);
    } else if (address->sa_family == AF_INET6) {
        inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr, text, sizeof text);
    }
    return text;
}

MHD_Result TakeValue(void* cls, MHD_ValueKind, const char* key, const char* value) {
    static_cast<std::vector<std::pair<std::string, std::string>>*>(cls)->emplace_back(key ? key : "", value ? value : "");
    return MHD_YES;
}

MHD_Result TakeQuery(void* cls, MHD_ValueKind, const char* key, const char* value) {
    static_cast<std::multimap<std::string, std::string>*>(cls)->emplace(key ? key : "", value ? value : "");
    return MHD_YES;
}

// A piece of a multipart/form-data body: a part starts at offset 0.
MHD_Result TakeFormData(void* cls, MHD_ValueKind, const char* key, const char* fileName, const char* contentType,
                        const char*, const char* data, std::uint64_t offset, std::size_t size) {
    auto& x = *static_cast<Exchange*>(cls);
    if (offset == 0 || !x.Part) {
        auto at = x.Request.Files.emplace(key ? key : "", FormFile{fileName ? fileName : "", contentType ? contentType : "", {}});
        x.Part = &at->second;
    }
    x.Part->Content.append(data, size);
    return MHD_YES;
}

// A socket bound and listening on the address, without SO_REUSEPORT: a
// second server on a port in use fails here rather than sharing it.
struct Listener {
    int Socket = -1;
    bool Ipv6 = false;
};

Result<Listener> Listen(const std::string& address, int port) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    if (const int failed = getaddrinfo(address.c_str(), service.c_str(), &hints, &found); failed != 0)
        return StartFailure("cannot listen on " + address + ": " + gai_strerror(failed));
    Listener listener;
    listener.Socket = socket(found->ai_family, found->ai_socktype | SOCK_CLOEXEC, found->ai_protocol);
    listener.Ipv6 = found->ai_family == AF_INET6;
    int failure = listener.Socket < 0 ? errno : 0;
    if (listener.Socket >= 0) {
        // Only to rebind at once after a restart (connections in TIME_WAIT);
        // on Linux it never lets two listeners share a port.
        const int on = 1;
        setsockopt(listener.Socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        if (bind(listener.Socket, found->ai_addr, found->ai_addrlen) != 0 || listen(listener.Socket, SOMAXCONN) != 0)
            failure = errno;
    }
    freeaddrinfo(found);
    if (failure != 0) {
        if (listener.Socket >= 0) close(listener.Socket);
        return StartFailure("cannot listen on " + address + " port " + std::to_string(port) + ": " +
                                std::strerror(failure),
                            failure);
    }
    return listener;
}

// The library's own complaints, mostly of clients that went away.
LogThrottle LibraryLog;

void LogLibrary(void*, const char* format, va_list args) {
    char text[512];
    std::vsnprintf(text, sizeof text, format, args);
    std::string line = std::string("libmicrohttpd: ") + text;
    while (!line.empty() && line.back() == '\n') line.pop_back();
    LibraryLog.Say(line);
}

}  // namespace

Outcome StartFailure(std::string text, int errorNumber) {
    Outcome outcome = Failure(Fault::StartFailed, std::move(text));
    if (errorNumber != 0) outcome.Error = std::error_code(errorNumber, std::generic_category());
    return outcome;
}

struct HttpServer::Impl {
    Impl(HttpSettings s, const Router& routes, ErrorAnswer errors, WorkPool& pool)
        : Settings(std::move(s)), Routes(routes), Errors(std::move(errors)), Pool(pool) {}

    HttpSettings Settings;
    const Router& Routes;
    ErrorAnswer Errors;
    WorkPool& Pool;
    MHD_Daemon* Daemon = nullptr;
    int BoundPort = 0;

    // Every open connection, for the sweep that enforces the deadlines.
    std::mutex ConnectionsMutex;
    std::unordered_set<Connection*> Connections;
    std::unordered_map<std::string, int> PerAddress;
    LogThrottle RefusalLog, CutLog;
    std::condition_variable SweepWake;
    bool Stopping = false;
    // Set by Stop: every new connection is closed at once. (libmicrohttpd's
    // own way, MHD_quiesce_daemon, races its epoll threads over the listening
    // socket and can abort the process.)
    bool Closing = false;
    std::thread Sweeper;

    // Requests taken whole and not yet answered, and those of them still
    // at work in the pool: Stop waits for them.
    std::mutex InHandMutex;
    std::condition_variable InHandDone;
    int InHand = 0;
    int Working = 0;

    void SetPhase(Connection* c, Phase phase) {
        if (!c) return;
        const std::uint64_t received = phase == Phase::Headers ? BytesReceived(c->Socket).value_or(0) : 0;
        const std::lock_guard lock(ConnectionsMutex);
        if (c->Now == Phase::Cut) return;
        c->Now = phase;
        if (phase == Phase::Headers) {
            c->Begun = false;
            c->ReceivedBefore = received;
        } else if (!c->Begun) {
            // The headers came whole between two sweeps.
            c->Begun = true;
            c->RequestStart = Clock::now();
        }
    }

    void Sweep() {
        const double shortest = std::min(Settings.HeaderSeconds, Settings.RequestSeconds);
        const auto period = std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double>(std::clamp(shortest / 10, 0.02, 0.5)));
        const auto headerLimit = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(Settings.HeaderSeconds));
        const auto requestLimit = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(Settings.RequestSeconds));
        std::unique_lock lock(ConnectionsMutex);
        while (!Stopping) {
            SweepWake.wait_for(lock, period);
            const auto now = Clock::now();
            for (Connection* c : Connections) {
                if (c->Now == Phase::Headers && !c->Begun) {
                    const auto received = BytesReceived(c->Socket);
                    if (received && *received <= c->ReceivedBefore) continue;
                    c->Begun = true;
                    c->RequestStart = now;
                }
                const auto age = now - c->RequestStart;
                const bool late = (c->Now == Phase::Headers && age > headerLimit) ||
                                  (c->Now == Phase::Body && age > requestLimit);
                if (!late) continue;
                // The socket stays open until the library closes it (after
                // telling us, under this lock), so the number is still its.
                shutdown(c->Socket, SHUT_RDWR);
                CutLog.Say("cut a connection from " + c->Address + ": its request's " +
                           (c->Now == Phase::Headers ? "headers" : "body") + " took too long");
                c->Now = Phase::Cut;
            }
        }
    }

    void Counted(Exchange& x) {
        x.InHand = true;
        const std::lock_guard lock(InHandMutex);
        ++InHand;
        ++Working;
    }

    void Worked() {
        {
            const std::lock_guard lock(InHandMutex);
            --Working;
        }
        InHandDone.notify_all();
    }

    void Uncounted(Exchange& x) {
        if (!x.InHand) return;
        x.InHand = false;
        {
            const std::lock_guard lock(InHandMutex);
            --InHand;
        }
        InHandDone.notify_all();
    }

    static void Log(const Exchange& x) {
        std::fprintf(stderr, "%s %s %s %d %zu\n", x.Request.RemoteAddress.c_str(), x.Request.Method.c_str(),
                     x.Request.Path.c_str(), x.Response.Status, x.Response.Status == 304 ? 0 : x.Response.Body.size());
    }

    MHD_Result Send(MHD_Connection* connection, Exchange& x) {
        Log(x);
        HttpResponse& res = x.Response;
        // Sent from the exchange's own body: the exchange lives until the
        // library says the request is done.
        MHD_Response* answer = MHD_create_response_from_buffer(res.Body.size(), res.Body.data(), MHD_RESPMEM_PERSISTENT);
        if (!answer) return MHD_NO;
        for (const auto& [name, value] : res.Headers) MHD_add_response_header(answer, name.c_str(), value.c_str());
        const MHD_Result queued = MHD_queue_response(connection, static_cast<unsigned>(res.Status), answer);
        MHD_destroy_response(answer);
        return queued;
    }

    void Fail(Exchange& x, int status) {
        x.Response = HttpResponse{};
        x.Response.Status = status;
        Errors(x.Request, x.Response);
    }

    // Runs the route, on whichever thread it is meant for.
    void Answer(const Route& route, Exchange& x) {
        try {
            route.Handler(x.Request, x.Response);
            AddValidators(x.Request, x.Response);
        } catch (const std::exception& failure) {
            std::fprintf(stderr, "unexpected failure on %s %s: %s\n", x.Request.Method.c_str(), x.Request.Path.c_str(),
                         failure.what());
            Fail(x, 500);
        } catch (...) {
            std::fprintf(stderr, "unexpected failure on %s %s\n", x.Request.Method.c_str(), x.Request.Path.c_str());
            Fail(x, 500);
        }
        x.Answered = true;
    }

    // The first call for a request: its headers are in.
    MHD_Result Begin(MHD_Connection* connection, const char* url, const char* method, void** context) {
        auto* x = new Exchange;
        *context = x;
        const MHD_ConnectionInfo* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_SOCKET_CONTEXT);
        x->Conn = info ? static_cast<Connection*>(info->socket_context) : nullptr;
        SetPhase(x->Conn, Phase::Body);
        HttpRequest& req = x->Request;
        req.Method = method;
        req.Path = url;
        const MHD_ConnectionInfo* peer = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
        req.RemoteAddress = peer ? AddressText(peer->client_addr) : "";
        MHD_get_connection_values(connection, MHD_HEADER_KIND, TakeValue, &req.Headers);
        MHD_get_connection_values(connection, MHD_GET_ARGUMENT_KIND, TakeQuery, &req.Query);
        // A client that waits for "100 Continue" learns before sending it
        // that its body is too large. Any other is sending it already: it is
        // read (within the request's deadline) and dropped, and the answer
        // comes after it, since a client that is still writing when the
        // connection closes would not see the answer.
        const std::string length = req.Header("Content-Length");
        if (!length.empty() && SameHeaderName(req.Header("Expect"), "100-continue")) {
            errno = 0;
            char* end = nullptr;
            const unsigned long long announced = std::strtoull(length.c_str(), &end, 10);
            if (errno != 0 || *end != '\0' || announced > Settings.MaxBodyBytes) {
                SetPhase(x->Conn, Phase::Handling);
                Fail(*x, 413);
                return Send(connection, *x);
            }
        }
        if (req.IsMultipartForm())
            x->Form = MHD_create_post_processor(connection, std::size_t{64} * 1024, TakeFormData, x);
        return MHD_YES;
    }

    MHD_Result Access(MHD_Connection* connection, const char* url, const char* method, const char* data,
                      std::size_t* size, void** context) {
        if (!*context) return Begin(connection, url, method, context);
        Exchange& x = *static_cast<Exchange*>(*context);
        if (*size != 0) {
            x.BodyBytes += *size;
            if (x.BodyBytes > Settings.MaxBodyBytes) {
                x.TooLarge = true;
            } else if (x.Form && MHD_post_process(x.Form, data, *size) != MHD_YES) {
                // An unreadable form: its parts are dropped, and the route
                // finds the files missing.
                MHD_destroy_post_processor(x.Form);
                x.Form = nullptr;
                x.Request.Files.clear();
            }
            *size = 0;
            return MHD_YES;
        }
        if (x.Answered) return Send(connection, x);
        SetPhase(x.Conn, Phase::Handling);
        if (x.TooLarge) {
            Fail(x, 413);
            return Send(connection, x);
        }
        const Route* route = Routes.Find(x.Request.Method, x.Request.Path, x.Request.PathNumbers);
        if (!route) {
            Fail(x, 404);
            return Send(connection, x);
        }
        if (route->Inline) {
            Answer(*route, x);
            return Send(connection, x);
        }
        Counted(x);
        MHD_suspend_connection(connection);
        const auto lane = route->Method == "POST" ? WorkPool::Lane::Slow : WorkPool::Lane::Quick;
        Pool.Run(lane, [this, connection, route, &x] {
            Answer(*route, x);
            MHD_resume_connection(connection);
            Worked();
        });
        return MHD_YES;
    }

    void Completed(MHD_Connection* connection, void** context) {
        auto* x = static_cast<Exchange*>(*context);
        *context = nullptr;
        if (x) Uncounted(*x);
        delete x;
        const MHD_ConnectionInfo* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_SOCKET_CONTEXT);
        // The next request on a kept connection starts its own clock.
        if (info) SetPhase(static_cast<Connection*>(info->socket_context), Phase::Headers);
    }

    // A connection past a cap is closed as soon as it is accepted. (The
    // library's own total cap, kept above this one, would instead stop
    // accepting and leave new connections queued in the kernel.)
    bool Admit(const sockaddr* peer) {
        const std::string address = AddressText(peer);
        const std::lock_guard lock(ConnectionsMutex);
        if (Closing) return false;
        const auto from = PerAddress.find(address);
        const int fromAddress = from == PerAddress.end() ? 0 : from->second;
        const bool tooMany = Connections.size() >= static_cast<std::size_t>(Settings.MaxConnections);
        const bool tooManyFrom = fromAddress >= Settings.ConnectionsPerAddress;
        if (!tooMany && !tooManyFrom) return true;
        RefusalLog.Say("refused a connection from " + address + ": " +
                       (tooMany ? std::to_string(Connections.size()) + " connections open in all"
                                : std::to_string(fromAddress) + " open from that address"));
        return false;
    }

    void Notify(MHD_Connection* connection, void** socketContext, MHD_ConnectionNotificationCode code) {
        if (code == MHD_CONNECTION_NOTIFY_STARTED) {
            auto* c = new Connection;
            const MHD_ConnectionInfo* fd = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD);
            const MHD_ConnectionInfo* peer = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
            c->Socket = fd ? fd->connect_fd : -1;
            c->Address = peer ? AddressText(peer->client_addr) : "";
            *socketContext = c;
            const std::lock_guard lock(ConnectionsMutex);
            Connections.insert(c);
            ++PerAddress[c->Address];
            return;
        }
        auto* c = static_cast<Connection*>(*socketContext);
        *socketContext = nullptr;
        if (!c) return;
        {
            const std::lock_guard lock(ConnectionsMutex);
            Connections.erase(c);
            const auto from = PerAddress.find(c->Address);
            if (from != PerAddress.end() && --from->second <= 0) PerAddress.erase(from);
        }
        delete c;
    }
};

namespace {

MHD_Result OnAccept(void* cls, const sockaddr* peer, socklen_t) {
    return static_cast<HttpServer::Impl*>(cls)->Admit(peer) ? MHD_YES : MHD_NO;
}

MHD_Result OnRequest(void* cls, MHD_Connection* connection, const char* url, const char* method, const char*,
                     const char* data, std::size_t* size, void** context) {
    return static_cast<HttpServer::Impl*>(cls)->Access(connection, url, method, data, size, context);
}

void OnCompleted(void* cls, MHD_Connection* connection, void** context, MHD_RequestTerminationCode) {
    static_cast<HttpServer::Impl*>(cls)->Completed(connection, context);
}

void OnConnection(void* cls, MHD_Connection* connection, void** socketContext, MHD_ConnectionNotificationCode code) {
    static_cast<HttpServer::Impl*>(cls)->Notify(connection, socketContext, code);
}

}  // namespace

HttpServer::HttpServer(HttpSettings settings, const Router& routes, ErrorAnswer errors, WorkPool& pool)
    : impl_(std::make_unique<Impl>(std::move(settings), routes, std::move(errors), pool)) {}

HttpServer::~HttpServer() { Stop(); }

Outcome HttpServer::Start() {
    Impl& s = *impl_;
    const Result<Listener> listening = Listen(s.Settings.ListenAddress, s.Settings.Port);
    if (!listening) return listening.Problem();
    const int listener = listening->Socket;
    sockaddr_storage bound{};
    socklen_t length = sizeof bound;
    if (getsockname(listener, reinterpret_cast<sockaddr*>(&bound), &length) != 0) {
        const int failure = errno;
        close(listener);
        return StartFailure("cannot tell the port bound on " + s.Settings.ListenAddress + ": " + std::strerror(failure),
                            failure);
    }
    s.BoundPort = ntohs(bound.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port
                                                    : reinterpret_cast<sockaddr_in*>(&bound)->sin_port);

    unsigned flags = MHD_USE_EPOLL_INTERNAL_THREAD | MHD_ALLOW_SUSPEND_RESUME | MHD_USE_ERROR_LOG;
    if (listening->Ipv6) flags |= MHD_USE_IPv6;
    s.Daemon = MHD_start_daemon(
        flags, 0, OnAccept, &s, OnRequest, &s,
        MHD_OPTION_EXTERNAL_LOGGER, LogLibrary, nullptr,
        MHD_OPTION_LISTEN_SOCKET, listener,
        MHD_OPTION_THREAD_POOL_SIZE, static_cast<unsigned>(std::max(1, s.Settings.SocketThreads)),
        MHD_OPTION_CONNECTION_LIMIT, static_cast<unsigned>(2 * s.Settings.MaxConnections),
        MHD_OPTION_CONNECTION_TIMEOUT, static_cast<unsigned>(s.Settings.IdleSeconds),
        MHD_OPTION_NOTIFY_COMPLETED, OnCompleted, &s,
        MHD_OPTION_NOTIFY_CONNECTION, OnConnection, &s,
        MHD_OPTION_SIGPIPE_HANDLED_BY_APP, 1,
        MHD_OPTION_END);
    if (!s.Daemon) {
        close(listener);
        return StartFailure("cannot start the HTTP server on " + s.Settings.ListenAddress + " port " +
                            std::to_string(s.BoundPort));
    }
    s.Stopping = false;
    s.Sweeper = std::thread([&s] { s.Sweep(); });
    return {};
}

int HttpServer::Port() const { return impl_->BoundPort; }

void HttpServer::Stop() {
    Impl& s = *impl_;
    if (!s.Daemon) return;
    {
        const std::lock_guard lock(s.ConnectionsMutex);
        s.Closing = true;
    }
    {
        // The requests in hand are answered (their work always finishes: a
        // replay has its own CPU limit); a client that does not take its
        // answer is not waited for long.
        std::unique_lock lock(s.InHandMutex);
        s.InHandDone.wait(lock, [&s] { return s.Working == 0; });
        s.InHandDone.wait_for(lock, std::chrono::seconds(30), [&s] { return s.InHand == 0; });
    }
    MHD_stop_daemon(s.Daemon);
    s.Daemon = nullptr;
    {
        const std::lock_guard lock(s.ConnectionsMutex);
        s.Stopping = true;
    }
    s.SweepWake.notify_all();
    if (s.Sweeper.joinable()) s.Sweeper.join();
}

}  // namespace tg::hall
