// The hall of fame's HTTP server: the routes, the limits, and one store per
// worker thread. It keeps nothing between requests but what the database
// holds, so any number of processes can serve one PostgreSQL.
#pragma once

#include <memory>

#include "hall/server/hall_settings.h"
#include "storage/outcome.h"

namespace tg::hall {

class HallServer {
public:
    explicit HallServer(HallSettings settings);
    ~HallServer();
    HallServer(const HallServer&) = delete;
    HallServer& operator=(const HallServer&) = delete;

    // Opens the database (applying its migrations), binds and starts serving
    // on threads of its own; Fault::StartFailed when it cannot, the line for
    // the log (English) in Text.
    Outcome Start();
    int Port() const;
    // Stops accepting, finishes the requests in hand and returns.
    void Stop();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace tg::hall
