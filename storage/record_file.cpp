/*
 * Writes the record of a finished game and words the messages about it. Saving reseeds, builds the
 * bytes, moves another game's record away from the target name and only then writes, since the
 * write would replace whatever stands there. The paths of the moved files travel in the outcome,
 * from which KeptRecordSentence makes the sentence that RecordFileReadyMessage can take in.
 */
#include "storage/record_file.h"

#include "storage/kept_record.h"

namespace tg {

RecordFileOutcome SaveFileOfServer(const TChronicle& chronicle, const TTally& tally, std::string_view cityName,
                                   std::int32_t score, std::uint8_t stage, RandomSource& rng,
                                   const std::filesystem::path& folder) {
    rng.Reseed();
    const std::string bytes = BuildRecordFile(chronicle, tally, cityName, score, stage, rng);
    const std::filesystem::path path = folder / RecordFileName(cityName, score);
    // Moving a file draws nothing: the end of the game draws the same
    // whatever the folder holds.
    RecordFileValues game;
    // The key and the site address stay at their defaults, because SameGame does not compare them.
    game.CityName = std::string(cityName);
    game.Score = score;
    game.Tally = tally;
    game.Chronicle = chronicle;
    game.Stage = stage;
    const KeptRecord kept = KeepRecordOfAnotherGame(path, game);
    // Stops before the write, so a record that could not be moved is not replaced.
    if (!kept.Outcome) return RecordFileOutcome{kept.Outcome, {}, {}};
    // Both paths are returned even when this write fails, because the other game's files have
    // already been moved by then.
    return RecordFileOutcome{WriteFileAtomically(path, bytes), kept.Record, kept.Journal};
}

std::string IncidentsMessage(const TTally& t) {
    return "Знайте, что у вас случилось: Нобелевская премия: " + std::to_string(t.NobelCount) +
           "; выиграли в олимпиаде: " + std::to_string(t.OlympicCount) + "; случилось эпидемий: " +
           std::to_string(t.EpidemicCount) + "; терактов: " + std::to_string(t.TerrorCount) + "; побегов из тюрьмы: " +
           std::to_string(t.EscapeCount) + "; город утопал в преступности " + std::to_string(t.CrimeMonths) + " месяцев.";
}

std::string RecordFileReadyMessage(std::string_view recordFileName, std::string_view kept) {
    return "Успешно сгенерирован файл \"" + std::string(recordFileName) + "\"!" +
           (kept.empty() ? std::string() : " " + std::string(kept)) +
           " Вы можете отправить свой рекорд в интернет-таблицу на " + std::string(RecordsSiteAddress()) +
           ". Более подробную информацию смотрите в файле помощи к игре: Help.html";
}

std::string KeptRecordSentence(const RecordFileOutcome& outcome) {
    if (outcome.KeptRecord.empty()) return {};
    std::string sentence =
        "Файл другой игры с тем же именем сохранён как \"" + outcome.KeptRecord.filename().string() + "\"";
    if (!outcome.KeptJournal.empty())
        sentence += ", а её журнал — как \"" + outcome.KeptJournal.filename().string() + "\"";
    return sentence + ".";
}

}  // namespace tg
