/*
 * Parses outside XML bytes into an owned libxml2 document and offers small lookups over its tree.
 * ParseXml first reads the bytes as given; if that fails and they are not valid UTF-8, it retries
 * on CleanText's output, read as UTF-8. Each lookup returns an empty result, null or false for a
 * null node, so calls can be chained from XmlChild without checks.
 */
#include "decks/XmlDoc.h"

#include <libxml/parser.h>

#include <algorithm>
#include <climits>

#include "decks/DeckText.h"
#include "platform/StoredText.h"

namespace ovelle {

std::uint64_t XmlMemoryBound(std::string_view bytes) {
    std::uint64_t nodes = 0;
    for (const char c : bytes) {
        // Counts '<', '=' and '&' as a rough tally of elements, attributes and references, each
        // charged 256 bytes. For example, "<a b='1'/>" is 10 bytes with one '<' and one '=',
        // giving 20 + 512 = 532.
        nodes += c == '<' || c == '=' || c == '&';
    }
    return std::uint64_t{2} * bytes.size() + nodes * 256;
}

XmlDocPtr ParseXml(std::string_view bytes) {
    // xmlReadMemory takes an int length, so larger inputs are refused rather than cut.
    if (bytes.size() > static_cast<std::size_t>(INT_MAX)) {
        return nullptr;
    }
    // Huge: a text over 10 MB is read whole rather than cut; the caller has bounded the bytes.
    const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_HUGE;
    XmlDocPtr doc(
        xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr, options));
    // A failure on valid UTF-8 is final; only bad encodings get the second try.
    if (!doc && !IsValidUtf8(bytes)) {
        // Files that say UTF-8 but hold Windows-1252 letters are common (one of Debian's
        // shipped vocabulary files is one); they are read by the text rule.
        const std::string text = CleanText(bytes);
        doc.reset(
            xmlReadMemory(text.data(), static_cast<int>(text.size()), nullptr, "UTF-8", options));
    }
    return doc;
}

// Only element nodes match, so text or comment nodes never do.
bool XmlNamed(const xmlNode* node, const char* name) {
    return node != nullptr && node->type == XML_ELEMENT_NODE &&
           xmlStrcmp(node->name, reinterpret_cast<const xmlChar*>(name)) == 0;
}

std::vector<const xmlNode*> XmlChildren(const xmlNode* node, const char* name) {
    std::vector<const xmlNode*> found;
    if (node == nullptr) {
        return found;
    }
    for (const xmlNode* c = node->children; c != nullptr; c = c->next) {
        if (XmlNamed(c, name)) {
            found.push_back(c);
        }
    }
    return found;
}

const xmlNode* XmlChild(const xmlNode* node, const char* name) {
    if (node == nullptr) {
        return nullptr;
    }
    for (const xmlNode* c = node->children; c != nullptr; c = c->next) {
        if (XmlNamed(c, name)) {
            return c;
        }
    }
    return nullptr;
}

std::string XmlText(const xmlNode* node) {
    std::string text;
    if (node == nullptr) {
        return text;
    }
    // Only direct text and CDATA children count, so text inside nested elements is skipped.
    for (const xmlNode* c = node->children; c != nullptr; c = c->next) {
        if ((c->type == XML_TEXT_NODE || c->type == XML_CDATA_SECTION_NODE) &&
            c->content != nullptr) {
            text += reinterpret_cast<const char*>(c->content);
        }
    }
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

std::string XmlAttribute(const xmlNode* node, const char* name) {
    std::string value;
    if (node == nullptr) {
        return value;
    }
    // xmlGetProp returns a copy that must be freed with xmlFree. A missing attribute gives the
    // same empty string as an empty value.
    xmlChar* v = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
    if (v != nullptr) {
        value = reinterpret_cast<const char*>(v);
        xmlFree(v);
    }
    return value;
}

}  // namespace ovelle
