#include "tests/hall/support/test_databases.h"

#include <libpq-fe.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <stdexcept>

#include "tests/support/temp_folder.h"

namespace tg::hall::test {
namespace {

// What the test program made, removed when it exits: the SQLite folders, and
// the PostgreSQL databases (dropped by name from a last connection).
class Leftovers {
public:
    static Leftovers& Get() {
        static Leftovers leftovers;
        return leftovers;
    }
    void AddFolder(std::unique_ptr<tg::test::TempFolder> folder) {
        std::lock_guard lock(mutex_);
        folders_.push_back(std::move(folder));
    }
    void AddDatabase(const std::string& serverUrl, const std::string& name) {
        std::lock_guard lock(mutex_);
        serverUrl_ = serverUrl;
        databases_.push_back(name);
    }
    ~Leftovers() {
        folders_.clear();
        if (databases_.empty()) return;
        // The server goes with the fixture anyway; dropping early keeps its
        // folder small when many suites run.
        PGconn* conn = PQconnectdb(serverUrl_.c_str());
        if (PQstatus(conn) == CONNECTION_OK) {
            for (const auto& name : databases_) {
                const std::string sql = "DROP DATABASE IF EXISTS " + name + " WITH (FORCE)";
                PQclear(PQexec(conn, sql.c_str()));
            }
        }
        PQfinish(conn);
    }

private:
    Leftovers() = default;
    std::mutex mutex_;
    std::vector<std::unique_ptr<tg::test::TempFolder>> folders_;
    std::string serverUrl_;
    std::vector<std::string> databases_;
};

// Unique in this process and, through the pid and the clock, among the
// test programs ctest runs at once.
std::string UniqueSuffix() {
    static std::atomic<unsigned> counter{0};
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    std::ostringstream out;
    out << getpid() << '_' << counter++ << '_' << std::hex << (static_cast<unsigned long long>(now) & 0xffffffu);
    return out.str();
}

std::string ServerUrl() {
    const char* file = std::getenv("TG_HALL_POSTGRES_URL_FILE");
    if (file == nullptr || *file == '\0') {
        throw std::runtime_error(
            "TG_HALL_POSTGRES_URL_FILE is not set: this test needs the PostgreSQL that ctest's fixture "
            "starts (tests/hall/postgres_server.sh); run it through ctest, or start a server and point the "
            "variable at its url file");
    }
    std::ifstream in(file);
    std::string url;
    if (!in || !std::getline(in, url) || url.empty()) {
        throw std::runtime_error(std::string("no PostgreSQL address in ") + file +
                                 " (did the fixture hall_postgres_start fail?)");
    }
    while (!url.empty() && (url.back() == '\r' || url.back() == ' ')) url.pop_back();
    return url;
}

// The same address with another database: the path after the host part.
std::string WithDatabase(const std::string& url, const std::string& database) {
    const auto scheme = url.find("://");
    const auto slash = url.find('/', scheme == std::string::npos ? 0 : scheme + 3);
    const auto query = url.find('?');
    std::string out = slash == std::string::npos ? url.substr(0, query) : url.substr(0, slash);
    out += '/' + database;
    if (query != std::string::npos) out += url.substr(query);
    return out;
}

}  // namespace

std::string FreshSqliteAddress() {
    auto folder = std::make_unique<tg::test::TempFolder>("tg-hall-test-");
    const std::string address = (*folder / "hall.sqlite").string();
    Leftovers::Get().AddFolder(std::move(folder));
    return address;
}

std::string FreshPostgresAddress() {
    const std::string server = ServerUrl();
    const std::string name = "tg_test_" + UniqueSuffix();
    PGconn* conn = PQconnectdb(server.c_str());
    if (PQstatus(conn) != CONNECTION_OK) {
        const std::string why = PQerrorMessage(conn);
        PQfinish(conn);
        throw std::runtime_error("cannot reach the test PostgreSQL at " + server + ": " + why);
    }
    // The name is made of letters, digits and '_' only: safe to write into the SQL.
    PGresult* result = PQexec(conn, ("CREATE DATABASE " + name).c_str());
    const bool made = PQresultStatus(result) == PGRES_COMMAND_OK;
    const std::string why = PQerrorMessage(conn);
    PQclear(result);
    PQfinish(conn);
    if (!made) throw std::runtime_error("cannot create the test database " + name + ": " + why);
    Leftovers::Get().AddDatabase(server, name);
    return WithDatabase(server, name);
}

std::vector<std::string> StoreKinds() {
    return {"sqlite", "postgresql"};
}

std::string FreshAddress(const std::string& kind) {
    if (kind == "sqlite") return FreshSqliteAddress();
    if (kind == "postgresql") return FreshPostgresAddress();
    throw std::invalid_argument("no store of the kind " + kind);
}

}  // namespace tg::hall::test
