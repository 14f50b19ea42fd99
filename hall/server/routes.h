// The hall's routes, added to the HTTP server by HallServer.
#pragma once

#include <httplib.h>

#include "hall/server/hall_server.h"
#include "hall/server/rate_limit.h"
#include "hall/server/store_pool.h"

namespace tg::hall {

struct ServerContext {
    const HallSettings& Settings;
    StorePool& Stores;
    RateLimit& Submissions;
};

// POST /api/submissions.
void AddSubmissionRoute(httplib::Server& server, ServerContext& context);
// /, /game/ID, its two files, /api/top, /healthz, /style.css.
void AddPageRoutes(httplib::Server& server, ServerContext& context);

// The address a request came from: the peer's, or the client a trusted
// load balancer forwarded.
std::string ClientAddress(const HallSettings& settings, const httplib::Request& req);

// The text of the log line for a failure of the database (never its password).
void LogStoreFailure(const httplib::Request& req, const std::exception& failure);

}  // namespace tg::hall
