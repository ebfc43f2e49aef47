// How the book-editing screens cope with large books: the time from opening the chapter list
// (40,000 chapters) and the fact list (70,000 facts) to their first paint, each as a ratio to
// the same screen on a book of 100, and the time of the list operations on such books.

#include <benchmark/benchmark.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMouseEvent>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "bench/support/ScreenBenchMain.h"
#include "model/Book.h"
#include "platform/qt/ListBox.h"
#include "screens/ChapterListDlg.h"
#include "screens/FactListDlg.h"

namespace ovelle {
namespace {

using Clock = std::chrono::steady_clock;

// Left-pads with zeros to six digits, so 42 becomes "000042". The ternary keeps the pad count at
// zero for numbers with six or more digits, where 6 - size would wrap around as an unsigned value.
std::string Padded(int n) {
    std::string digits = std::to_string(n);
    return std::string(digits.size() < 6 ? 6 - digits.size() : 0, '0') + digits;
}

// Chapters of realistic lines: indents, marks, counts, prompts on some.
void FillChapters(int count) {
    // Every benchmark fills the one global book, so it is reset before each refill.
    theBook.Reset();
    theBook.m_bookName = "A large book";
    theBook.m_owner = "Benchmark";
    for (int c = 0; c < count; ++c) {
        auto chapter = std::make_unique<MPT_Chapter>();
        chapter->m_description = "Chapter " + Padded(c) + ": words and their meanings";
        // Indents cycle 0, 1, 2 and the mastered mark alternates. Chapters with an index divisible
        // by 5 get a status and those divisible by 4 get a prompt, so chapter 0 has both, as does
        // chapter 20.
        chapter->m_indent = c % 3;
        chapter->m_mastered = static_cast<std::uint8_t>(c % 2);
        chapter->m_uStatus = c % 5 == 0 ? "ok" : "";
        chapter->m_prompt = c % 4 == 0 ? "What is the word for...?" : "";
        // Each chapter gets two default facts, so 40,000 chapters hold 80,000.
        for (int f = 0; f < 2; ++f) {
            chapter->m_facts.emplace_back();
        }
        theBook.m_chapters.push_back(std::move(chapter));
    }
    theBook.m_curChapter = 0;
}

// One chapter of `count` facts.
void FillFacts(int count) {
    theBook.Reset();
    theBook.m_bookName = "A large chapter";
    auto chapter = std::make_unique<MPT_Chapter>();
    chapter->m_description = "Everything at once";
    // Reserving first means the 70,000 pushes never reallocate.
    chapter->m_facts.reserve(static_cast<std::size_t>(count));
    for (int f = 0; f < count; ++f) {
        MPT_Fact fact;
        fact.m_question = "What is the meaning of the word number " + Padded(f) + "?";
        fact.m_answer = "It means thing " + Padded(f);
        // Every tenth fact names an example picture, giving 7,000 for 70,000 facts.
        fact.m_example = f % 10 == 0 ? "picture" + Padded(f) + ".bmp" : "";
        chapter->m_facts.push_back(std::move(fact));
    }
    theBook.m_chapters.push_back(std::move(chapter));
    theBook.m_curChapter = 0;
}

// Notes the first paint of a list and then ends its screen.
class FirstPaint : public QObject {
public:
    // The filter goes on the list's viewport, which receives the Paint events for the list's
    // lines.
    FirstPaint(Dialog& dialog, int listId) : m_dialog(dialog) {
        m_dialog.List(listId).viewport()->installEventFilter(this);
    }
    Clock::time_point painted;

protected:
    // Returning false lets every paint go through untouched. m_seen ensures that only the first
    // paint schedules the timer.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint && !m_seen) {
            m_seen = true;
            // Runs once this paint is done.
            QTimer::singleShot(0, &m_dialog, [this] {
                painted = Clock::now();
                m_dialog.EndDialog(IDOK);
            });
        }
        return false;
    }

private:
    // The dialog must outlive the filter. In OpenToFirstPaint, `watch` is declared after `screen`
    // and so is destroyed first.
    Dialog& m_dialog;
    bool m_seen = false;
};

// Seconds from constructing the screen to the end of its list's first paint.
template <class Screen>
double OpenToFirstPaint(int listId) {
    // The clock starts before construction, so the span includes building the screen and filling
    // its list.
    const auto start = Clock::now();
    Screen screen(nullptr);
    FirstPaint watch(screen, listId);
    // DoModal returns only after the timer has set `painted` and ended the dialog.
    screen.DoModal();
    return std::chrono::duration<double>(watch.painted - start).count();
}

// Mean first-paint seconds per benchmark, for the ratios printed at the end.
std::map<std::string, std::pair<double, int>>& FirstPaintTimes() {
    // Keys take the form "name/size", such as "fact list/70000". Values hold the summed seconds
    // and the number of runs.
    static std::map<std::string, std::pair<double, int>> times;
    return times;
}

template <class Screen>
void OpenBenchmark(benchmark::State& state, const char* name, void (*fill)(int), int listId) {
    const int size = static_cast<int>(state.range(0));
    fill(size);
    // The book is filled once, outside the timed loop. The reference into the map stays valid, so
    // repeated runs of the same benchmark add to one total.
    auto& [total, count] = FirstPaintTimes()[std::string(name) + "/" + std::to_string(size)];
    for (auto _ : state) {
        const double seconds = OpenToFirstPaint<Screen>(listId);
        // The benchmarks use manual time, so only the construction-to-paint span is reported.
        state.SetIterationTime(seconds);
        total += seconds;
        ++count;
    }
    state.counters["lines"] = size;
}

void BM_OpenChapterList(benchmark::State& state) {
    OpenBenchmark<CChapterListDlg>(state, "chapter list", FillChapters, CChapterListDlg::kList);
}
BENCHMARK(BM_OpenChapterList)
    ->Arg(100)
    ->Arg(40'000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_OpenFactList(benchmark::State& state) {
    OpenBenchmark<CFactListDlg>(state, "fact list", FillFacts, CFactListDlg::kList);
}
BENCHMARK(BM_OpenFactList)->Arg(100)->Arg(70'000)->UseManualTime()->Unit(benchmark::kMillisecond);

// Runs `act` on the open screen once it is up and returns the seconds `act` took.
template <class Screen>
double TimeOnScreen(const std::function<double(Screen&)>& act) {
    Screen screen(nullptr);
    double seconds = 0;
    // The zero timer fires once the modal loop is running, so `act` sees the open screen. The
    // by-reference captures stay valid because DoModal blocks until EndDialog. Opening the screen
    // is not timed.
    QTimer::singleShot(0, &screen, [&] {
        seconds = act(screen);
        screen.EndDialog(IDOK);
    });
    screen.DoModal();
    return seconds;
}

template <class F>
double Timed(F&& f) {
    const auto start = Clock::now();
    f();
    // Processing events inside the span counts the repaint the change triggers.
    QApplication::processEvents();  // the repaint the change asked for
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void Press(Dialog& d, int id) {
    // The control is taken as a button, and click() fires it just as a user's press would.
    static_cast<QAbstractButton*>(d.Control(id))->click();
}

// A user's click on a line, scrolled into view first.
void ClickLine(ListBox& list, int line) {
    const QModelIndex index = list.model()->index(line, 0);
    list.scrollTo(index);
    // Processing the scroll first lets visualRect give the line's position on screen.
    QApplication::processEvents();
    const QPoint at = list.visualRect(index).center();
    QMouseEvent press(QEvent::MouseButtonPress, at, list.viewport()->mapToGlobal(at),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list.viewport(), &press);
    // The release reports no buttons held, since none are held after it.
    QMouseEvent release(QEvent::MouseButtonRelease, at, list.viewport()->mapToGlobal(at),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(list.viewport(), &release);
}

void BM_FactListDeleteRange(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    for (auto _ : state) {
        // The refill runs inside the loop because each iteration deletes half the facts, and it is
        // not timed.
        FillFacts(size);
        state.SetIterationTime(TimeOnScreen<CFactListDlg>([size](CFactListDlg& d) {
            ListBox& list = d.List(CFactListDlg::kList);
            // Shift-click style: a quarter of the facts to three quarters.
            list.selectionModel()->select(QItemSelection(list.model()->index(size / 4, 0),
                                                         list.model()->index(3 * size / 4 - 1, 0)),
                                          QItemSelectionModel::ClearAndSelect);
            return Timed([&] { Press(d, CFactListDlg::kDelete); });
        }));
        if (theBook.m_chapters[0]->m_facts.size() != static_cast<std::size_t>(size - size / 2)) {
            state.SkipWithError("the selected facts were not deleted");
        }
    }
}
BENCHMARK(BM_FactListDeleteRange)->Arg(70'000)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_FactListDeleteOne(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    // The book is filled once, so each iteration starts from whatever the previous one left,
    // always clicking line size / 2.
    FillFacts(size);
    for (auto _ : state) {
        state.SetIterationTime(TimeOnScreen<CFactListDlg>([size](CFactListDlg& d) {
            ClickLine(d.List(CFactListDlg::kList), size / 2);
            return Timed([&] { Press(d, CFactListDlg::kDelete); });
        }));
    }
}
BENCHMARK(BM_FactListDeleteOne)->Arg(70'000)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_FactListMove(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    FillFacts(size);
    for (auto _ : state) {
        state.SetIterationTime(TimeOnScreen<CFactListDlg>([size](CFactListDlg& d) {
            ListBox& list = d.List(CFactListDlg::kList);
            ClickLine(list, 0);
            Press(d, CFactListDlg::kMove);
            return Timed([&] { ClickLine(list, size - 1); });
        }));
    }
}
BENCHMARK(BM_FactListMove)->Arg(70'000)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ChapterListMove(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    FillChapters(size);
    for (auto _ : state) {
        state.SetIterationTime(TimeOnScreen<CChapterListDlg>([size](CChapterListDlg& d) {
            ListBox& list = d.List(CChapterListDlg::kList);
            ClickLine(list, 0);
            Press(d, CChapterListDlg::kMove);
            return Timed([&] { ClickLine(list, size - 1); });
        }));
    }
}
BENCHMARK(BM_ChapterListMove)->Arg(40'000)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ChapterListDelete(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    // The book holds 1,000 more chapters than the argument, 41,000 for 40,000, and is not refilled
    // between iterations.
    FillChapters(size + 1000);
    for (auto _ : state) {
        state.SetIterationTime(TimeOnScreen<CChapterListDlg>([size](CChapterListDlg& d) {
            ClickLine(d.List(CChapterListDlg::kList), size / 2);
            return Timed([&] { Press(d, CChapterListDlg::kDelete); });
        }));
    }
}
BENCHMARK(BM_ChapterListDelete)->Arg(40'000)->UseManualTime()->Unit(benchmark::kMillisecond);

void PrintRatio(const char* name, int small, int large) {
    const auto& times = FirstPaintTimes();
    const auto s = times.find(std::string(name) + "/" + std::to_string(small));
    const auto l = times.find(std::string(name) + "/" + std::to_string(large));
    // Prints nothing when either size has no runs, for example when a filter left one of them out.
    if (s == times.end() || l == times.end() || s->second.second == 0 || l->second.second == 0) {
        return;
    }
    // For example, a 2 ms mean on 100 lines and a 30 ms mean on 40,000 print ratio 15.0 (lines
    // x400).
    const double smallMean = s->second.first / s->second.second;
    const double largeMean = l->second.first / l->second.second;
    std::printf("%s: first paint %.1f ms with %d lines, %.1f ms with %d: ratio %.1f (lines x%d)\n",
                name, largeMean * 1000, large, smallMean * 1000, small, largeMean / smallMean,
                large / small);
}

}  // namespace
}  // namespace ovelle

int main(int argc, char** argv) {
    // The names and sizes passed to PrintRatio must match those the open benchmarks register, or
    // the lookups fail and nothing is printed.
    return ovelle::bench::RunScreenBenchmarks(argc, argv, ovelle::bench::BenchClock::System, [] {
        ovelle::PrintRatio("chapter list", 100, 40'000);
        ovelle::PrintRatio("fact list", 100, 70'000);
    });
}
