/*
 * Imports a KVTML 2 vocabulary document as a Deck. Each entry becomes at most one fact built from
 * its translations, kept in a map by id and in file order. Lessons are collected depth-first, and
 * each one takes the entries it lists that no earlier lesson took. Entries left over form a
 * chapter named by the title, placed first. Entries without a question, and entries naming media,
 * are reported in the deck's left-out notes.
 */
#include "decks/KvtmlDeck.h"

#include <map>
#include <set>

#include "decks/DeckText.h"
#include "decks/XmlDoc.h"

namespace ovelle {
namespace {

// A fact, flagged when either translation names an image or a sound.
struct Entry {
    DeckFact fact;
    bool hasMedia = false;
};

// The first translation child whose id matches, or null when the entry has none for that language.
const xmlNode* Translation(const xmlNode* entry, const std::string& id) {
    for (const xmlNode* t : XmlChildren(entry, "translation")) {
        if (XmlAttribute(t, "id") == id) {
            return t;
        }
    }
    return nullptr;
}

// A lesson's entries: <entry id="N"/> in KVTML 2 as KDE writes it, <entryid>N</entryid> in
// the earlier form some shipped files keep. Nested lessons are named "Outer - Inner".
void CollectLessons(const xmlNode* parent, const std::string& prefix, int depth,
                    std::vector<std::pair<std::string, std::vector<std::string>>>& lessons) {
    // Lessons nested deeper than this are ignored.
    if (depth > 32) {
        return;
    }
    for (const xmlNode* c = parent->children; c != nullptr; c = c->next) {
        if (!XmlNamed(c, "container") && !XmlNamed(c, "lesson")) {
            continue;
        }
        std::string name = CleanText(XmlText(XmlChild(c, "name")));
        if (!prefix.empty()) {
            name = prefix + " - " + name;
        }
        std::vector<std::string> ids;
        for (const xmlNode* e : XmlChildren(c, "entry")) {
            ids.push_back(XmlAttribute(e, "id"));
        }
        for (const xmlNode* e : XmlChildren(c, "entryid")) {
            ids.push_back(XmlText(e));
        }
        // Each lesson is listed before its nested ones, so the first-come placement later favours
        // the outer lesson.
        lessons.emplace_back(name, std::move(ids));
        CollectLessons(c, name, depth + 1, lessons);
    }
}

}  // namespace

Deck ReadKvtmlDeck(std::string_view bytes, const std::string& fallbackTitle) {
    XmlDocPtr doc = ParseXml(bytes);
    const xmlNode* root = doc ? xmlDocGetRootElement(doc.get()) : nullptr;
    if (!XmlNamed(root, "kvtml")) {
        throw DeckError("It is not a KDE vocabulary (KVTML) file.");
    }
    // "2.0" passes; any version not starting with "2" is refused.
    if (!XmlAttribute(root, "version").starts_with("2")) {
        throw DeckError("It is a KVTML file of an older version; only KVTML 2 can be imported.");
    }
    Deck deck;
    std::string title = CleanText(XmlText(XmlChild(XmlChild(root, "information"), "title")));
    if (title.empty()) {
        title = CleanText(fallbackTitle);
    }
    std::vector<std::string> languages;
    for (const xmlNode* id : XmlChildren(XmlChild(root, "identifiers"), "identifier")) {
        languages.push_back(XmlAttribute(id, "id"));
    }
    const bool wordList = languages.size() < 2;
    // With no identifiers, translation id "0" is tried. In a word list, question and answer come
    // from the same translation.
    const std::string first = languages.empty() ? "0" : languages[0];
    const std::string second = wordList ? first : languages[1];

    std::map<std::string, Entry> entries;
    std::vector<std::string> order;
    std::size_t withMedia = 0;
    std::string noQuestion;
    std::size_t noQuestions = 0;
    for (const xmlNode* e : XmlChildren(XmlChild(root, "entries"), "entry")) {
        const xmlNode* q = Translation(e, first);
        const xmlNode* a = Translation(e, second);
        Entry entry;
        if (wordList) {
            entry.fact.question = CleanText(XmlText(XmlChild(q, "comment")));
            entry.fact.answer = CleanText(XmlText(XmlChild(q, "text")));
            if (entry.fact.question.empty()) {
                // A word without its hint is asked as itself, never as an empty question.
                std::swap(entry.fact.question, entry.fact.answer);
            }
        } else {
            entry.fact.question = CleanText(XmlText(XmlChild(q, "text")));
            entry.fact.answer = CleanText(XmlText(XmlChild(a, "text")));
            // The example is the first non-empty one of: question example, question comment,
            // answer example, answer comment.
            for (const xmlNode* from : {q, a}) {
                for (const char* field : {"example", "comment"}) {
                    if (entry.fact.example.empty()) {
                        entry.fact.example = CleanText(XmlText(XmlChild(from, field)));
                    }
                }
            }
        }
        for (const xmlNode* from : {q, a}) {
            if (XmlChild(from, "image") != nullptr || XmlChild(from, "sound") != nullptr) {
                entry.hasMedia = true;
            }
        }
        // Counted even for entries that are left out below or dropped as duplicates.
        withMedia += entry.hasMedia ? 1 : 0;
        if (entry.fact.question.empty()) {
            // No fact without a question; one with only an answer is named.
            if (!entry.fact.answer.empty()) {
                noQuestion += (noQuestion.empty() ? "" : ", ") + std::string("answer \"") +
                              entry.fact.answer.substr(0, entry.fact.answer.find('\n')) + "\"";
                ++noQuestions;
            }
            continue;
        }
        const std::string id = XmlAttribute(e, "id");
        // An id already seen keeps its first entry; the later one is dropped.
        if (entries.emplace(id, std::move(entry)).second) {
            order.push_back(id);
        }
    }

    std::vector<std::pair<std::string, std::vector<std::string>>> lessons;
    // A word list's lessons are not read, so all its entries go into the title chapter.
    if (!wordList) {
        if (const xmlNode* l = XmlChild(root, "lessons")) {
            CollectLessons(l, "", 0, lessons);
        }
    }
    std::set<std::string> placed;
    for (auto& [name, ids] : lessons) {
        DeckChapter chapter;
        chapter.name = name;
        for (const std::string& id : ids) {
            auto it = entries.find(id);
            // `placed` puts each entry in at most one chapter. Ids of unknown or question-less
            // entries are skipped.
            if (it != entries.end() && placed.insert(id).second) {
                chapter.facts.push_back(it->second.fact);
            }
        }
        if (!chapter.facts.empty()) {
            deck.chapters.push_back(std::move(chapter));
        }
    }
    DeckChapter rest;
    rest.name = title;
    for (const std::string& id : order) {
        if (!placed.contains(id)) {
            // operator[] finds an existing entry here, since `order` holds only ids that were
            // inserted.
            rest.facts.push_back(entries[id].fact);
        }
    }
    if (!rest.facts.empty()) {
        // Unplaced entries come before the lesson chapters.
        deck.chapters.insert(deck.chapters.begin(), std::move(rest));
    }
    if (deck.chapters.empty()) {
        throw DeckError("There is nothing to import in it.");
    }
    if (noQuestions > 0) {
        deck.leftOut.push_back(std::to_string(noQuestions) +
                               " entries left out because they have no question: " + noQuestion);
    }
    if (withMedia > 0) {
        deck.leftOut.push_back(std::to_string(withMedia) +
                               (withMedia == 1 ? " entry names" : " entries name") +
                               " pictures or sounds outside the file; they were not imported.");
    }
    return deck;
}

}  // namespace ovelle
