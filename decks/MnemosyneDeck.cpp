/*
 * Imports a Mnemosyne .cards archive. Its cards.xml log is parsed into tags, facts, cards, and the
 * card types and views of notes Mnemosyne took from Anki. Each card's fact then becomes one or
 * more deck facts, chosen by card type and fields. Field texts are plain text with HTML in them,
 * so MnemosyneHtml turns them into HTML for ReduceHtml. A DeckFactMaker builds the facts, reading
 * the media they name from the same zip through CardsMedia, and is finished after the last card.
 * Chapters come from each card's first tag, created in the order cards first use them.
 */
#include "decks/MnemosyneDeck.h"

#include <map>
#include <set>

#include <algorithm>
#include <cctype>
#include <cstring>

#include "decks/AnkiDeck.h"
#include "decks/DeckMedia.h"
#include "decks/DeckStaging.h"
#include "decks/DeckText.h"
#include "decks/DeckZip.h"
#include "decks/XmlDoc.h"

namespace ovelle {
namespace {

// Mnemosyne's log entry types that carry what is imported.
constexpr const char* kAddedCard = "6";
constexpr const char* kAddedTag = "10";
constexpr const char* kAddedFact = "16";
constexpr const char* kAddedFactView = "19";
constexpr const char* kAddedCardType = "22";

// Lets the fact maker stream media entries from the archive. It holds a reference, so the zip must
// outlive it.
class CardsMedia : public DeckMediaSource {
public:
    explicit CardsMedia(DeckZip& zip) : m_zip(zip) {}
    bool Stream(const std::string& name,
                const std::function<void(std::string_view)>& piece) override {
        return m_zip.Stream(name, piece);
    }

private:
    DeckZip& m_zip;
};

// Mnemosyne's cloze text marks each hidden part with square brackets.
std::vector<std::pair<std::string, std::string>> MnemosyneClozes(const std::string& text) {
    // Bracket pairs as opening and closing positions. A '[' inside a pair does not start a new
    // one, and an unclosed '[' ends the search.
    std::vector<std::pair<std::size_t, std::size_t>> parts;
    for (std::size_t at = text.find('['); at != std::string::npos; at = text.find('[', at + 1)) {
        const std::size_t close = text.find(']', at);
        if (close == std::string::npos) {
            break;
        }
        parts.emplace_back(at, close);
        at = close;
    }
    std::vector<std::pair<std::string, std::string>> facts;
    // One fact per pair: that pair is shown as its hint or "[...]", every other pair as its word.
    // "la [casa:house] es [roja]" gives "la [house] es roja" / "casa" and "la casa es [...]" /
    // "roja".
    for (const auto& part : parts) {
        const std::size_t open = part.first;
        std::string question, answer;
        std::size_t last = 0;
        for (const auto& [o, c] : parts) {
            // "[casa:house]": the text, and after the colon the hint shown in its place.
            const std::string inner = text.substr(o + 1, c - o - 1);
            const std::size_t colon = inner.find(':');
            // Without a colon, the substring up to npos takes the whole inner text as the word.
            const std::string word = inner.substr(0, colon);
            question.append(text, last, o - last);
            if (o == open) {
                question +=
                    "[" + (colon == std::string::npos ? "..." : inner.substr(colon + 1)) + "]";
                answer = word;
            } else {
                question += word;
            }
            last = c + 1;
        }
        question.append(text, last);
        facts.emplace_back(question, answer);
    }
    return facts;
}

// Anki's note types as Mnemosyne's Anki importer keeps them: card type "7::<id>", its fields
// "0", "1", ... (stored as "___0", ...), a cloze type marked in its extra data, the templates
// in its fact views' extra data.
struct AnkiType {
    // Set when the card type's extra data contains "'type': 1".
    bool cloze = false;
    std::vector<std::string> names;  // field names in order
    // The extra data of every fact view of this type, each followed by a newline.
    std::string templates;
};

// "[('0', 'Front'), ('1', 'Back')]" as Python writes it: the names in order.
std::vector<std::string> FieldNames(const std::string& list) {
    // Each name lies between the "', '" after its id and the next "')". In the example, the first
    // find gives "Front" and the next, searched from past it, gives "Back". A missing close ends
    // the list.
    std::vector<std::string> names;
    for (std::size_t at = list.find("', '"); at != std::string::npos;
         at = list.find("', '", at + 4)) {
        const std::size_t end = list.find("')", at + 4);
        if (end == std::string::npos) {
            break;
        }
        names.push_back(CleanText(list.substr(at + 4, end - at - 4)));
    }
    return names;
}

}  // namespace

std::string MnemosyneHtml(std::string_view text) {
    std::string html;
    html.reserve(text.size());
    // Line breaks become <br> except inside lists, tables, LaTeX, scripts and text areas,
    // whose own breaks mean nothing.
    int inBlock = 0;
    // inBlock is a flag, not a depth: opening any listed tag sets it and closing any clears it.
    // Tags match as a case-insensitive prefix after '<' or '</'.
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '<') {
            for (const char* tag : {"ul", "table", "latex", "script", "textarea"}) {
                const std::string_view rest = text.substr(i + 1);
                const std::size_t n = std::strlen(tag);
                const auto named = [&](std::string_view from) {
                    if (from.size() < n) {
                        return false;
                    }
                    for (std::size_t k = 0; k < n; ++k) {
                        if (std::tolower(static_cast<unsigned char>(from[k])) != tag[k]) {
                            return false;
                        }
                    }
                    return true;
                };
                if (named(rest)) {
                    inBlock = 1;
                } else if (!rest.empty() && rest[0] == '/' && named(rest.substr(1))) {
                    inBlock = 0;
                }
            }
        }
        if ((text[i] == '\n' || text[i] == '\r') && inBlock == 0) {
            html += "<br>";
        } else {
            html += text[i];
        }
    }
    // A "<" with no ">" before the next "<" or the end opens no tag: it is text.
    std::string out;
    out.reserve(html.size());
    // The last '<' not yet closed by '>'; when another '<' comes first, the earlier one is
    // hanging. "a < b <i>c</i>" becomes "a &lt; b <i>c</i>".
    std::size_t pending = std::string::npos;
    std::vector<std::size_t> hanging;
    for (std::size_t i = 0; i < html.size(); ++i) {
        if (html[i] == '<') {
            if (pending != std::string::npos) {
                hanging.push_back(pending);
            }
            pending = i;
        } else if (html[i] == '>') {
            pending = std::string::npos;
        }
    }
    if (pending != std::string::npos) {
        hanging.push_back(pending);
    }
    // `hanging` is in ascending order, so one index steps through it while copying.
    std::size_t next = 0;
    for (std::size_t i = 0; i < html.size(); ++i) {
        if (next < hanging.size() && hanging[next] == i) {
            out += "&lt;";
            ++next;
        } else {
            out += html[i];
        }
    }
    return out;
}

Deck ReadMnemosyneCards(std::string_view bytes, const std::string& fallbackTitle,
                        const DeckLimits& limits, const DeckProgress& progress) {
    // The zip reads `bytes` in place; it and the budget live only for this call.
    auto staging = std::make_shared<DeckStaging>("");
    DeckBudget budget(limits, staging->Folder());
    DeckZip zip(bytes, budget);
    return ReadMnemosyneCards(zip, fallbackTitle, staging, progress);
}

Deck ReadMnemosyneCards(DeckZip& zip, const std::string& fallbackTitle,
                        const std::shared_ptr<DeckStaging>& staging, const DeckProgress& progress) {
    std::optional<std::string> xml = zip.Read("cards.xml");
    if (!xml) {
        throw DeckError("It is no Mnemosyne cards file: it holds no cards.xml.");
    }
    // The parsed size is checked against the budget first, then held while `list` lives, which is
    // until this function returns.
    const std::uint64_t parsed = XmlMemoryBound(*xml);
    zip.Budget().HoldWhole(parsed, "Its card list (cards.xml), once parsed,");
    // The parsed list stays while its cards are made: their facts and pictures come beside it.
    const DeckBudget::Holding list =
        zip.Budget().Hold(parsed, "Its card list (cards.xml), once parsed,");
    XmlDocPtr doc = ParseXml(*xml);
    // The raw text is freed once parsed; only the tree is used afterwards.
    xml.reset();
    const xmlNode* root = doc ? xmlDocGetRootElement(doc.get()) : nullptr;
    if (!XmlNamed(root, "openSM2sync")) {
        throw DeckError("Its card list is damaged or not Mnemosyne's.");
    }
    std::map<std::string, std::string> tags;
    struct Fact {
        std::map<std::string, std::string> fields;
        std::vector<std::string> order;
    };
    std::map<std::string, Fact> facts;
    struct Card {
        std::string fact, type, tag;
    };
    std::vector<Card> cards;
    std::map<std::string, AnkiType> ankiTypes;
    std::map<std::string, std::string> viewTemplates;  // fact view id -> its extra data
    Deck deck;
    deck.staging = staging;
    for (const xmlNode* log : XmlChildren(root, "log")) {
        const std::string type = XmlAttribute(log, "type");
        const std::string id = XmlAttribute(log, "o_id");
        if (type == kAddedTag) {
            tags[id] = CleanText(XmlText(XmlChild(log, "name")));
        } else if (type == kAddedFact) {
            Fact& fact = facts[id];
            for (const xmlNode* c = log->children; c != nullptr; c = c->next) {
                if (c->type == XML_ELEMENT_NODE) {
                    // Each element child is a field named by its tag, kept in written order. Its
                    // text stays raw and is reduced per card.
                    const std::string key = reinterpret_cast<const char*>(c->name);
                    fact.order.push_back(key);
                    fact.fields[key] = XmlText(c);
                }
            }
        } else if (type == kAddedCard) {
            Card card;
            card.fact = XmlAttribute(log, "fact");
            card.type = XmlAttribute(log, "card_t");
            const std::string tagList = XmlAttribute(log, "tags");
            // Only the first tag in the comma-separated list decides the chapter.
            card.tag = tagList.substr(0, tagList.find(','));
            const std::string grade = XmlAttribute(log, "gr");
            // Any grade given other than -1 marks the deck as having had scheduling.
            if (!grade.empty() && grade != "-1") {
                deck.hadScheduling = true;
            }
            cards.push_back(std::move(card));
        } else if (type == kAddedCardType && id.starts_with("7::")) {
            AnkiType& anki = ankiTypes[id];
            anki.names = FieldNames(XmlText(XmlChild(log, "fact_keys_and_names")));
            anki.cloze = XmlText(XmlChild(log, "extra")).find("'type': 1") != std::string::npos;
        } else if (type == kAddedFactView && id.starts_with("7::")) {
            viewTemplates[id] = XmlText(XmlChild(log, "extra"));
        }
    }
    for (auto& [id, anki] : ankiTypes) {
        // Fact view ids extend their card type's id after a '.', so in the sorted map they are
        // contiguous from lower_bound: "7::x.0" and "7::x.1" both belong to "7::x".
        for (auto v = viewTemplates.lower_bound(id + ".");
             v != viewTemplates.end() && v->first.starts_with(id + "."); ++v) {
            anki.templates += v->second + "\n";
        }
    }

    CardsMedia source(zip);
    DeckBudget& budget = zip.Budget();
    DeckFactMaker maker(deck, source, budget, *staging);
    // A fact the maker returns is counted in the budget by its text sizes before it is stored. An
    // empty optional adds nothing.
    const auto keep = [&](std::vector<DeckFact>& into, std::optional<DeckFact> fact) {
        if (fact) {
            budget.AddFact(fact->question.size() + fact->answer.size() + fact->example.size());
            into.push_back(std::move(*fact));
        }
    };
    std::map<std::string, std::size_t> chapterOf;
    std::set<std::string> done;
    const std::string title = CleanText(fallbackTitle);
    std::size_t index = 0;
    for (const Card& card : cards) {
        // Checked every 512 cards and mapped onto 0.1 to 1.0, so card 1024 of 2048 reports 0.55. A
        // false return cancels the import.
        if (progress && ++index % 512 == 0 &&
            !progress(0.1 + 0.9 * static_cast<double>(index) / static_cast<double>(cards.size()))) {
            throw DeckCancelled();
        }
        // Both directions of a fact are one card pair here, and one fact in the book.
        const auto fact = facts.find(card.fact);
        // Marked done before the fact is looked up, so a missing fact is reported once however
        // many cards name it.
        if (!done.insert(card.fact).second) {
            continue;
        }
        if (fact == facts.end()) {
            maker.Leave("cards whose fact is not in the file", card.fact);
            continue;
        }
        const auto tag = tags.find(card.tag);
        // A missing tag, or Mnemosyne's untagged marker, puts the card in the title chapter;
        // "Spanish::Verbs" becomes "Spanish - Verbs".
        std::string name = tag == tags.end() || tag->second == "__UNTAGGED__"
                               ? title
                               : ChapterNameOf(tag->second, "::");
        // A chapter is created the first time its name is used and found again by name after that.
        auto [at, added] = chapterOf.try_emplace(name, deck.chapters.size());
        if (added) {
            deck.chapters.push_back({name, {}});
        }
        const auto has = [&](const std::string& key) { return fact->second.fields.contains(key); };
        const auto field = [&](const std::string& key) {
            const auto f = fact->second.fields.find(key);
            // A missing field reduces to empty text with no media.
            return ReduceHtml(MnemosyneHtml(f == fact->second.fields.end() ? "" : f->second));
        };
        std::vector<DeckFact>& into = deck.chapters[at->second].facts;
        const auto add = [&](const ReducedHtml& q, const ReducedHtml& a, const ReducedHtml& e) {
            keep(into, maker.Make(q, a, e));
        };
        const auto text = [](const std::string& t) {
            ReducedHtml r;
            r.text = t;
            return r;
        };
        // The card type up to its first ':', or the whole type when it has none.
        const std::string kind = card.type.substr(0, card.type.find(':'));
        if (card.type.starts_with("7::")) {
            // A note Mnemosyne took from Anki: as Anki shows it.
            std::vector<std::string> names;
            std::vector<ReducedHtml> fields;
            // Anki fields are stored as ___0, ___1 and so on, and the scan stops at the first
            // missing number.
            for (std::size_t i = 0; has("___" + std::to_string(i)); ++i) {
                names.push_back(std::to_string(i));
                fields.push_back(field("___" + std::to_string(i)));
            }
            const auto type = ankiTypes.find(card.type);
            // Hidden fields are removed only when the type is known and its field names match the
            // count. Erasing from the end keeps the remaining indices valid.
            if (type != ankiTypes.end() && type->second.names.size() == fields.size()) {
                const std::vector<bool> shown =
                    AnkiFieldsShown(type->second.names, type->second.templates);
                for (std::size_t i = fields.size(); i-- > 0;) {
                    if (!shown[i]) {
                        fields.erase(fields.begin() + static_cast<std::ptrdiff_t>(i));
                    }
                }
            }
            if (fields.empty()) {
                // An empty field keeps fields[0] valid below.
                fields.emplace_back();
            }
            const ReducedHtml rest = JoinFields(fields, 2);
            if (type != ankiTypes.end() && type->second.cloze) {
                const ReducedHtml extra = JoinFields(fields, 1);
                // Each cloze in the first field gives a fact asked with that field's media; the
                // other fields form the example.
                for (const ClozeFact& c : ClozeFacts(fields[0].text)) {
                    ReducedHtml q = fields[0];
                    q.text = c.question;
                    add(q, text(c.answer), extra);
                }
                continue;
            }
            // Otherwise the first field asks, the second answers, and the rest form the example.
            add(fields[0], fields.size() > 1 ? fields[1] : ReducedHtml{}, rest);
            continue;
        }
        if (has("text")) {  // cloze
            const ReducedHtml whole = field("text");
            // Each gap is its own fact, and every question keeps the whole text's media.
            for (const auto& [q, a] : MnemosyneClozes(whole.text)) {
                ReducedHtml question = whole;
                question.text = q;
                add(question, text(a), ReducedHtml{});
            }
            continue;
        }
        if (kind == "3" || kind == "6") {
            // Vocabulary: foreign word, pronunciation, meaning, notes. Sentence: the same with
            // a sentence, whose gaps ("[word:hint]") are each asked with the meaning beside
            // the answer.
            ReducedHtml example = JoinFields({field("p_1"), field("n")}, 0);
            // Pronunciation and notes, on separate lines, form the example shared by every fact of
            // this card.
            const ReducedHtml meaning = field("m_1");
            const ReducedHtml front = field("f");
            // Only sentence cards are searched for gaps.
            const auto gaps = kind == "6" ? MnemosyneClozes(front.text)
                                          : std::vector<std::pair<std::string, std::string>>{};
            if (gaps.empty()) {
                add(front, meaning, example);
                continue;
            }
            for (const auto& [q, word] : gaps) {
                ReducedHtml question = front;
                question.text = q;
                ReducedHtml answer = meaning;
                // The answer is the gap's word, with the meaning on the next line and the
                // meaning's media.
                answer.text = word + (meaning.text.empty() ? "" : "\n" + meaning.text);
                if (q == "[...]" && !meaning.text.empty()) {
                    // The gap is the whole sentence: Mnemosyne asks with the meaning.
                    question = meaning;
                    answer = text(word);
                }
                add(question, answer, example);
            }
            continue;
        }
        if (kind == "4") {
            // Map: the marked map asks for the place's name; the blank map is the marked one
            // without its marker and adds nothing.
            const ReducedHtml blank = field("blank");
            add(field("marked"), field("loc"), ReducedHtml{});
            // Pictures of the blank map are reported as left out rather than imported.
            for (const std::string& p : blank.pictures) {
                maker.Leave("blank maps of Map cards (the question shows the marked map)", p);
            }
            continue;
        }
        if (has("f") || has("b")) {
            add(field("f"), field("b"), ReducedHtml{});
            continue;
        }
        // A card type of the user's own: its first two fields in the order written, the
        // others as the example.
        std::vector<ReducedHtml> fields;
        // Fields come in the order the log wrote them. Padding to two lets a fact with one field
        // or none still be made.
        for (const std::string& key : fact->second.order) {
            fields.push_back(field(key));
        }
        fields.resize(std::max<std::size_t>(fields.size(), 2));
        add(fields[0], fields[1], JoinFields(fields, 2));
    }
    // Runs once, after every card has been made.
    maker.Finish();
    return deck;
}

}  // namespace ovelle
