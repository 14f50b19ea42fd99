// POST /api/submissions: prove the game, then store it in one transaction.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>

#include "hall/check/hall_texts.h"
#include "hall/check/submission_check.h"
#include "hall/pages/game_chronicle.h"
#include "hall/server/answers.h"
#include "hall/server/routes.h"
#include "protocol/hall_protocol.h"

namespace tg::hall {
namespace {

namespace protocol = tg::hall_protocol;

std::string GameAddress(std::int64_t id) { return "/game/" + std::to_string(id); }

// Whether the database answers, asked before a replay: a hall that could
// not store the game anyway says so at once instead of spending the replay.
bool StoreAnswers(ServerContext& context, const HttpRequest& req, HttpResponse& res) {
    bool answers = false;
    WithStore(context, req, res, [&](EntryStore& store) { answers = store.Healthy(); }, reasons::CannotStore);
    if (!answers && res.Status != 503) SendReason(res, 503, reasons::CannotStore);
    return answers;
}

// The two files of the form, seen where the request holds them (a journal
// is megabytes: never copied), or false with the answer sent.
bool TakeFiles(const HttpRequest& req, HttpResponse& res, std::string_view& record, std::string_view& journal) {
    const std::string recordField(protocol::RecordField), journalField(protocol::JournalField);
    if (!req.IsMultipartForm() || !req.Files.count(recordField) || !req.Files.count(journalField)) {
        SendReason(res, 400, reasons::NotAForm);
        return false;
    }
    if (req.Files.count(recordField) != 1 || req.Files.count(journalField) != 1) {
        SendReason(res, 400, reasons::OneFileEach);
        return false;
    }
    record = req.Files.find(recordField)->second.Content;
    journal = req.Files.find(journalField)->second.Content;
    return true;
}

// The entry with its files and the chronicle its page draws (from the
// check's one replay), in one transaction; its luck is measured afterwards.
void Store(ServerContext& context, const HttpRequest& req, HttpResponse& res, HallEntry entry,
           std::string_view record, std::string_view journal, const std::string& chronicle) {
    entry.AcceptedAt = static_cast<std::int64_t>(std::time(nullptr));
    WithStore(
        context, req, res,
        [&](EntryStore& store) {
            const InsertResult stored = store.Insert(entry, record, journal, chronicle);
            const std::string address = GameAddress(stored.Id);
            if (stored.Outcome == InsertResult::Kind::Duplicate) {
                SendJson(res, 409, {{std::string(protocol::ReasonKey), std::string(reasons::AlreadyInTheHall)},
                                    {std::string(protocol::AddressKey), address}});
                return;
            }
            context.Luck.Wake();
            const auto placed = store.Find(stored.Id);
            res.SetHeader("Location", address);
            SendJson(res, 201, {{std::string(protocol::IdKey), stored.Id},
                                {std::string(protocol::PlaceKey), placed ? placed->Place : 0},
                                {std::string(protocol::AddressKey), address}});
        },
        reasons::CannotStore);
}

}  // namespace

std::string ClientAddress(const HallSettings& settings, const HttpRequest& req) {
    const auto& trusted = settings.TrustedProxies;
    if (std::find(trusted.begin(), trusted.end(), req.RemoteAddress) == trusted.end()) return req.RemoteAddress;
    const std::string forwarded = req.Header("X-Forwarded-For");
    // The balancer appends the address it saw; what comes before is the client's say.
    const auto comma = forwarded.rfind(',');
    const std::string last = comma == std::string::npos ? forwarded : forwarded.substr(comma + 1);
    const auto first = last.find_first_not_of(" \t");
    const auto end = last.find_last_not_of(" \t");
    if (first == std::string::npos) return req.RemoteAddress;
    return last.substr(first, end - first + 1);
}

void AddSubmissionRoute(Router& router, ServerContext& context) {
    router.Post(protocol::SubmissionsPath, [&context](const HttpRequest& req, HttpResponse& res) {
        int retryAfter = 0;
        if (!context.Submissions.Admit(ClientAddress(context.Settings, req), RateLimit::Clock::now(), retryAfter)) {
            res.SetHeader("Retry-After", std::to_string(retryAfter));
            SendReason(res, 429, reasons::TooManySubmissions);
            return;
        }
        std::string_view record, journal;
        if (!TakeFiles(req, res, record, journal) || !StoreAnswers(context, req, res)) return;
        SubmissionVerdict verdict = CheckSubmission(record, journal, context.Settings.Limits);
        if (!verdict.Outcome) {
            SendReason(res, 422, verdict.Outcome.Text);
            return;
        }
        Store(context, req, res, std::move(verdict.Entry), record, journal, EncodeChronicle(verdict.History));
    });
}

}  // namespace tg::hall
