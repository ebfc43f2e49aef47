#include "decks/MnemosyneDeck.h"

#include <map>
#include <set>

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
    for (const auto& part : parts) {
        const std::size_t open = part.first;
        std::string question, answer;
        std::size_t last = 0;
        for (const auto& [o, c] : parts) {
            // "[casa:house]": the text, and after the colon the hint shown in its place.
            const std::string inner = text.substr(o + 1, c - o - 1);
            const std::size_t colon = inner.find(':');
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

}  // namespace

Deck ReadMnemosyneCards(std::string_view bytes, const std::string& fallbackTitle,
                        const DeckLimits& limits, const DeckProgress& progress) {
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
    zip.Budget().HoldWhole(XmlMemoryBound(*xml), "Its card list (cards.xml), once parsed,");
    XmlDocPtr doc = ParseXml(*xml);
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
            card.tag = tagList.substr(0, tagList.find(','));
            const std::string grade = XmlAttribute(log, "gr");
            if (!grade.empty() && grade != "-1") {
                deck.hadScheduling = true;
            }
            cards.push_back(std::move(card));
        }
    }

    CardsMedia source(zip);
    DeckBudget& budget = zip.Budget();
    DeckFactMaker maker(deck, source, budget, *staging);
    const auto keep = [&](std::vector<DeckFact>& into, std::optional<DeckFact> fact) {
        if (fact && !(fact->question.empty() && fact->answer.empty())) {
            budget.AddFact(fact->question.size() + fact->answer.size() + fact->example.size());
            into.push_back(std::move(*fact));
        }
    };
    std::map<std::string, std::size_t> chapterOf;
    std::set<std::string> done;
    const std::string title = CleanText(fallbackTitle);
    std::size_t index = 0;
    for (const Card& card : cards) {
        if (progress && ++index % 512 == 0 &&
            !progress(0.1 + 0.9 * static_cast<double>(index) / static_cast<double>(cards.size()))) {
            throw DeckCancelled();
        }
        // Both directions of a fact are one card pair here, and one fact in the book.
        const auto fact = facts.find(card.fact);
        if (fact == facts.end() || !done.insert(card.fact).second) {
            continue;
        }
        const auto tag = tags.find(card.tag);
        std::string name = tag == tags.end() || tag->second == "__UNTAGGED__"
                               ? title
                               : ChapterNameOf(tag->second, "::");
        auto [at, added] = chapterOf.try_emplace(name, deck.chapters.size());
        if (added) {
            deck.chapters.push_back({name, {}});
        }
        const auto field = [&](const char* key) {
            const auto f = fact->second.fields.find(key);
            return ReduceHtml(f == fact->second.fields.end() ? std::string() : f->second);
        };
        std::vector<DeckFact>& into = deck.chapters[at->second].facts;
        const std::string kind = card.type.substr(0, card.type.find(':'));
        if (fact->second.fields.contains("text")) {  // cloze
            const ReducedHtml text = field("text");
            for (const auto& [q, a] : MnemosyneClozes(text.text)) {
                ReducedHtml question = text, answer;
                question.text = q;
                answer.text = a;
                keep(into, maker.Make(question, answer, ReducedHtml{}));
            }
            continue;
        }
        if (kind == "3") {  // vocabulary: foreign word, pronunciation, meaning, notes
            ReducedHtml example = field("p_1");
            const ReducedHtml notes = field("n");
            if (!notes.text.empty()) {
                example.text += (example.text.empty() ? "" : "\n") + notes.text;
            }
            example.pictures.insert(example.pictures.end(), notes.pictures.begin(),
                                    notes.pictures.end());
            example.sounds.insert(example.sounds.end(), notes.sounds.begin(), notes.sounds.end());
            keep(into, maker.Make(field("f"), field("m_1"), example));
            continue;
        }
        if (fact->second.fields.contains("f") || fact->second.fields.contains("b")) {
            keep(into, maker.Make(field("f"), field("b"), ReducedHtml{}));
            continue;
        }
        // A card type of the user's own: its first two fields in the order written.
        const std::vector<std::string>& order = fact->second.order;
        keep(into, maker.Make(field(order.empty() ? "" : order[0].c_str()),
                              field(order.size() < 2 ? "" : order[1].c_str()), ReducedHtml{}));
    }
    maker.Finish();
    for (DeckChapter& chapter : deck.chapters) {
        std::erase_if(chapter.facts,
                      [](const DeckFact& f) { return f.question.empty() && f.answer.empty(); });
    }
    return deck;
}

}  // namespace ovelle
