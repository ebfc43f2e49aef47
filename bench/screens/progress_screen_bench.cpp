// The Progress screen on the large book of progress_bench (70,000 facts in 100 chapters, a
// million answers, three years of activity log): from constructing the screen to the end of
// the first paint of its first chart (figures read and counted included), and each other
// tab's chart from the click on its tab to its first paint, beside the same on a book of one
// chapter without a review file. The time is the clock's; cpu_ms is the process's CPU time
// over the same span, which a busy machine disturbs less.
//
// Run: build/bench/screens/progress_screen_bench

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QChartView>
#include <QTabWidget>
#include <QTimer>
#include <chrono>
#include <cstdlib>
#include <ctime>

#include "bench/ProgressBenchBook.h"
#include "bench/support/ScreenBenchMain.h"
#include "platform/Services.h"
#include "screens/ProgressDlg.h"

namespace ovelle {
namespace {

using Clock = std::chrono::steady_clock;

// The process's CPU time in seconds: on a machine shared with other work it varies far less
// than the time on the clock.
double CpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Notes the end of the next paint of any chart after Arm(), wherever it is.
class FirstPaint : public QObject {
public:
    FirstPaint() { qApp->installEventFilter(this); }
    ~FirstPaint() override { qApp->removeEventFilter(this); }
    void Arm() {
        m_seen = false;
        m_done = false;
    }
    bool Done() const { return m_done; }
    Clock::time_point painted;
    double paintedCpu = 0;

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() == QEvent::Paint && !m_seen && object->parent() &&
            qobject_cast<QChartView*>(object->parent())) {
            m_seen = true;
            // Runs once this paint is done.
            QTimer::singleShot(0, [this] {
                painted = Clock::now();
                paintedCpu = CpuSeconds();
                m_done = true;
            });
        }
        return false;
    }

private:
    bool m_seen = false;
    bool m_done = false;
};

bench::BenchFiles& LargeFiles() {
    static bench::BenchFiles files = [] {
        bench::FillBenchBook(theBook, "");
        return bench::WriteBenchFiles(theBook, memory::DayOf(std::time(nullptr)));
    }();
    return files;
}

void UseLargeBook() {
    const bench::BenchFiles& files = LargeFiles();
    bench::FillBenchBook(theBook, files.bookPath);
    Services services = Svc();
    services.dataDir = files.dataDir;
    InstallServices(services);
}

void UseSmallBook() {
    theBook.Reset();
    theBook.m_bookName = "Small";
    auto chapter = std::make_unique<MPT_Chapter>();
    chapter->m_description = "One chapter";
    chapter->m_facts.resize(20);
    theBook.m_chapters.push_back(std::move(chapter));
    theBook.m_fileName.clear();
}

struct Span {
    double seconds = 0;
    double cpuSeconds = 0;
};

// From constructing the screen to the end of the first paint of its Time chart.
Span OpenToFirstPaint() {
    FirstPaint watch;
    watch.Arm();
    const double startCpu = CpuSeconds();
    const auto start = Clock::now();
    CProgressDlg screen(nullptr);
    auto* poll = new QTimer(&screen);
    QObject::connect(poll, &QTimer::timeout, &screen, [&] {
        if (watch.Done()) {
            screen.EndDialog(IDOK);
        }
    });
    poll->start(1);
    screen.DoModal();
    return {std::chrono::duration<double>(watch.painted - start).count(),
            watch.paintedCpu - startCpu};
}

void BM_OpenProgress(benchmark::State& state) {
    const bool large = state.range(0) != 0;
    large ? UseLargeBook() : UseSmallBook();
    double cpu = 0;
    for (auto _ : state) {
        const Span span = OpenToFirstPaint();
        state.SetIterationTime(span.seconds);
        cpu += span.cpuSeconds;
    }
    // The mean CPU time of the same span, in milliseconds.
    state.counters["cpu_ms"] = 1000 * cpu / static_cast<double>(state.iterations());
    state.SetLabel(large ? "70,000 facts, 1,000,000 answers" : "20 facts, no review file");
}
BENCHMARK(BM_OpenProgress)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// A tab's chart from the click on its tab to its first paint.
void BM_SwitchTab(benchmark::State& state) {
    UseLargeBook();
    const int tab = static_cast<int>(state.range(0));
    double cpu = 0;
    for (auto _ : state) {
        CProgressDlg screen(nullptr);
        double seconds = 0;
        QTimer::singleShot(0, &screen, [&] {
            FirstPaint watch;
            // The first tab painted, then the click on the other.
            while (screen.ChartView(CProgressDlg::kTime)->viewport()->size().isEmpty()) {
                QApplication::processEvents(QEventLoop::AllEvents, 5);
            }
            QApplication::processEvents();
            watch.Arm();
            const double startCpu = CpuSeconds();
            const auto start = Clock::now();
            screen.Tabs()->setCurrentIndex(tab);
            while (!watch.Done()) {
                QApplication::processEvents(QEventLoop::AllEvents, 5);
            }
            seconds = std::chrono::duration<double>(watch.painted - start).count();
            cpu += watch.paintedCpu - startCpu;
            screen.EndDialog(IDOK);
        });
        screen.DoModal();
        state.SetIterationTime(seconds);
    }
    state.counters["cpu_ms"] = 1000 * cpu / static_cast<double>(state.iterations());
}
BENCHMARK(BM_SwitchTab)
    ->Arg(CProgressDlg::kCalendar)
    ->Arg(CProgressDlg::kAnswers)
    ->Arg(CProgressDlg::kDue)
    ->Arg(CProgressDlg::kChapters)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ovelle

int main(int argc, char** argv) {
    return ovelle::bench::RunScreenBenchmarks(argc, argv, ovelle::bench::BenchClock::System);
}
