#include "decks/DeckPrepare.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "decks/DeckBudget.h"
#include "decks/DeckMedia.h"
#include "decks/DeckPicture.h"
#include "decks/DeckStaging.h"
#include "media/core/MediaPath.h"
#include "media/sound/SoundToWav.h"
#include "platform/OutsideFile.h"
#include "platform/PathParts.h"

namespace ovelle {
namespace {

// The deck's media names in use, without regard to case, so a new one is made unique.
class Names {
public:
    explicit Names(const Deck& deck) {
        for (const DeckMedia& m : deck.media) {
            m_taken.insert(AsciiLower(m.name));
        }
    }
    // `name` itself, or with "-2", "-3", ... before its extension.
    std::string Unique(const std::string& name) {
        const std::size_t dot = name.rfind('.');
        std::string candidate = name;
        for (int n = 2; m_taken.count(AsciiLower(candidate)) != 0; ++n) {
            candidate = name.substr(0, dot) + "-" + std::to_string(n) + name.substr(dot);
        }
        m_taken.insert(AsciiLower(candidate));
        return candidate;
    }
    void Free(const std::string& name) { m_taken.erase(AsciiLower(name)); }

private:
    std::set<std::string> m_taken;
};

std::string Stem(const std::string& name) {
    return name.substr(0, name.rfind('.'));
}

void Tell(const DeckProgress& progress, double done) {
    if (progress && !progress(done)) {
        throw DeckCancelled();
    }
}

void Left(Deck& deck, const std::string& reason, const std::vector<std::string>& names) {
    if (names.empty()) {
        return;
    }
    std::string line = std::to_string(names.size()) + " " + reason + ": ";
    for (std::size_t i = 0; i < names.size() && i < 5; ++i) {
        line += (i > 0 ? ", " : "") + names[i];
    }
    if (names.size() > 5) {
        line += ", ...";
    }
    deck.leftOut.push_back(line);
}

// A staged media file, whole: what the converters read.
std::string ReadStaged(const DeckMedia& media, const DeckBudget& budget) {
    budget.HoldWhole(media.size, "The file " + media.name);
    OutsideFile in;
    std::string bytes;
    if (in.Open(media.path) != 0 || !in.ReadAll(bytes)) {
        throw DeckError("I cannot read the multimedia file " + media.name + " again.");
    }
    return bytes;
}

// `bytes` as the media's new staged file, in place of the old one.
void Stage(DeckMedia& media, const std::string& bytes, DeckStaging& staging, DeckBudget& budget) {
    DeckStaging::File out(staging, budget, "the file " + media.name);
    out.Append(bytes);
    const std::string old = media.path;
    media.size = out.Size();
    media.path = out.Done();
    if (!old.empty()) {
        std::remove(old.c_str());
    }
}

}  // namespace

DeckMediaOptions DeckMediaOptionsFor(const MPT_Book& book, bool oldFormats) {
    DeckMediaOptions options;
    if (!book.m_fontFace.empty()) {
        options.font.face = book.m_fontFace;
    }
    // A negative height is the characters' own, a positive one the cell's (a little larger).
    const int height = book.m_fontHeight < 0 ? -book.m_fontHeight : book.m_fontHeight * 4 / 5;
    if (height > 0) {
        options.font.pixels = height;
    }
    options.font.bold = book.m_fontWeight >= 600;
    options.font.italic = book.m_fontItalic != 0;
    options.oldFormats = oldFormats;
    return options;
}

void PrepareDeckMedia(Deck& deck, const DeckMediaOptions& options, const DeckProgress& progress) {
    if (deck.media.empty() || !deck.staging) {
        return;
    }
    // What is made is written beside what was read, under the same rules for the disk.
    DeckBudget budget(DeckLimits{}, deck.staging->Folder());
    // The facts are held meanwhile: what is read to be converted is held beside them.
    std::uint64_t factBytes = 0;
    for (const DeckChapter& chapter : deck.chapters) {
        for (const DeckFact& fact : chapter.facts) {
            factBytes += sizeof(DeckFact) + fact.question.size() + fact.answer.size() +
                         fact.example.size() + fact.caption.size();
        }
    }
    const DeckBudget::Holding facts = budget.Hold(factBytes, "Its facts");
    Names names(deck);
    std::vector<std::string> uncaptioned;
    for (DeckChapter& chapter : deck.chapters) {
        for (DeckFact& fact : chapter.facts) {
            if (fact.caption.empty() || fact.media[0] == DeckFact::kNoMedia) {
                continue;
            }
            const DeckMedia& picture = deck.media[fact.media[0]];
            std::string why;
            std::optional<std::string> png =
                CaptionPicture(ReadStaged(picture, budget), fact.caption, options.font, why);
            if (!png) {
                // The text is the question then; the picture goes to an empty example.
                uncaptioned.push_back(picture.name + " (" + why + ")");
                if (fact.example.empty()) {
                    fact.media[2] = fact.media[0];
                    fact.example = picture.name;
                }
                fact.media[0] = DeckFact::kNoMedia;
                fact.question = std::move(fact.caption);
                fact.caption.clear();
                continue;
            }
            DeckMedia made;
            made.name = names.Unique(Stem(picture.name) + "-question.png");
            Stage(made, *png, *deck.staging, budget);
            fact.media[0] = deck.media.size();
            fact.question = made.name;
            fact.caption.clear();
            deck.media.push_back(std::move(made));
        }
    }
    Left(deck, "question pictures their text could not be set beneath", uncaptioned);

    // Only the files a fact names are kept: a picture drawn with its text may be used no more.
    std::vector<std::size_t> newIndex(deck.media.size(), DeckFact::kNoMedia);
    std::vector<DeckMedia> used;
    for (DeckChapter& chapter : deck.chapters) {
        for (DeckFact& fact : chapter.facts) {
            for (std::size_t& index : fact.media) {
                if (index == DeckFact::kNoMedia) {
                    continue;
                }
                if (newIndex[index] == DeckFact::kNoMedia) {
                    newIndex[index] = used.size();
                    used.push_back(std::move(deck.media[index]));
                }
                index = newIndex[index];
            }
        }
    }
    deck.media = std::move(used);
    Tell(progress, options.oldFormats ? 0.05 : 1.0);
    if (!options.oldFormats) {
        return;
    }

    // Each file is converted by itself, so they are shared among the processors; the caller's
    // thread takes its part too and alone tells the progress (the screen's thread).
    struct Job {
        std::size_t index;
        MediaKind kind;
        std::optional<std::string> bytes;
        std::string why;
    };
    std::vector<Job> jobs;
    for (std::size_t i = 0; i < deck.media.size(); ++i) {
        const MediaKind kind = MediaKindOf(deck.media[i].name);
        // WAV files play there as they are, and are kept byte for byte.
        if (kind == MediaKind::Picture ||
            (kind == MediaKind::Sound && AsciiLower(FileExtension(deck.media[i].name)) != "wav")) {
            jobs.push_back({i, kind, std::nullopt, {}});
        }
    }
    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> finished{0};
    std::atomic<bool> stop{false};
    const auto work = [&](bool tells) {
        for (std::size_t j; !stop && (j = next++) < jobs.size();) {
            Job& job = jobs[j];
            const std::string bytes = ReadStaged(deck.media[job.index], budget);
            job.bytes = job.kind == MediaKind::Picture ? ConvertDeckPicture(bytes, job.why)
                                                       : ConvertSoundToWav(bytes, job.why);
            ++finished;
            if (tells && progress &&
                !progress(0.05 + 0.95 * static_cast<double>(finished) /
                                     static_cast<double>(jobs.size()))) {
                stop = true;
            }
        }
    };
    std::vector<std::thread> helpers;
    const unsigned processors = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
    for (unsigned t = 1; t < processors && t < jobs.size(); ++t) {
        helpers.emplace_back(work, false);
    }
    work(true);
    for (std::thread& t : helpers) {
        t.join();
    }
    if (stop) {
        throw DeckCancelled();
    }
    std::vector<std::string> unconverted;
    for (Job& job : jobs) {
        DeckMedia& media = deck.media[job.index];
        if (!job.bytes) {
            unconverted.push_back(media.name + " (" + job.why + ")");
            continue;
        }
        const std::string before = media.name;
        names.Free(before);
        media.name =
            names.Unique(Stem(before) + (job.kind == MediaKind::Picture ? ".bmp" : ".wav"));
        Stage(media, *job.bytes, *deck.staging, budget);
        if (job.kind == MediaKind::Picture) {
            ++deck.picturesConverted;
        }
        deck.converted.push_back(before + " to " + media.name);
    }
    Left(deck, "files kept as they came, which the old Windows program cannot show or play",
         unconverted);
    // The facts name the converted files.
    for (DeckChapter& chapter : deck.chapters) {
        for (DeckFact& fact : chapter.facts) {
            std::string* fields[] = {&fact.question, &fact.answer, &fact.example};
            for (std::size_t f = 0; f < 3; ++f) {
                if (fact.media[f] != DeckFact::kNoMedia) {
                    *fields[f] = deck.media[fact.media[f]].name;
                }
            }
        }
    }
    Tell(progress, 1.0);
}

}  // namespace ovelle
