// The hall's routes, added to the router by HallServer.
#pragma once

#include <string_view>

#include "hall/check/hall_texts.h"
#include "hall/server/answers.h"
#include "hall/server/hall_settings.h"
#include "hall/server/http_exchange.h"
#include "hall/server/luck_queue.h"
#include "hall/server/rate_limit.h"
#include "hall/server/router.h"
#include "hall/server/store_pool.h"

namespace tg::hall {

// What the routes share; one per server.
struct ServerContext {
    const HallSettings& Settings;
    StorePool& Stores;
    RateLimit& Submissions;
    LuckQueue& Luck;
};

// POST /api/submissions.
void AddSubmissionRoute(Router& router, ServerContext& context);
// /, /game/ID, its two files, /api/top, /healthz, /healthz/live, /style.css.
void AddPageRoutes(Router& router, ServerContext& context);

// The address a request came from: the peer's, or the client a trusted
// load balancer forwarded.
std::string ClientAddress(const HallSettings& settings, const HttpRequest& req);

// The text of the log line for a failure of the database (never its password).
void LogStoreFailure(const HttpRequest& req, const std::exception& failure);

// Runs `work` with a store of the pool; a failing database becomes a 503 (a
// page, or a reason for the API) saying `unavailable`, and a line in the log.
template <typename Work>
void WithStore(ServerContext& context, const HttpRequest& req, HttpResponse& res, Work&& work,
               std::string_view unavailable = reasons::DatabaseUnavailable) {
    try {
        context.Stores.Use(work);
    } catch (const StoreError& failure) {
        LogStoreFailure(req, failure);
        SendFailure(req, res, 503, unavailable);
    }
}

}  // namespace tg::hall
