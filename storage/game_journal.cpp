#include "storage/game_journal.h"

#include "sim/month_step.h"
#include "storage/atomic_file.h"
#include "storage/file_read.h"
#include "storage/journal_digest.h"
#include "storage/journal_lines.h"
#include "storage/journal_replay.h"
#include "storage/saved_game.h"
#include "storage/state_digest.h"

namespace tg {

using namespace journal;

std::int32_t GameJournal::Recorder::Random(std::int32_t n) {
    const std::int32_t r = generator_.Random(n);
    if (month_) month_->Draws.emplace_back(Draw{n, r});
    return r;
}

void GameJournal::Recorder::Reseed() {
    generator_.Reseed();
    // A reseed takes the clock's reading, a time of day in milliseconds.
    if (month_) month_->Draws.emplace_back(journal::Reseed{static_cast<std::uint32_t>(generator_.State())});
}

GameJournal::GameJournal(Generator& generator, std::string program)
    : recorder_(generator), program_(std::move(program)) {}

Outcome GameJournal::Start(const std::filesystem::path& path, std::string_view earlier,
                               const std::string& firstLine) {
    recorder_.month_ = nullptr;
    return writer_.Create(path, earlier, firstLine);
}

Outcome GameJournal::StartFresh(const std::filesystem::path& path, StartLine start) {
    start.Program = program_;
    line_.clear();
    AppendLine(line_, start);
    step_ = 0;
    continued_ = false;
    format_ = start.Format;
    return Start(path, {}, line_);
}

Outcome GameJournal::StartNewGame(const std::filesystem::path& path, const TSity& city) {
    StartLine start;
    start.State = city;
    start.Digest = StateDigest(city);
    return StartFresh(path, std::move(start));
}

namespace {

struct EarlierChain {
    std::string Bytes;
    std::int64_t Step = 0;  // the last month step it holds
    int Format = FormatVersion;  // its start line's: the lines that follow keep it
};

// The step the journal's last line ends on, when it ends where a load of
// `city` begins (a save, or a month cut at its autosave) and replays
// exactly: a chain goes on only from a journal that is one.
std::optional<EarlierChain> ChainEnd(const Journal& journal, const TSity& city) {
    if (!journal.Outcome || !journal.Finished || journal.Lines.empty()) return std::nullopt;
    ReplayObserver quiet;
    if (!ReplayJournal(journal, quiet).Outcome) return std::nullopt;
    EarlierChain chain;
    chain.Format = std::get<StartLine>(journal.Lines.front()).Format;
    for (const Line& line : journal.Lines)
        if (const auto* month = std::get_if<MonthLine>(&line)) chain.Step = month->Step;
    const Line& last = journal.Lines.back();
    if (const auto* save = std::get_if<SaveLine>(&last); save && save->Digest == StateDigest(city)) return chain;
    if (const auto* month = std::get_if<MonthLine>(&last); month && month->Partial && month->AutoSave &&
                                                          month->AutoSave->Digest == MonthDigest(chain.Format, city))
        return chain;
    return std::nullopt;
}

// The journal beside the save at `savePath`, when it ends where a load of
// `city` begins.
std::optional<EarlierChain> ChainBeside(const std::filesystem::path& savePath, const TSity& city) {
    FileBytes earlier = ReadFileHead(JournalBeside(savePath), MaxFileBytes);
    if (!earlier.Outcome || earlier.Capped) return std::nullopt;
    auto chain = ChainEnd(ParseJournal(InflateJournal(earlier.Bytes)), city);
    if (chain) chain->Bytes = std::move(earlier.Bytes);
    return chain;
}

}  // namespace

Outcome GameJournal::StartLoadedGame(const std::filesystem::path& path, const std::filesystem::path& savePath,
                                         const TSity& city) {
    const std::string digest = StateDigest(city);
    const std::string file = savePath.filename().string();
    // A finished game's save (its last January's autosave) starts no chain:
    // a month played on from it would be one past the end.
    if (const auto earlier = GameIsOver(city) ? std::nullopt : ChainBeside(savePath, city)) {
        // The earlier journal's bytes are taken over as they are: its members
        // are finished, and the new one follows them.
        line_.clear();
        AppendLine(line_, LoadLine{file, digest});
        step_ = earlier->Step;
        format_ = earlier->Format;
        continued_ = true;
        return Start(path, earlier->Bytes, line_);
    }
    StartLine start;
    start.From = StartLine::Kind::LoadedGame;
    start.File = file;
    start.State = city;
    start.Digest = digest;
    return StartFresh(path, std::move(start));
}

void GameJournal::OpenFinishedGame(const std::filesystem::path& savePath, const TSity& city) {
    recorder_.month_ = nullptr;
    step_ = 0;
    continued_ = false;
    const auto earlier = ChainBeside(savePath, city);
    writer_.Hold(earlier ? std::string_view(earlier->Bytes) : std::string_view());
}

void GameJournal::BeginMonth(const PolicyFields& fields, std::uint8_t autoSaveOn, const TSity& city) {
    month_ = MonthLine{};
    month_.Step = ++step_;
    for (int f = 1; f <= SpinFieldCount; ++f) month_.Values[static_cast<std::size_t>(f - 1)] = fields.Field(f).Value();
    month_.AutoSaveOn = autoSaveOn != 0 ? 1 : 0;
    month_.Minutes = city.Chronicle.PlayMinutes;
    month_.Saves = city.Chronicle.SaveCount;
    month_.Rng = recorder_.generator_.State();
    month_.Draws.reserve(32);
    recorder_.month_ = &month_;
}

Outcome GameJournal::EndMonth(const TSity& city) {
    recorder_.month_ = nullptr;
    if (!writer_.IsOpen()) return Outcome{};
    month_.Digest = MonthDigest(format_, city);
    line_.clear();
    AppendLine(line_, month_);
    return writer_.Append(line_);
}

void GameJournal::MarkAutoSave(const TSity& saved, bool written) {
    month_.AutoSave = AutoSaveMark{
        month_.Draws.size(), written ? MonthDigest(format_, StateAsSaved(saved)) : std::string(), written};
}

std::optional<std::string> GameJournal::CopyForAutoSave() const {
    if (!writer_.IsOpen()) return std::nullopt;
    MonthLine partial = month_;
    partial.Partial = true;
    std::string line;
    AppendLine(line, partial);
    return writer_.FinishedCopy(line);
}

void GameJournal::FinishBegins() { month_.Finish = std::pair{month_.Draws.size(), month_.Draws.size()}; }

void GameJournal::FinishEnds() {
    if (month_.Finish) month_.Finish->second = month_.Draws.size();
}

namespace {

SaveLine SaveLineOf(const TSity& saved, const std::filesystem::path& savePath) {
    return SaveLine{savePath.filename().string(), saved.Chronicle.PlayMinutes, saved.Chronicle.SaveCount,
                    StateDigest(StateAsSaved(saved))};
}

}  // namespace

std::optional<std::string> GameJournal::CopyForSave(const TSity& saved, const std::filesystem::path& savePath) const {
    // A game saved after its end: its journal, end line and all.
    if (writer_.IsFinished()) return writer_.Bytes();
    if (!writer_.IsOpen()) return std::nullopt;
    std::string line;
    AppendLine(line, SaveLineOf(saved, savePath));
    return writer_.FinishedCopy(line);
}

Outcome GameJournal::Saved(const TSity& saved, const std::filesystem::path& savePath) {
    if (!writer_.IsOpen()) return Outcome{};
    line_.clear();
    AppendLine(line_, SaveLineOf(saved, savePath));
    if (Outcome appended = writer_.Append(line_); !appended) return appended;
    return writer_.SyncToDisk();
}

Outcome GameJournal::KeepCopy(const std::filesystem::path& path) const {
    return WriteFileAtomically(path, writer_.Bytes());
}

Outcome GameJournal::Ended(GameEnd how, std::optional<std::int32_t> score) {
    line_.clear();
    AppendLine(line_, EndLine{how, score});
    if (!writer_.IsOpen()) return Outcome{};
    return writer_.Finish(line_);
}

Outcome GameJournal::SyncToDisk() {
    if (writer_.Path().empty() || (!writer_.IsOpen() && !writer_.IsFinished())) return Outcome{};
    return writer_.SyncToDisk();
}

Outcome GameJournal::Close() {
    recorder_.month_ = nullptr;
    if (writer_.IsOpen()) return writer_.Finish({});
    return SyncToDisk();
}

}  // namespace tg
