/*
 * Turns text from other programs into UTF-8 the book can store, and reduces HTML fields to plain
 * text plus the media they name. Text files are sorted by their byte order mark: UTF-16 is
 * converted with iconv, and everything else goes through CleanText. ReduceHtml cleans the bytes,
 * parses them with libxml2's forgiving HTML parser and hands the tree to a Reducer. The Reducer's
 * Walk gathers collapsed text, pending line breaks and media names, and its Finish trims the text
 * and pulls Anki's inline sound tags out of it. JoinFields merges reduced fields for callers that
 * need several as one.
 */
#include "decks/DeckText.h"

#include <iconv.h>
#include <libxml/HTMLparser.h>
#include <libxml/tree.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "decks/Deck.h"
#include "platform/StoredText.h"

namespace ovelle {
namespace {

// Closes the iconv descriptor when it goes out of scope, so every return path of FromUtf16
// releases it.
struct IconvCloser {
    iconv_t cd;
    ~IconvCloser() { iconv_close(cd); }
};

// UTF-16 to UTF-8 with iconv; false when it does not convert (a lone surrogate, a cut-off
// pair).
bool FromUtf16(std::string_view in, const char* from, std::string& out) {
    const iconv_t cd = iconv_open("UTF-8", from);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        return false;
    }
    IconvCloser closer{cd};
    out.clear();
    // UTF-16 grows by at most half in UTF-8: two bytes give at most three, and a four-byte
    // surrogate pair gives four.
    out.reserve(in.size() + in.size() / 2);
    char* inPtr = const_cast<char*>(in.data());
    std::size_t inLeft = in.size();
    char buffer[4096];
    // Output passes through a fixed 4 KiB buffer. When it fills, iconv stops with E2BIG, the
    // converted part is appended, and the loop resumes where the input pointer was left.
    while (inLeft > 0) {
        char* outPtr = buffer;
        std::size_t outLeft = sizeof buffer;
        const std::size_t done = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
        out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
        // Any other error ends the conversion with false, such as an invalid sequence (EILSEQ) or
        // input that ends inside a character (EINVAL).
        if (done == static_cast<std::size_t>(-1) && errno != E2BIG) {
            return false;
        }
    }
    return true;
}

void DropNuls(std::string& s) {
    std::erase(s, '\0');
}

}  // namespace

// StoredToUtf8 does the encoding work, and NULs are dropped afterwards so they never reach storage
// or the HTML parser.
std::string CleanText(std::string_view text) {
    std::string out = StoredToUtf8(text);
    DropNuls(out);
    return out;
}

// Splits on each occurrence of `separator` and joins the parts with " - ", so
// "Spanish::Verbs::Irregular" with "::" gives "Spanish - Verbs - Irregular". Cleaning is done
// once, on the joined string.
std::string ChapterNameOf(const std::string& nested, const std::string& separator) {
    std::string out;
    std::size_t from = 0;
    for (;;) {
        const std::size_t at = nested.find(separator, from);
        out.append(nested, from, at == std::string::npos ? std::string::npos : at - from);
        if (at == std::string::npos) {
            return CleanText(out);
        }
        out += " - ";
        from = at + separator.size();
    }
}

std::string TextFileToUtf8(std::string_view bytes) {
    std::string out;
    // A UTF-8 mark is only stripped; the bytes after it still go through CleanText like unmarked
    // text.
    if (bytes.starts_with("\xEF\xBB\xBF")) {
        bytes.remove_prefix(3);
    } else if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) {
        // FF FE marks little-endian and FE FF big-endian. The two mark bytes are skipped so iconv
        // does not turn them into a character.
        const char* from = bytes[0] == '\xFF' ? "UTF-16LE" : "UTF-16BE";
        if (!FromUtf16(bytes.substr(2), from, out)) {
            throw DeckError("The UTF-16 text in it is broken.");
        }
        // Converted UTF-16 bypasses CleanText, so a U+0000 that became a zero byte is removed
        // here.
        DropNuls(out);
        return out;
    }
    return CleanText(bytes);
}

namespace {

bool IsNamed(const xmlNode* node, const char* name) {
    return node->name != nullptr &&
           xmlStrcasecmp(node->name, reinterpret_cast<const xmlChar*>(name)) == 0;
}

// Elements that start and end a line in the reduced text; inline elements such as span or b add no
// break.
bool IsBlock(const xmlNode* node) {
    for (const char* name : {"div", "p", "li", "tr", "h1", "h2", "h3", "h4", "h5", "h6", "ul", "ol",
                             "table", "blockquote", "pre"}) {
        if (IsNamed(node, name)) {
            return true;
        }
    }
    return false;
}

// Walks a parsed HTML tree once, building `m_text` with whitespace collapsed and breaks pending,
// and collecting media names into `result`. Finish must run after the last Walk, since only it
// sets result.text.
class Reducer {
public:
    ReducedHtml result;

    void Walk(const xmlNode* node, int depth) {
        // libxml2 already caps nesting; this keeps the walk's own stack small as well.
        if (depth > 256) {
            // Anything nested deeper than this is dropped without a trace.
            return;
        }
        for (; node != nullptr; node = node->next) {
            if (node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE) {
                AddText(reinterpret_cast<const char*>(node->content));
            } else if (node->type == XML_ELEMENT_NODE) {
                // These elements hold nothing to show, so their whole subtree is skipped.
                if (IsNamed(node, "script") || IsNamed(node, "style") || IsNamed(node, "head")) {
                    continue;
                }
                if (IsNamed(node, "br")) {
                    HardBreak();
                    continue;
                }
                const bool picture = IsNamed(node, "img");
                if (picture || IsNamed(node, "audio") || IsNamed(node, "video") ||
                    IsNamed(node, "source")) {
                    // Mnemosyne writes its sounds and videos as <audio src> and <video src>.
                    xmlChar* src = xmlGetProp(node, reinterpret_cast<const xmlChar*>("src"));
                    if (src != nullptr) {
                        (picture ? result.pictures : result.sounds)
                            .emplace_back(reinterpret_cast<const char*>(src));
                        xmlFree(src);
                    }
                    if (picture) {
                        // An image ends here. Audio, video and source elements go on to have their
                        // children walked, so source elements inside a video add their own src.
                        continue;
                    }
                }
                const bool block = IsBlock(node);
                // Breaks before and after a block are only pending, so adjacent blocks yield a
                // single newline between their texts.
                if (block) {
                    SoftBreak();
                }
                Walk(node->children, depth + 1);
                if (block) {
                    SoftBreak();
                }
            }
        }
    }

    // Example: m_text " a \n b \n" becomes "a\nb". The space before each newline is popped, the
    // one after it is skipped, and the trailing newline is trimmed.
    void Finish() {
        std::string& t = m_text;
        // Spaces next to a line break and at either end go.
        std::string out;
        out.reserve(t.size());
        for (char c : t) {
            if (c == '\n') {
                while (!out.empty() && out.back() == ' ') {
                    out.pop_back();
                }
            } else if (c == ' ' && (out.empty() || out.back() == '\n')) {
                continue;
            }
            out += c;
        }
        while (!out.empty() && (out.back() == ' ' || out.back() == '\n')) {
            out.pop_back();
        }
        std::size_t start = out.find_first_not_of('\n');
        result.text = start == std::string::npos ? std::string() : out.substr(start);
        // Sound tags are taken out after trimming, so the search runs over the final text.
        TakeSounds();
    }

private:
    std::string m_text;
    // Set at a block boundary and turned into a newline only when the next visible character
    // arrives, so a block at the very start or end adds no empty line.
    bool m_softBreak = false;

    // Collapses each run of whitespace, including UTF-8 no-break spaces (C2 A0), into one space.
    // No space is added at the start or right after a newline.
    void AddText(const char* text) {
        if (text == nullptr) {
            return;
        }
        for (const char* p = text; *p != '\0'; ++p) {
            const char c = *p;
            const bool nbsp = c == '\xC2' && p[1] == '\xA0';
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || nbsp) {
                if (nbsp) {
                    ++p;
                }
                if (!m_text.empty() && m_text.back() != ' ' && m_text.back() != '\n') {
                    m_text += ' ';
                }
                continue;
            }
            // A pending soft break becomes a newline unless the text is empty or already ends with
            // one. A space left before it is removed later by Finish.
            if (m_softBreak) {
                m_softBreak = false;
                if (!m_text.empty() && m_text.back() != '\n') {
                    m_text += '\n';
                }
            }
            m_text += c;
        }
    }
    // Unlike a soft break, br always adds a newline, so two br in a row give an empty line. It
    // also cancels any pending soft break.
    void HardBreak() {
        m_softBreak = false;
        m_text += '\n';
    }
    void SoftBreak() { m_softBreak = true; }

    // Anki writes a sound as "[sound:name]" in the text itself.
    void TakeSounds() {
        // Example: "hi [sound:a.mp3] there" gives text "hi  there" and sound "a.mp3"; 7 is the
        // length of "[sound:".
        std::string& t = result.text;
        std::string kept;
        std::size_t from = 0;
        for (;;) {
            const std::size_t at = t.find("[sound:", from);
            const std::size_t end = at == std::string::npos ? at : t.find(']', at);
            // An opening "[sound:" with no closing bracket stays in the text, along with
            // everything after it.
            if (end == std::string::npos) {
                kept.append(t, from);
                break;
            }
            kept.append(t, from, at - from);
            result.sounds.push_back(t.substr(at + 7, end - at - 7));
            from = end + 1;
        }
        // Taking a sound out may leave spaces or breaks at the ends.
        const std::size_t first = kept.find_first_not_of(" \n");
        const std::size_t last = kept.find_last_not_of(" \n");
        t = first == std::string::npos ? std::string() : kept.substr(first, last - first + 1);
    }
};

struct DocFree {
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};

}  // namespace

// Texts are joined with single newlines and empty texts are skipped, while media from every field
// is kept: texts "a", "", "b" from 0 give "a\nb". A `from` at or past the end yields an empty
// result.
ReducedHtml JoinFields(const std::vector<ReducedHtml>& fields, std::size_t from) {
    ReducedHtml joined;
    for (std::size_t i = from; i < fields.size(); ++i) {
        const ReducedHtml& f = fields[i];
        if (!f.text.empty()) {
            joined.text += (joined.text.empty() ? "" : "\n") + f.text;
        }
        joined.pictures.insert(joined.pictures.end(), f.pictures.begin(), f.pictures.end());
        joined.sounds.insert(joined.sounds.end(), f.sounds.begin(), f.sounds.end());
    }
    return joined;
}

ReducedHtml ReduceHtml(std::string_view html) {
    const std::string text = CleanText(html);
    Reducer reducer;
    // htmlReadMemory takes an int length, so longer input is not parsed. Like empty input, it
    // gives an empty result, because Finish still runs.
    if (!text.empty() && text.size() < static_cast<std::size_t>(INT32_MAX)) {
        const int options =
            HTML_PARSE_RECOVER | HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING |
            // libxml2's HTML parser honours this too: a text over 10 MB is read whole, not cut.
            XML_PARSE_HUGE;
        std::unique_ptr<xmlDoc, DocFree> doc(
            htmlReadMemory(text.data(), static_cast<int>(text.size()), nullptr, "UTF-8", options));
        if (doc) {
            reducer.Walk(doc->children, 0);
        }
    }
    reducer.Finish();
    return reducer.result;
}

}  // namespace ovelle
