// How CPL Test keeps up on a large chapter: one step (the right answer typed, Next, the next
// fact chosen and shown) on chapters of 1,000, 10,000 and 70,000 facts, in fixed order at the
// end of the chapter (where finding the next open fact walks the whole chapter) and in random
// order (where every choice counts the open facts). Pauses run on a virtual clock, so a step
// costs only the screen's own work. Beside them, deciding one typed answer of 200 characters
// exactly and with every answer checking option on, which must stay under 0.1 ms.

#include <benchmark/benchmark.h>

#include <QAbstractButton>
#include <QApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "activities/CplTestDlg.h"
#include "activities/core/AnswerCheck.h"
#include "bench/support/ScreenBenchMain.h"
#include "model/Book.h"
#include "platform/StoredText.h"

namespace ovelle {
namespace {

void FillChapter(int count) {
    theBook.Reset();
    auto chapter = std::make_unique<MPT_Chapter>();
    chapter->m_description = "Everything at once";
    chapter->m_facts.reserve(static_cast<std::size_t>(count));
    for (int f = 0; f < count; ++f) {
        MPT_Fact& fact = chapter->m_facts.emplace_back();
        fact.m_question = "Q" + std::to_string(f);
        fact.m_answer = "A" + std::to_string(f);
    }
    theBook.m_chapters.push_back(std::move(chapter));
    theBook.m_curChapter = 0;
}

void Click(Dialog& d, int id) {
    qobject_cast<QAbstractButton*>(d.Control(id))->click();
}

// The answer of the fact on screen: question "Q<n>" has the answer "A<n>".
void TypeRightAnswer(Dialog& d) {
    d.SetDlgItemText(CCplTestDlg::kTyped, "A" + d.GetDlgItemText(CCplTestDlg::kQuestion).substr(1));
}

std::map<std::string, double> g_meanMs;  // per benchmark name, for the summary

// The mean time of the measured steps, shown beside the benchmark and kept for the summary.
void Record(benchmark::State& state, const std::string& name, double totalMs) {
    const double mean = totalMs / static_cast<double>(state.iterations());
    state.counters["ms_per_step"] = mean;
    g_meanMs[name] = mean;
}

void BM_CplStepFixedAtTheEnd(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    FillChapter(size);
    MPT_Chapter& chapter = *theBook.m_chapters[0];
    CCplTestDlg dlg(nullptr);
    dlg.ShowModeless();
    double total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Every fact but the last two mastered: the step masters the second to last and then
        // walks the whole chapter to find the last.
        Click(dlg, CCplTestDlg::kRestart);
        for (int f = 0; f < size - 2; ++f) {
            chapter.m_facts[static_cast<std::size_t>(f)].m_cplCount = 0;
        }
        Click(dlg, CCplTestDlg::kNext);
        TypeRightAnswer(dlg);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        Click(dlg, CCplTestDlg::kNext);
        total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                     .count();
    }
    dlg.EndDialog(IDOK);
    Record(state, "fixed " + std::to_string(size), total);
}

void BM_CplStepRandom(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    FillChapter(size);
    CCplTestDlg dlg(nullptr);
    dlg.ShowModeless();
    Click(dlg, CCplTestDlg::kRandomOrder);
    int stepsInPass = 0;
    double total = 0;
    for (auto _ : state) {
        if (stepsInPass == 0) {
            // A fresh pass; half a chapter of steps later another, so most facts stay open.
            state.PauseTiming();
            Click(dlg, CCplTestDlg::kRestart);
            Click(dlg, CCplTestDlg::kNext);
            state.ResumeTiming();
        }
        stepsInPass = (stepsInPass + 1) % (size / 2);
        const auto start = std::chrono::steady_clock::now();
        TypeRightAnswer(dlg);
        Click(dlg, CCplTestDlg::kNext);
        total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                     .count();
    }
    dlg.EndDialog(IDOK);
    Record(state, "random " + std::to_string(size), total);
}

BENCHMARK(BM_CplStepFixedAtTheEnd)
    ->Arg(1'000)
    ->Arg(10'000)
    ->Arg(70'000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CplStepRandom)->Arg(1'000)->Arg(10'000)->Arg(70'000)->Unit(benchmark::kMicrosecond);

// 200 characters of accented text, a ";" list of four items, and the last item typed in
// capitals without its accents, with spaces around and a full stop: right with every option.
std::string LongAnswer() {
    const std::string item = "Élève de l'école française à Besançon, où ça va très bien";  // 57
    return item + "; " + item + "; " + item + "; Ça, c'est l'été à ŒUVRE";
}

void DecideAnswers(benchmark::State& state, const AnswerOptions& options, const std::string& typed,
                   const std::string& name) {
    const std::string stored = LongAnswer();
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const bool right = AnswerIsRight(stored, typed, options);
        total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                     .count();
        benchmark::DoNotOptimize(right);
        if (!right) {
            state.SkipWithError("the typed answer should be right");
            break;
        }
    }
    Record(state, name, total);
}

void BM_AnswerExact(benchmark::State& state) {
    DecideAnswers(state, AnswerOptions{}, LongAnswer(), "answer exact");
}

void BM_AnswerEveryOption(benchmark::State& state) {
    AnswerOptions all;
    all.ignoreCase = all.ignoreAccents = all.ignoreSpaces = all.alternatives = true;
    DecideAnswers(state, all, "  CA, C'EST L'ETE A  œuvre. ", "answer every option");
}

BENCHMARK(BM_AnswerExact)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AnswerEveryOption)->Unit(benchmark::kMicrosecond);

void PrintSummary() {
    const double exact = g_meanMs["answer exact"];
    const double lenient = g_meanMs["answer every option"];
    std::printf(
        "deciding a %zu-character answer: %.4f ms exactly, %.4f ms with every option "
        "(%.2f of the 0.1 ms allowed; %.1f times the exact check)\n",
        CharCount(LongAnswer()), exact, lenient, lenient / 0.1, exact > 0 ? lenient / exact : 0.0);
    for (const char* order : {"fixed", "random"}) {
        const double small = g_meanMs[std::string(order) + " 1000"];
        const double large = g_meanMs[std::string(order) + " 70000"];
        std::printf(
            "%s order: %.3f ms per step with 1,000 facts, %.3f ms with 70,000: ratio "
            "%.1f (facts x70)\n",
            order, small, large, small > 0 ? large / small : 0.0);
    }
}

}  // namespace
}  // namespace ovelle

int main(int argc, char** argv) {
    return ovelle::bench::RunScreenBenchmarks(argc, argv, ovelle::bench::BenchClock::Stepping,
                                              ovelle::PrintSummary);
}
