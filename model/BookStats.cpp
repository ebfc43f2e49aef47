/*
 * Counts the facts of a book's non-summary chapters, splits them into mastered and still to
 * master, and turns the edit and learn times into whole minutes. From the learn time and the
 * mastered count it estimates the hours left, giving "A+" for a finished book.
 */
#include "model/BookStats.h"

namespace ovelle {

namespace {

constexpr std::int64_t kSecondsPerHour = 3600;
// A tenth of an hour, used to turn the leftover seconds into the single decimal.
constexpr std::int64_t kSecondsPerTenth = 360;

// Hours still needed, with one truncated tenth, or "" when there is nothing to show.
// 64-bit throughout: seconds per fact times facts to master can pass 2^31.
std::string Eta(const MPT_Book& book, std::int64_t total, std::int64_t mastered) {
    const std::int64_t toMaster = total - mastered;
    if (mastered == total && mastered >= 1) {
        return "A+";
    }
    // Under a minute of learning or no mastered fact gives no basis for an estimate.
    if (book.m_learnTime / 60 < 1 || mastered < 1 || toMaster <= 0) {
        return "";
    }
    // Example: learnTime 7200 s, 10 of 30 mastered: 720 s per fact, 14400 s to go, 4 hours, rest
    // 0, giving "4.0"; a rest of 1000 s gives 1000 / 360 = 2, so "x.2".
    const std::int64_t secondsPerFact = book.m_learnTime / mastered;
    const std::int64_t toGo = secondsPerFact * toMaster;
    const std::int64_t hours = toGo / kSecondsPerHour;
    const std::int64_t rest = toGo - hours * kSecondsPerHour;
    std::string text = std::to_string(hours) + "." + std::to_string(rest / kSecondsPerTenth)[0];
    // An estimate that rounds down to nothing is shown as no estimate.
    return text == "0.0" ? std::string() : text;
}

}  // namespace

BookStats ComputeBookStats(const MPT_Book& book) {
    BookStats stats;
    for (const auto& chapter : book.m_chapters) {
        // Summary chapters count toward no total.
        if (chapter->m_summary != 0) {
            continue;
        }
        const auto facts = static_cast<std::int64_t>(chapter->m_facts.size());
        stats.totalNs += facts;
        // Only a mastered value of exactly 1 counts the chapter's facts as mastered.
        if (chapter->m_mastered == 1) {
            stats.masteredNs += facts;
        }
    }
    stats.toMasterNs = stats.totalNs - stats.masteredNs;
    stats.editMinutes = book.m_editTime / 60;
    stats.learnMinutes = book.m_learnTime / 60;
    stats.eta = Eta(book, stats.totalNs, stats.masteredNs);
    return stats;
}

}  // namespace ovelle
