/*
 * Hands each conversion job to one of a few ovelle-convert child processes and collects one
 * outcome per job, in job order. Each pass of the loop gives idle helpers the next jobs and waits
 * briefly for any busy one. It then reads each busy helper's answer line, or fails that helper's
 * job when the helper ended, answered badly or ran past the time limit. The caller's callback is
 * asked after every pass and can cancel everything.
 */
#include "decks/DeckConverter.h"

#include <algorithm>
#include <chrono>

#include "decks/Deck.h"
#include "platform/ChildProcess.h"

namespace ovelle {
namespace {

using Clock = std::chrono::steady_clock;
constexpr std::size_t kIdle = static_cast<std::size_t>(-1);
// How often the caller hears while a file is being converted (the screen's Stop button).
constexpr int kTellEveryMs = 100;
// How long a helper may take to end once its work is done.
constexpr int kEndMs = 5000;

struct Helper {
    ChildProcess child;
    std::size_t job = kIdle;
    Clock::time_point started;
};

}  // namespace

std::string ConverterBesideThisProgram() {
    return ProgramBesideThisOne("ovelle-convert");
}

std::vector<ConvertOutcome> RunConvertJobs(const std::vector<ConvertJob>& jobs,
                                           const std::string& folder,
                                           const DeckConverterLimits& limits,
                                           const std::function<bool(std::size_t)>& finished) {
    std::vector<ConvertOutcome> outcomes(jobs.size());
    if (jobs.empty()) {
        return outcomes;
    }
    const std::string program =
        limits.program.empty() ? ConverterBesideThisProgram() : limits.program;
    // The helper's only arguments are its two limits in whole MiB, never below 1: the default 384
    // MiB address space gives "384", and a limit under 1 MiB gives "1".
    const std::vector<std::string> argv{
        program, std::to_string(std::max<std::uint64_t>(limits.memoryBytes >> 20, 1)),
        std::to_string(std::max<std::uint64_t>(limits.largestFile >> 20, 1))};
    // There are no more helpers than jobs, and at least one: a single job with two helpers allowed
    // starts only one.
    std::vector<Helper> helpers(std::clamp<std::size_t>(limits.helpers, 1, jobs.size()));
    std::size_t next = 0;
    std::size_t done = 0;
    const auto finish = [&](Helper& h, bool ok, std::string why) {
        outcomes[h.job] = {ok, std::move(why)};
        h.job = kIdle;
        ++done;
    };
    // Starts a helper when it has none, and gives it the job; false when it cannot be started
    // (the reason is then the job's outcome).
    const auto give = [&](Helper& h, std::size_t job) {
        // If writing the job fails, the helper is killed and reaped. The second attempt then finds
        // it not running and starts a fresh one.
        for (int attempt = 0; attempt < 2; ++attempt) {
            if (!h.child.Running()) {
                std::string why;
                if (!h.child.Start(argv, folder, why)) {
                    outcomes[job] = {
                        false, "the converter " + program + " cannot be started (" + why + ")"};
                    ++done;
                    return;
                }
            }
            if (h.child.WriteLine(ConvertJobLine(jobs[job]))) {
                h.job = job;
                h.started = Clock::now();
                return;
            }
            // It ended between two jobs: a new one is started for this job.
            h.child.Kill();
            h.child.Wait();
        }
        outcomes[job] = {false, "the converter " + program + " does not take jobs"};
        ++done;
    };
    const auto stopAll = [&] {
        for (Helper& h : helpers) {
            h.child.Kill();
            h.child.Wait();
        }
    };

    while (done < jobs.size()) {
        for (Helper& h : helpers) {
            while (h.job == kIdle && next < jobs.size()) {
                // A job that cannot be given is already counted as done and the helper stays idle,
                // so the same helper is offered the next job straight away.
                give(h, next++);
            }
        }
        std::vector<ChildProcess*> busy;
        for (Helper& h : helpers) {
            if (h.job != kIdle) {
                busy.push_back(&h.child);
            }
        }
        // Sleeps until a busy helper has output or kTellEveryMs passes, so the time limit and the
        // callback are looked at on that rhythm even when nothing arrives.
        ChildProcess::WaitForAny(busy, kTellEveryMs);
        for (Helper& h : helpers) {
            if (h.job == kIdle) {
                continue;
            }
            const bool open = h.child.Receive();
            // A complete answer line is taken before looking at whether the output closed, so a
            // helper that answered and then ended still counts as a success.
            if (const std::optional<std::string> line = h.child.TakeLine()) {
                if (const std::optional<ConvertAnswer> answer = ParseConvertAnswerLine(*line)) {
                    finish(h, answer->ok, answer->why);
                } else {
                    h.child.Kill();
                    h.child.Wait();
                    finish(h, false, "the converter gave an answer it should not");
                }
            } else if (!open) {
                const std::string how = h.child.Wait();
                finish(h, false,
                       "the converter stopped on it (" + (how.empty() ? "it ended" : how) + ")");
            } else if (Clock::now() - h.started > std::chrono::seconds(limits.secondsPerFile)) {
                h.child.Kill();
                h.child.Wait();
                finish(h, false,
                       "it took longer than " + std::to_string(limits.secondsPerFile) +
                           (limits.secondsPerFile == 1 ? " second" : " seconds") + " to convert");
            }
        }
        // Called on every pass, not only when a job finishes, so a Stop is noticed within about
        // one wait.
        if (finished && !finished(done)) {
            stopAll();
            throw DeckCancelled();
        }
    }
    for (Helper& h : helpers) {
        h.child.Finish(kEndMs);
    }
    return outcomes;
}

}  // namespace ovelle
