// The hall's pages and its read-only API. Every page is made from the
// database on each request: a process holds nothing a second one lacks.
#include <optional>
#include <utility>

#include "hall/pages/pages.h"
#include "hall/server/answers.h"
#include "hall/server/routes.h"
#include "sim/whole_number.h"
#include "storage/journal_history.h"
#include "storage/record_file.h"

namespace tg::hall {
namespace {

constexpr std::int64_t MaxTopLimit = 100;

// A whole number parameter in [1, max], its default when absent; nothing
// when it is there but not such a number.
std::optional<std::int64_t> NumberParam(const httplib::Request& req, const char* name, std::int64_t fallback,
                                        std::int64_t max) {
    if (!req.has_param(name)) return fallback;
    const std::optional<std::int64_t> value = ParseWholeNumber(req.get_param_value(name));
    if (!value || *value < 1 || *value > max) return std::nullopt;
    return value;
}

// The id the route matched (digits only), when it can be one.
std::optional<std::int64_t> GameId(const httplib::Request& req) {
    const std::optional<std::int64_t> id = ParseWholeNumber(std::string(req.matches[1]));
    if (!id || *id < 1) return std::nullopt;
    return id;
}

// The entry of the route's id with its files, or nothing (the 404 page sent).
std::optional<std::pair<RankedEntry, StoredFiles>> GameOf(EntryStore& store, const httplib::Request& req,
                                                           httplib::Response& res) {
    const auto id = GameId(req);
    auto entry = id ? store.Find(*id) : std::nullopt;
    auto files = entry ? store.Files(*id) : std::nullopt;
    if (!entry || !files) {
        SendErrorPage(res, 404, "Такой партии в Зале славы нет.");
        return std::nullopt;
    }
    return std::pair{std::move(*entry), std::move(*files)};
}

void ServeTable(ServerContext& context, const httplib::Request& req, httplib::Response& res) {
    const std::string order = req.has_param("order") ? req.get_param_value("order") : "score";
    const auto page = NumberParam(req, "page", 1, std::int64_t{1} << 40);
    if ((order != "score" && order != "date") || !page) {
        SendErrorPage(res, 400, "Такой страницы таблицы нет: порядок бывает «score» или «date», номер страницы — целое число от 1.");
        return;
    }
    WithStore(context, req, res, [&](EntryStore& store) {
        TableView view;
        view.Order = order == "date" ? EntryOrder::ByDate : EntryOrder::ByScore;
        view.Page = *page;
        view.PageSize = context.Settings.PageSize;
        view.Total = store.Count();
        view.Rows = store.Page(view.Order, (view.Page - 1) * view.PageSize, view.PageSize);
        res.set_header("Cache-Control", "no-cache");
        SendHtml(res, 200, TablePageHtml(view));
    });
}

void ServeGame(ServerContext& context, const httplib::Request& req, httplib::Response& res) {
    WithStore(context, req, res, [&](EntryStore& store) {
        const auto game = GameOf(store, req, res);
        if (!game) return;
        // The journal replayed when it was accepted; it is drawn from again.
        ChronicleHistory history;
        journal::ReplayIntoHistory(game->second.Journal, history);
        const std::string base = "/game/" + std::to_string(game->first.Entry.Id);
        SendHtml(res, 200, GamePageHtml(game->first, history, base + "/record", base + "/journal"));
    });
}

void ServeFile(ServerContext& context, const httplib::Request& req, httplib::Response& res, bool record) {
    WithStore(context, req, res, [&](EntryStore& store) {
        auto game = GameOf(store, req, res);
        if (!game) return;
        const HallEntry& e = game->first.Entry;
        StoredFiles& files = game->second;
        res.set_header("Cache-Control", "public, max-age=86400, immutable");
        if (record) {
            SendDownload(res, std::move(files.RecordFile), "text/plain; charset=windows-1251",
                         RecordFileName(e.CityName, e.Score));
        } else {
            SendDownload(res, std::move(files.Journal), "application/gzip",
                         RecordJournalFileName(e.CityName, e.Score));
        }
    });
}

void ServeTop(ServerContext& context, const httplib::Request& req, httplib::Response& res) {
    const auto limit = NumberParam(req, "limit", 10, MaxTopLimit);
    if (!limit) return SendReason(res, 400, "Параметр limit — целое число от 1 до 100.");
    WithStore(context, req, res, [&](EntryStore& store) {
        SendJsonText(res, 200, TopJson(store.Page(EntryOrder::ByScore, 0, *limit)));
    });
}

void ServeHealth(ServerContext& context, const httplib::Request& req, httplib::Response& res) {
    WithStore(context, req, res, [&](EntryStore& store) {
        const bool healthy = store.Healthy();
        res.status = healthy ? 200 : 503;
        res.set_content(healthy ? "ok\n" : "database unavailable\n", "text/plain; charset=utf-8");
    });
}

}  // namespace

void AddPageRoutes(httplib::Server& server, ServerContext& context) {
    server.Get("/", [&context](const httplib::Request& req, httplib::Response& res) { ServeTable(context, req, res); });
    server.Get(R"(/game/([0-9]{1,18}))",
               [&context](const httplib::Request& req, httplib::Response& res) { ServeGame(context, req, res); });
    server.Get(R"(/game/([0-9]{1,18})/record)",
               [&context](const httplib::Request& req, httplib::Response& res) { ServeFile(context, req, res, true); });
    server.Get(R"(/game/([0-9]{1,18})/journal)", [&context](const httplib::Request& req, httplib::Response& res) {
        ServeFile(context, req, res, false);
    });
    server.Get("/api/top", [&context](const httplib::Request& req, httplib::Response& res) { ServeTop(context, req, res); });
    server.Get("/healthz",
               [&context](const httplib::Request& req, httplib::Response& res) { ServeHealth(context, req, res); });
    server.Get("/style.css", [](const httplib::Request&, httplib::Response& res) {
        res.set_header("Cache-Control", "public, max-age=3600");
        res.set_header("X-Content-Type-Options", "nosniff");
        res.set_content(std::string(StyleSheet()), "text/css; charset=utf-8");
    });
}

}  // namespace tg::hall
