/*
 * Turns the reduced fields of one note into a DeckFact, taking each media file it names into the
 * deck at most once. Make sorts a note's files into the question, answer and example slots, and
 * any file that fits no slot waits in pending. Take streams a file from the source into staging
 * under the budget, checks pictures by decoding them, and caches the deck index, or the failure,
 * by package name. Everything not carried over is gathered with Leave, grouped by reason, and
 * Finish turns those groups into the deck's summary lines once all notes are made.
 */
#include "decks/DeckMedia.h"

#include <algorithm>
#include <cctype>

#include "decks/DeckPicture.h"
#include "media/core/MediaPath.h"

namespace ovelle {
namespace {

// Each char is cast to unsigned char first, as std::tolower is undefined for negative values other
// than EOF, which bytes of UTF-8 text would be.
std::string Lower(std::string s) {
    for (char& c : s) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return s;
}

// A dot before the last slash belongs to a folder, so "dir.v2/file" has no extension; the result
// is lower case and without the dot.
std::string ExtensionOf(const std::string& name) {
    const std::size_t dot = name.rfind('.');
    const std::size_t slash = name.find_last_of("/\\");
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
        return {};
    }
    return Lower(name.substr(dot + 1));
}

}  // namespace

// Keeps only the first line; when that is longer than 40 bytes it is cut at byte 40 and "..." is
// added.
std::string DeckFactMaker::Shorten(const std::string& text) {
    std::string first = text.substr(0, text.find('\n'));
    if (first.size() > 40) {
        std::size_t cut = 40;
        // Steps back while the first byte dropped is a UTF-8 continuation byte, so the cut falls
        // at the start of a character and never splits one.
        while (cut > 0 && (static_cast<unsigned char>(first[cut]) & 0xC0) == 0x80) {
            --cut;
        }
        first = first.substr(0, cut) + "...";
    }
    return first;
}

namespace {

// The usual extension of a picture by its first bytes (DecodePicture has read it).
std::string PictureExtensionOf(std::string_view bytes) {
    if (bytes.starts_with("\x89PNG")) {
        return "png";
    }
    if (bytes.starts_with("\xFF\xD8\xFF")) {
        return "jpg";
    }
    if (bytes.starts_with("GIF8")) {
        return "gif";
    }
    if (bytes.starts_with("RIFF")) {
        return "webp";
    }
    // Bytes that match none of the checks above fall back to bmp.
    return "bmp";
}

}  // namespace

std::string SafeMediaName(const std::string& name, const std::string& extension) {
    // Without a slash, find_last_of gives npos and npos + 1 wraps to 0, so the whole name is kept;
    // only its last extension is dropped, and the given extension is used instead.
    std::string base = name.substr(name.find_last_of("/\\") + 1);
    const std::size_t dot = base.rfind('.');
    if (dot != std::string::npos) {
        base.erase(dot);
    }
    std::string safe;
    for (char c : base) {
        const bool ok =
            std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.';
        // Only ASCII letters and digits are kept, whatever the locale: "Café photo" becomes
        // "Caf___photo", as the two bytes of é and the space each turn into '_'.
        safe += ok && static_cast<unsigned char>(c) < 0x80 ? c : '_';
    }
    // Leading dots are stripped so the name never starts with a dot.
    while (!safe.empty() && safe.front() == '.') {
        safe.erase(0, 1);
    }
    // Leaves room for the dot and the extension so the whole name is at most 64 bytes: with "jpg",
    // 64 - 1 - 3 = 60 bytes of base.
    const std::size_t room = 64 - 1 - extension.size();
    if (safe.size() > room) {
        safe.resize(room);
    }
    // A name with nothing usable left, such as "...", still gets a base.
    if (safe.empty()) {
        safe = "media";
    }
    return safe + "." + Lower(extension);
}

// Pictures come first, then sounds and videos in field order; a file MediaKindOf calls neither
// sound nor video is Unplayable, so Take names it in the summary rather than staging it.
std::vector<DeckFactMaker::Wanted> DeckFactMaker::MediaOf(const ReducedHtml& field) {
    std::vector<Wanted> media;
    for (const std::string& p : field.pictures) {
        media.push_back({p, Kind::Picture});
    }
    for (const std::string& s : field.sounds) {
        const MediaKind kind = MediaKindOf(s);
        media.push_back({s, kind == MediaKind::Sound   ? Kind::Sound
                            : kind == MediaKind::Video ? Kind::Video
                                                       : Kind::Unplayable});
    }
    return media;
}

// m_left is a map and so sorted by reason; m_leftOrder records each reason when it is first seen
// so that Finish lists the reasons in the order they arose.
void DeckFactMaker::Leave(const std::string& reason, const std::string& what) {
    std::vector<std::string>& left = m_left[reason];
    if (left.empty()) {
        m_leftOrder.push_back(reason);
    }
    left.push_back(what);
}

// A name already looked up returns its cached result, an index or none, so a file several notes
// share is staged once and a failing one is named in the summary only once.
std::optional<std::size_t> DeckFactMaker::Take(const Wanted& media) {
    const auto known = m_taken.find(media.name);
    if (known != m_taken.end()) {
        return known->second;
    }
    // The entry is made now, as none, so every early return below leaves the failure cached; a
    // std::map keeps this reference valid until it is filled in at the end.
    std::optional<std::size_t>& taken = m_taken[media.name];
    if (media.kind == Kind::Unplayable) {
        Leave(
            "sounds and videos the program cannot play (it plays WAV, MP3, OGG, Opus, M4A, AAC "
            "and FLAC sounds and AVI, MP4 and WebM videos)",
            media.name);
        return std::nullopt;
    }
    // Any name holding "://" is taken for a web address and is not fetched.
    if (media.name.find("://") != std::string::npos) {
        Leave("media on the web, not in the file", media.name);
        return std::nullopt;
    }
    DeckMedia file;
    if (media.kind == Kind::Picture) {
        // A picture is decoded from memory: it is held whole, within the budget's ceiling.
        // Kept as it comes when the picture windows can show it, so it is checked by
        // decoding; an SVG picture is drawn into a PNG one.
        std::string bytes;
        // HoldWhole is given the running total before each piece is appended, so the budget sees
        // the size of the whole picture as it grows.
        if (!m_source.Stream(media.name, [&](std::string_view piece) {
                m_budget.HoldWhole(bytes.size() + piece.size(), "The picture " + media.name);
                bytes.append(piece);
            })) {
            Leave("media files the deck names but does not hold", media.name);
            return std::nullopt;
        }
        std::string why;
        std::string extension = ExtensionOf(media.name);
        const DeckBudget::Holding held = m_budget.Hold(bytes.size(), "the picture " + media.name);
        // A drawing is staged as it came; the converter draws it (PrepareDeckMedia).
        const bool svg = extension == "svg" || LooksLikeSvg(bytes);
        if (svg) {
            extension = "png";
        } else {
            // Decoded within what the import's memory has left, at most the usual ceiling.
            const std::uint64_t pixels =
                std::min(kMaxBitmapPixels, m_budget.MemoryLeft() / sizeof(std::uint32_t));
            // Each decoded pixel takes four bytes, so with 40,000,000 bytes of the budget left the
            // cap is 10 million pixels, unless kMaxBitmapPixels is lower.
            if (!DecodePicture(bytes, why, pixels)) {
                // The reason is reworded to name the import's memory limit only when the memory
                // left, not the usual ceiling, set the cap.
                if (why == kPictureTooLarge && pixels < kMaxBitmapPixels) {
                    why = "it is too large to decode within the " +
                          SizeInWords(m_budget.Limits().maxMemoryBytes) +
                          " of memory one import may hold";
                }
                Leave("pictures that could not be read", media.name + " (" + why + ")");
                return std::nullopt;
            }
            // A picture whose name does not end in a picture extension is named by its leading
            // bytes instead, as decoding has shown it to be a picture.
            if (MediaKindOfExtension(extension) != MediaKind::Picture) {
                extension = PictureExtensionOf(bytes);
            }
        }
        DeckStaging::File out(m_staging, m_budget, "the picture " + media.name);
        out.Append(bytes);
        file.size = out.Size();
        file.path = out.Done();
        file.name = SafeMediaName(media.name, extension);
        // The bytes were staged unchanged, so drawnFrom marks them as an SVG still to be drawn
        // into the PNG its name promises.
        if (svg) {
            file.drawnFrom = media.name;
        }
    } else {
        // Sounds and videos are streamed into staging piece by piece, never held whole, and keep
        // the extension of their package name.
        DeckStaging::File out(m_staging, m_budget, "the file " + media.name);
        if (!m_source.Stream(media.name, [&](std::string_view piece) { out.Append(piece); })) {
            Leave("media files the deck names but does not hold", media.name);
            return std::nullopt;
        }
        file.size = out.Size();
        file.path = out.Done();
        file.name = SafeMediaName(media.name, ExtensionOf(media.name));
    }
    // Two package names may make the same safe name; PlaceDeckMedia makes the final ones
    // unique in the folder, this keeps them apart within the deck.
    const std::size_t seen = m_names[Lower(file.name)]++;
    // Names are counted without regard to case: the second file called a.png becomes a-2.png and
    // the third a-3.png, inserted before the last dot, which SafeMediaName always writes.
    if (seen > 0) {
        const std::size_t dot = file.name.rfind('.');
        file.name.insert(dot, "-" + std::to_string(seen + 1));
    }
    // Assigning through the reference caches the new index for later notes that name this file.
    taken = m_deck.media.size();
    m_deck.media.push_back(std::move(file));
    return taken;
}

std::optional<DeckFact> DeckFactMaker::Make(const ReducedHtml& question, const ReducedHtml& answer,
                                            const ReducedHtml& example) {
    // Checked before any file is taken, so a note refused for a long field stages nothing; it is
    // named by its question.
    for (const ReducedHtml* field : {&question, &answer, &example}) {
        if (field->text.size() > m_budget.Limits().maxFieldBytes) {
            Leave("notes with a field longer than the " +
                      SizeInWords(m_budget.Limits().maxFieldBytes) + " a text of a book may hold",
                  "\"" + Shorten(question.text) + "\"");
            return std::nullopt;
        }
    }
    DeckFact fact;
    fact.question = question.text;
    fact.answer = answer.text;
    fact.example = example.text;
    std::vector<Wanted> pending;
    // place fills a field with its file only when the field has no text and names exactly one
    // file, a picture only if picturesToo; otherwise the field's files wait in pending. A file
    // that cannot be taken leaves the field empty.
    const auto place = [&](std::size_t field, std::string& text, const ReducedHtml& from,
                           bool picturesToo) {
        std::vector<Wanted> media = MediaOf(from);
        if (text.empty() && media.size() == 1 && (picturesToo || media[0].kind != Kind::Picture)) {
            if (std::optional<std::size_t> index = Take(media[0])) {
                fact.media[field] = *index;
                text = m_deck.media[*index].name;
            }
            return;
        }
        pending.insert(pending.end(), media.begin(), media.end());
    };
    // A question of text and a picture is shown as one: the picture with the text beneath
    // (PrepareDeckMedia draws it). A question of text and a sound keeps its text; the sound
    // goes to the example, as the learner heard it with the question.
    std::vector<Wanted> asked = MediaOf(question);
    // Example: question "Paris" with p.png and s.mp3 and example "capital" ends as question
    // "p.png" with caption "Paris" and example "s.mp3", and "capital" is named among the examples
    // given up.
    if (!fact.question.empty() && !asked.empty()) {
        const auto picture = std::find_if(asked.begin(), asked.end(),
                                          [](const Wanted& w) { return w.kind == Kind::Picture; });
        if (picture != asked.end()) {
            if (std::optional<std::size_t> index = Take(*picture)) {
                fact.media[0] = *index;
                fact.caption = fact.question;
                fact.question = m_deck.media[*index].name;
            }
            asked.erase(picture);
        }
        const auto sound = std::find_if(asked.begin(), asked.end(),
                                        [](const Wanted& w) { return w.kind != Kind::Picture; });
        // An unplayable sound is not taken here; it stays in asked and so reaches pending, where
        // the last loop names it.
        if (sound != asked.end() && sound->kind != Kind::Unplayable) {
            if (std::optional<std::size_t> index = Take(*sound)) {
                if (!fact.example.empty()) {
                    Leave("examples given up for the sound of the question",
                          "\"" + Shorten(fact.example) + "\"");
                }
                fact.media[2] = *index;
                fact.example = m_deck.media[*index].name;
            }
            asked.erase(sound);
        }
        pending.insert(pending.end(), asked.begin(), asked.end());
    } else {
        // Reached when the question has no text or no files; with text and no files, place adds
        // nothing and the text stands.
        place(0, fact.question, question, true);
        // An empty question here means it held no file, several files, or one file that could not
        // be taken; such a note never becomes a fact.
        if (fact.question.empty()) {
            // Named by what it held: the question's files, else its answer or example.
            std::string what;
            for (const Wanted& m : MediaOf(question)) {
                what += (what.empty() ? "" : " and ") + m.name;
            }
            if (!answer.text.empty() || !example.text.empty()) {
                const bool byAnswer = !answer.text.empty();
                what += (what.empty() ? "" : ", ") + std::string(byAnswer ? "answer" : "example") +
                        " \"" + Shorten(byAnswer ? answer.text : example.text) + "\"";
            }
            if (!what.empty()) {
                Leave("notes left out because their question could not be carried over", what);
            } else {
                // Counted rather than named, as there is nothing to name it by.
                ++m_empty;
            }
            return std::nullopt;
        }
    }
    // The answer takes a lone file only when it is not a picture, so a picture in the answer goes
    // to pending and may end up in the example.
    place(1, fact.answer, answer, false);
    // When the question's sound already filled the example, the example's own files can only wait
    // in pending.
    if (fact.media[2] == DeckFact::kNoMedia) {
        place(2, fact.example, example, true);
    } else {
        const std::vector<Wanted> more = MediaOf(example);
        pending.insert(pending.end(), more.begin(), more.end());
    }
    // An example without text of its own takes the first file the other fields could not.
    std::size_t next = 0;
    // Example: answer "yes" with a.png and an empty example gives example "a.png". Files that fail
    // Take here are passed over, as Take has already named them.
    if (fact.example.empty()) {
        for (; next < pending.size(); ++next) {
            if (std::optional<std::size_t> index = Take(pending[next])) {
                fact.media[2] = *index;
                fact.example = m_deck.media[*index].name;
                ++next;
                break;
            }
        }
    }
    for (; next < pending.size(); ++next) {
        // An unplayable file is given to Take only so that its summary line names it; every other
        // file left is named as not fitting.
        if (pending[next].kind == Kind::Unplayable) {
            Take(pending[next]);
            continue;
        }
        Leave("media files that did not fit a fact's fields (one file a field)",
              pending[next].name + " in \"" + Shorten(fact.question) + "\"");
    }
    return fact;
}

// Call after the last Make; each reason gives one line, such as "2 media on the web, not in the
// file: x, y".
void DeckFactMaker::Finish() {
    for (const std::string& reason : m_leftOrder) {
        const std::vector<std::string>& left = m_left[reason];
        std::string line = std::to_string(left.size()) + " " + reason + ": ";
        for (std::size_t i = 0; i < left.size(); ++i) {
            line += (i > 0 ? ", " : "") + left[i];
        }
        m_deck.leftOut.push_back(line);
    }
    if (m_empty > 0) {
        m_deck.leftOut.push_back(
            std::to_string(m_empty) +
            (m_empty == 1 ? " note holds no text or file at all and was passed over."
                          : " notes hold no text or file at all and were passed over."));
    }
}

}  // namespace ovelle
