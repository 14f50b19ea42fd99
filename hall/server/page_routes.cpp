// The hall's pages and its read-only API. Every page is made from the
// database on each request (a game's from the chronicle kept with it, not
// by a replay): a process holds nothing a second one lacks.
#include <cstdio>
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
std::optional<std::int64_t> NumberParam(const HttpRequest& req, const char* name, std::int64_t fallback,
                                        std::int64_t max) {
    if (!req.HasParam(name)) return fallback;
    const std::optional<std::int64_t> value = ParseWholeNumber(req.Param(name));
    if (!value || *value < 1 || *value > max) return std::nullopt;
    return value;
}

// The id the route matched (a whole number from 1, written the one way).
std::optional<std::int64_t> GameId(const HttpRequest& req) {
    if (req.PathNumbers.empty()) return std::nullopt;
    return req.PathNumbers[0];
}

// The entry of the route's id with its files, or nothing (the 404 page sent).
std::optional<std::pair<RankedEntry, StoredFiles>> GameOf(EntryStore& store, const HttpRequest& req,
                                                           HttpResponse& res) {
    const auto id = GameId(req);
    auto entry = id ? store.Find(*id) : std::nullopt;
    auto files = entry ? store.Files(*id) : std::nullopt;
    if (!entry || !files) {
        SendErrorPage(res, 404, reasons::NoSuchGame);
        return std::nullopt;
    }
    return std::pair{std::move(*entry), std::move(*files)};
}

void ServeTable(ServerContext& context, const HttpRequest& req, HttpResponse& res) {
    const auto order = OrderOfParameter(req.HasParam("order") ? req.Param("order") : "score");
    const auto page = NumberParam(req, "page", 1, std::int64_t{1} << 40);
    if (!order || !page) {
        SendErrorPage(res, 400, reasons::NoSuchTablePage);
        return;
    }
    WithStore(context, req, res, [&](EntryStore& store) {
        TableView view;
        view.Order = *order;
        view.Page = *page;
        view.PageSize = context.Settings.PageSize;
        view.Total = store.Count();
        view.Rows = store.Page(view.Order, (view.Page - 1) * view.PageSize, view.PageSize);
        res.SetHeader("Cache-Control", "no-cache");
        SendHtml(res, 200, TablePageHtml(view));
    });
}

// The chronicle kept with the entry. An entry without one (stored by an
// older server after the upkeep ran) is replayed once, and what it draws
// is kept, so that its next view replays nothing either.
GameChronicle ChronicleOf(EntryStore& store, std::int64_t id) {
    if (const auto stored = store.Chronicle(id)) {
        if (auto chronicle = DecodeChronicle(*stored)) return std::move(*chronicle);
    }
    ChronicleHistory history;
    if (const auto files = store.Files(id)) journal::ReplayIntoHistory(files->Journal, history);
    GameChronicle chronicle(history);
    try {
        store.StoreUpkeep({UpkeptEntry{id, std::nullopt, EncodeChronicle(chronicle)}});
    } catch (const StoreError& failure) {
        // A database that takes no writes (read-only, full) still shows the
        // page; the log says why the next view replays it again.
        std::fprintf(stderr, "could not keep the chronicle of game %lld: %s\n", static_cast<long long>(id),
                     failure.what());
    }
    return chronicle;
}

void ServeGame(ServerContext& context, const HttpRequest& req, HttpResponse& res) {
    WithStore(context, req, res, [&](EntryStore& store) {
        const auto id = GameId(req);
        const auto entry = id ? store.Find(*id) : std::nullopt;
        if (!entry) return SendErrorPage(res, 404, reasons::NoSuchGame);
        const std::string base = "/game/" + std::to_string(entry->Entry.Id);
        SendHtml(res, 200, GamePageHtml(*entry, ChronicleOf(store, *id), base + "/record", base + "/journal"));
    });
}

void ServeFile(ServerContext& context, const HttpRequest& req, HttpResponse& res, bool record) {
    WithStore(context, req, res, [&](EntryStore& store) {
        auto game = GameOf(store, req, res);
        if (!game) return;
        const HallEntry& e = game->first.Entry;
        StoredFiles& files = game->second;
        res.SetHeader("Cache-Control", "public, max-age=86400, immutable");
        if (record) {
            SendDownload(res, std::move(files.RecordFile), "text/plain; charset=windows-1251",
                         RecordFileName(e.CityName, e.Score));
        } else {
            SendDownload(res, std::move(files.Journal), "application/gzip",
                         RecordJournalFileName(e.CityName, e.Score));
        }
    });
}

void ServeTop(ServerContext& context, const HttpRequest& req, HttpResponse& res) {
    const auto limit = NumberParam(req, "limit", 10, MaxTopLimit);
    if (!limit) return SendReason(res, 400, reasons::TopLimit);
    WithStore(context, req, res, [&](EntryStore& store) {
        SendJsonText(res, 200, TopJson(store.Page(EntryOrder::ByScore, 0, *limit)));
    });
}

// Whether the hall can take a game: its database answers and can be written.
void ServeHealth(ServerContext& context, const HttpRequest& req, HttpResponse& res) {
    WithStore(context, req, res, [&](EntryStore& store) {
        // A write, not a question: a full disk or a read-only database
        // answers questions and still cannot take a game.
        const bool healthy = store.Writable();
        res.Status = healthy ? 200 : 503;
        res.SetHeader("Cache-Control", "no-store");
        res.SetContent(healthy ? "ok\n" : "database unavailable\n", "text/plain; charset=utf-8");
    });
}

// Only that the process runs and answers: for a supervisor that restarts it.
void ServeLive(const HttpRequest&, HttpResponse& res) {
    res.SetHeader("Cache-Control", "no-store");
    res.SetContent("ok\n", "text/plain; charset=utf-8");
}

}  // namespace

void AddPageRoutes(Router& router, ServerContext& context) {
    const auto route = [&context](void (*serve)(ServerContext&, const HttpRequest&, HttpResponse&)) {
        return [&context, serve](const HttpRequest& req, HttpResponse& res) { serve(context, req, res); };
    };
    router.Get("/", route(ServeTable));
    router.Get("/game/{n}", route(ServeGame));
    router.Get("/game/{n}/record", [&context](const HttpRequest& req, HttpResponse& res) { ServeFile(context, req, res, true); });
    router.Get("/game/{n}/journal", [&context](const HttpRequest& req, HttpResponse& res) { ServeFile(context, req, res, false); });
    router.Get("/api/top", route(ServeTop));
    router.Get("/healthz", route(ServeHealth));
    router.Get("/healthz/live", ServeLive, true);
    router.Get(
        "/style.css",
        [](const HttpRequest&, HttpResponse& res) {
            res.SetHeader("Cache-Control", "public, max-age=3600");
            res.SetHeader("X-Content-Type-Options", "nosniff");
            res.SetContent(std::string(StyleSheet()), "text/css; charset=utf-8");
        },
        true);
}

}  // namespace tg::hall
