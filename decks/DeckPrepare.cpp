#include "decks/DeckPrepare.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "decks/ConvertJob.h"
#include "decks/DeckBudget.h"
#include "decks/DeckStaging.h"
#include "media/core/MediaPath.h"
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

// A staged file's name in the staging folder, which is what a job names.
std::string Bare(const DeckStaging& staging, const std::string& path) {
    return path.substr(staging.Folder().size());
}

// A file the converter made, counted as written; `media` names it from now on.
void TakeMade(DeckMedia& media, const DeckStaging& staging, const std::string& made,
              DeckBudget& budget) {
    media.path = staging.Folder() + made;
    struct stat s {};
    media.size = stat(media.path.c_str(), &s) == 0 ? static_cast<std::uint64_t>(s.st_size) : 0;
    budget.Write(media.size, "the file " + media.name);
}

// Only the files a fact names are kept, in the order the facts name them.
void KeepUsedMedia(Deck& deck) {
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
}

// The progress of one step of the work, `from` to `to` of the whole, as jobs finish.
std::function<bool(std::size_t)> Share(const DeckProgress& progress, double from, double to,
                                       std::size_t jobs) {
    return [=](std::size_t done) {
        return !progress ||
               progress(from + (to - from) * static_cast<double>(done) /
                                   static_cast<double>(std::max<std::size_t>(jobs, 1)));
    };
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
    DeckStaging& staging = *deck.staging;
    // What is made is written beside what was read, under the same rules for the disk.
    DeckBudget budget(DeckLimits{}, staging.Folder());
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

    // The work is shared out by the number of files each step makes.
    std::size_t captions = 0;
    for (const DeckChapter& chapter : deck.chapters) {
        for (const DeckFact& fact : chapter.facts) {
            captions += (!fact.caption.empty() || !fact.occlusion.empty()) &&
                        fact.media[0] != DeckFact::kNoMedia;
        }
    }
    const double captionShare =
        static_cast<double>(captions) / static_cast<double>(captions + deck.media.size());

    // Question pictures with their text beneath, and image occlusion cards with their masks.
    std::vector<ConvertJob> jobs;
    std::vector<DeckFact*> captioned;
    std::vector<std::string> texts;
    for (DeckChapter& chapter : deck.chapters) {
        for (DeckFact& fact : chapter.facts) {
            if ((fact.caption.empty() && fact.occlusion.empty()) ||
                fact.media[0] == DeckFact::kNoMedia) {
                continue;
            }
            const DeckMedia& picture = deck.media[fact.media[0]];
            const bool masks = !fact.occlusion.empty();
            DeckStaging::File text(staging, budget, "the text of " + picture.name);
            text.Append(masks ? fact.occlusion : CaptionFileText(options.font, fact.caption));
            texts.push_back(text.Done());
            jobs.push_back({masks ? ConvertVerb::Occlusion : ConvertVerb::Caption,
                            Bare(staging, picture.path), staging.NewName(),
                            Bare(staging, texts.back())});
            captioned.push_back(&fact);
        }
    }
    std::vector<ConvertOutcome> outcomes = RunConvertJobs(
        jobs, staging.Folder(), options.converter, Share(progress, 0, captionShare, jobs.size()));
    std::vector<std::string> uncaptioned;
    std::vector<std::string> unmasked;
    for (std::size_t j = 0; j < jobs.size(); ++j) {
        std::remove(texts[j].c_str());
        DeckFact& fact = *captioned[j];
        const std::string pictureName = deck.media[fact.media[0]].name;
        if (jobs[j].verb == ConvertVerb::Occlusion) {
            // The card's number, the first line of its masks.
            const std::string card = fact.occlusion.substr(0, fact.occlusion.find('\n'));
            if (!outcomes[j].ok) {
                // Unmasked, the question would show its answer: the card is left out.
                std::remove((staging.Folder() + jobs[j].out).c_str());
                unmasked.push_back(pictureName + " card " + card + " (" + outcomes[j].why + ")");
                fact.media = {DeckFact::kNoMedia, DeckFact::kNoMedia, DeckFact::kNoMedia};
                continue;
            }
            DeckMedia made;
            made.name = names.Unique(Stem(pictureName) + "-" + card + ".png");
            TakeMade(made, staging, jobs[j].out, budget);
            fact.media[0] = deck.media.size();
            fact.question = made.name;
            fact.occlusion.clear();
            deck.media.push_back(std::move(made));
            continue;
        }
        if (!outcomes[j].ok) {
            std::remove((staging.Folder() + jobs[j].out).c_str());
            // The text is the question then; the picture goes to an empty example.
            uncaptioned.push_back(pictureName + " (" + outcomes[j].why + ")");
            if (fact.example.empty()) {
                fact.media[2] = fact.media[0];
                fact.example = pictureName;
            }
            fact.media[0] = DeckFact::kNoMedia;
            fact.question = std::move(fact.caption);
            fact.caption.clear();
            continue;
        }
        DeckMedia made;
        made.name = names.Unique(Stem(pictureName) + "-question.png");
        TakeMade(made, staging, jobs[j].out, budget);
        fact.media[0] = deck.media.size();
        fact.question = made.name;
        fact.caption.clear();
        deck.media.push_back(std::move(made));
    }
    Left(deck, "question pictures their text could not be set beneath", uncaptioned);
    Left(deck, "image occlusion cards whose masks could not be drawn", unmasked);
    for (DeckChapter& chapter : deck.chapters) {
        std::erase_if(chapter.facts, [](const DeckFact& fact) { return !fact.occlusion.empty(); });
    }

    // A picture drawn with its text may be used no more.
    KeepUsedMedia(deck);
    Tell(progress, captionShare);

    // Drawings drawn, and, for the old Windows program, pictures and sounds converted. WAV files
    // play there as they are, and are kept byte for byte.
    jobs.clear();
    std::vector<std::size_t> converting;
    for (std::size_t i = 0; i < deck.media.size(); ++i) {
        const DeckMedia& media = deck.media[i];
        const MediaKind kind = MediaKindOf(media.name);
        ConvertVerb verb;
        if (!media.drawnFrom.empty()) {
            verb = options.oldFormats ? ConvertVerb::Bmp : ConvertVerb::Png;
        } else if (options.oldFormats && kind == MediaKind::Picture) {
            verb = ConvertVerb::Bmp;
        } else if (options.oldFormats && kind == MediaKind::Sound &&
                   AsciiLower(FileExtension(media.name)) != "wav") {
            verb = ConvertVerb::Wav;
        } else {
            continue;
        }
        jobs.push_back({verb, Bare(staging, media.path), staging.NewName(), {}});
        converting.push_back(i);
    }
    outcomes = RunConvertJobs(jobs, staging.Folder(), options.converter,
                              Share(progress, captionShare, 1, jobs.size()));
    std::vector<std::string> unconverted;
    std::vector<std::string> undrawn;
    std::vector<bool> lost(deck.media.size(), false);
    for (std::size_t j = 0; j < jobs.size(); ++j) {
        DeckMedia& media = deck.media[converting[j]];
        const std::string before = media.drawnFrom.empty() ? media.name : media.drawnFrom;
        if (!outcomes[j].ok) {
            std::remove((staging.Folder() + jobs[j].out).c_str());
            if (media.drawnFrom.empty()) {
                unconverted.push_back(media.name + " (" + outcomes[j].why + ")");
            } else {
                undrawn.push_back(media.drawnFrom + " (" + outcomes[j].why + ")");
                lost[converting[j]] = true;
            }
            continue;
        }
        if (jobs[j].verb != ConvertVerb::Png) {
            names.Free(media.name);
            media.name = names.Unique(Stem(media.name) +
                                      (jobs[j].verb == ConvertVerb::Bmp ? ".bmp" : ".wav"));
        }
        TakeMade(media, staging, jobs[j].out, budget);
        media.drawnFrom.clear();
        if (jobs[j].verb == ConvertVerb::Bmp) {
            ++deck.picturesConverted;
        }
        deck.converted.push_back(before + " to " + media.name);
    }
    Left(deck, "pictures that could not be read", undrawn);
    Left(deck, "files kept as they came, which the old Windows program cannot show or play",
         unconverted);

    // A drawing that could not be drawn leaves its field empty, and a note whose question it
    // was is left out: no fact is made with an empty question.
    std::vector<std::string> questionless;
    for (DeckChapter& chapter : deck.chapters) {
        std::erase_if(chapter.facts, [&](const DeckFact& fact) {
            if (fact.media[0] != DeckFact::kNoMedia && lost[fact.media[0]]) {
                questionless.push_back(deck.media[fact.media[0]].drawnFrom);
                return true;
            }
            return false;
        });
        for (DeckFact& fact : chapter.facts) {
            std::string* fields[] = {&fact.question, &fact.answer, &fact.example};
            for (std::size_t f = 1; f < 3; ++f) {
                if (fact.media[f] != DeckFact::kNoMedia && lost[fact.media[f]]) {
                    fact.media[f] = DeckFact::kNoMedia;
                    fields[f]->clear();
                }
            }
        }
    }
    Left(deck, "notes left out because their question could not be carried over", questionless);
    KeepUsedMedia(deck);
    // The facts name the files as they are now.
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
