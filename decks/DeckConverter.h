#pragma once
// Runs a deck's drawing and conversion jobs (ConvertJob.h) through ovelle-convert, the helper
// program installed beside this one, a few at a time: each helper in the import's staging
// folder, held to a memory limit, each job to a time limit. A helper that crashes, runs out of
// memory or hangs on a file fails that file alone, with the reason for the summary; the next
// file goes to a new helper. Nothing of the deck reaches the helper's command line: only
// numbers, and, on its input, names of files in the staging folder.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "decks/ConvertJob.h"

namespace ovelle {

struct DeckConverterLimits {
    std::string program;                                   // empty: ovelle-convert beside this one
    std::uint64_t memoryBytes = std::uint64_t{384} << 20;  // a helper's address space
    std::uint64_t largestFile = std::uint64_t{128} << 20;  // a file read or made
    int secondsPerFile = 60;
    unsigned helpers = 2;  // at once: the conversions share the processors
};

// ovelle-convert beside the program running now.
std::string ConverterBesideThisProgram();

struct ConvertOutcome {
    bool ok = false;
    std::string why;  // for the summary, when not ok
};

// One outcome per job, in order. `finished` is told how many jobs are done, after each and
// now and then while one runs; false stops the helpers and throws DeckCancelled. A helper
// that cannot be started fails the jobs with the reason.
std::vector<ConvertOutcome> RunConvertJobs(const std::vector<ConvertJob>& jobs,
                                           const std::string& folder,
                                           const DeckConverterLimits& limits,
                                           const std::function<bool(std::size_t)>& finished = {});

}  // namespace ovelle
