#include "bench/hall_load_games.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>
#include <unordered_set>

#include "hall/check/game_digest.h"
#include "storage/journal_file.h"
#include "simulator/finished_game.h"

namespace tg::bench {
namespace {

namespace fs = std::filesystem;

// The folder's list: "tried N" (every seed up to N was played), then one line
// "seed<TAB>score<TAB>identity<TAB>city" for each seed whose game finished
// and played differently from every lower seed's, by seed. Two seeds can
// draw alike all game long, and the hall takes such a play only once.
constexpr const char* ManifestName = "games.tsv";
constexpr const char* ManifestHeading = "tried-distinct ";

// The play's identity as the hall tells it; empty when the journal does not read.
std::string IdentityOf(const std::string& journalBytes) {
    const journal::Journal parsed = journal::ParseJournal(journal::InflateJournal(journalBytes));
    return parsed.Outcome ? hall::GameDigestOf(parsed) : std::string();
}

struct Manifest {
    std::uint32_t TriedUpTo = 0;
    std::vector<LoadGame> Games;
};

// Appended, not "s" + ...: GCC 12 warns falsely on a literal plus a string.
fs::path GamePathOf(const fs::path& folder, std::uint32_t seed, const char* extension) {
    std::string name = std::to_string(seed);
    name.insert(name.begin(), 's');
    name.append(extension);
    return folder / name;
}
fs::path RecordPathOf(const fs::path& folder, std::uint32_t seed) { return GamePathOf(folder, seed, ".txt"); }
fs::path JournalPathOf(const fs::path& folder, std::uint32_t seed) { return GamePathOf(folder, seed, ".tgj"); }

bool WriteWholeFile(const fs::path& path, const std::string& bytes) {
    const fs::path temporary = path.string() + ".part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out.flush()) return false;
    }
    std::error_code failure;
    fs::rename(temporary, path, failure);
    return !failure;
}

// A manifest that is missing or unreadable is an empty one: the games are
// made again.
Manifest ReadManifest(const fs::path& folder) {
    Manifest manifest;
    std::ifstream in(folder / ManifestName, std::ios::binary);
    std::string line;
    const std::string heading = ManifestHeading;
    if (!in || !std::getline(in, line) || line.rfind(heading, 0) != 0) return {};
    manifest.TriedUpTo = static_cast<std::uint32_t>(std::stoul(line.substr(heading.size())));
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        LoadGame game;
        std::string seed, score;
        if (!std::getline(fields, seed, '\t') || !std::getline(fields, score, '\t') ||
            !std::getline(fields, game.Identity, '\t') || !std::getline(fields, game.CityName))
            return {};
        game.Seed = static_cast<std::uint32_t>(std::stoul(seed));
        game.Score = static_cast<std::int32_t>(std::stol(score));
        game.RecordPath = RecordPathOf(folder, game.Seed);
        game.JournalPath = JournalPathOf(folder, game.Seed);
        if (!fs::exists(game.RecordPath) || !fs::exists(game.JournalPath)) return {};
        manifest.Games.push_back(std::move(game));
    }
    return manifest;
}

bool WriteManifest(const fs::path& folder, const Manifest& manifest) {
    std::string text = ManifestHeading + std::to_string(manifest.TriedUpTo) + "\n";
    for (const LoadGame& game : manifest.Games)
        text += std::to_string(game.Seed) + "\t" + std::to_string(game.Score) + "\t" + game.Identity + "\t" +
                game.CityName + "\n";
    return WriteWholeFile(folder / ManifestName, text);
}

// Of games that played alike, the lowest seed's; the others' files are removed.
void KeepDistinctPlays(Manifest& manifest) {
    std::sort(manifest.Games.begin(), manifest.Games.end(),
              [](const LoadGame& a, const LoadGame& b) { return a.Seed < b.Seed; });
    std::unordered_set<std::string> seen;
    std::vector<LoadGame> distinct;
    for (LoadGame& game : manifest.Games) {
        if (seen.insert(game.Identity).second) {
            distinct.push_back(std::move(game));
            continue;
        }
        std::error_code ignored;
        fs::remove(game.RecordPath, ignored);
        fs::remove(game.JournalPath, ignored);
    }
    manifest.Games = std::move(distinct);
}

// Plays seeds after the manifest's last on every core until `count` distinct
// games have finished. Seeds are claimed in order and every claimed one is
// played, so the games found are the same whatever the threads' timing.
bool ExtendGames(const fs::path& folder, Manifest& manifest, std::size_t count, std::string& error) {
    std::atomic<std::uint32_t> nextSeed{manifest.TriedUpTo + 1};
    std::atomic<std::size_t> found{manifest.Games.size()};
    std::atomic<bool> failed{false};
    std::mutex lock;
    std::vector<std::uint32_t> claimed;
    std::string why;  // the first failure, under `lock`
    auto work = [&] {
        while (found.load() < count && !failed.load()) {
            const std::uint32_t seed = nextSeed.fetch_add(1);
            const std::string city = LoadCityName(seed);
            const auto game = simtool::PlayFinishedGame(city, seed);
            const std::lock_guard<std::mutex> guard(lock);
            claimed.push_back(seed);
            if (!game) continue;
            LoadGame entry{seed, city, game->Score, RecordPathOf(folder, seed), JournalPathOf(folder, seed),
                           IdentityOf(game->Journal)};
            if (entry.Identity.empty()) {
                if (why.empty()) why = "the journal of seed " + std::to_string(seed) + " does not read";
                failed = true;
                continue;
            }
            if (!WriteWholeFile(entry.RecordPath, game->RecordFile) ||
                !WriteWholeFile(entry.JournalPath, game->Journal)) {
                if (why.empty()) why = "cannot write the games into " + folder.string();
                failed = true;
                continue;
            }
            manifest.Games.push_back(std::move(entry));
            if (++found % 1000 == 0) std::fprintf(stderr, "hall_load: %zu games made\n", found.load());
        }
    };
    std::vector<std::thread> workers;
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    for (unsigned i = 0; i < cores; ++i) workers.emplace_back(work);
    for (std::thread& worker : workers) worker.join();
    if (failed) {
        error = why;
        return false;
    }
    KeepDistinctPlays(manifest);
    manifest.TriedUpTo = claimed.empty() ? manifest.TriedUpTo : *std::max_element(claimed.begin(), claimed.end());
    if (!WriteManifest(folder, manifest)) {
        error = "cannot write " + (folder / ManifestName).string();
        return false;
    }
    return true;
}

}  // namespace

std::string LoadCityName(std::uint32_t seed) { return "Нагрузка-" + std::to_string(seed); }

bool ReadWholeFile(const fs::path& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream text;
    text << in.rdbuf();
    bytes = std::move(text).str();
    return !in.bad();
}

std::vector<LoadGame> PrepareLoadGames(const fs::path& folder, std::size_t count, std::string& error) {
    std::error_code failure;
    fs::create_directories(folder, failure);
    if (failure) {
        error = "cannot create " + folder.string() + ": " + failure.message();
        return {};
    }
    Manifest manifest = ReadManifest(folder);
    if (manifest.Games.size() < count) {
        std::fprintf(stderr, "hall_load: making %zu finished games in %s\n", count - manifest.Games.size(),
                     folder.string().c_str());
    }
    while (manifest.Games.size() < count) {
        if (!ExtendGames(folder, manifest, count, error)) return {};
    }
    manifest.Games.resize(count);
    return manifest.Games;
}

}  // namespace tg::bench
