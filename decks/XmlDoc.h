#pragma once
// An XML document from outside, parsed by libxml2 without the network, without a DTD and
// without substituting entities, so that no file names, URLs or entity expansions reach out.

#include <libxml/tree.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ovelle {

struct XmlDocFree {
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
using XmlDocPtr = std::unique_ptr<xmlDoc, XmlDocFree>;

// At most the memory ParseXml takes for `bytes`: its text twice, and a generous share for
// each element and attribute (no entity is ever expanded), for a budget to ask first.
std::uint64_t XmlMemoryBound(std::string_view bytes);

// None when the bytes are not well-formed XML.
XmlDocPtr ParseXml(std::string_view bytes);

bool XmlNamed(const xmlNode* node, const char* name);
// The element children of `node` with that name.
std::vector<const xmlNode*> XmlChildren(const xmlNode* node, const char* name);
const xmlNode* XmlChild(const xmlNode* node, const char* name);
// The text directly inside, entity references left out; trimmed.
std::string XmlText(const xmlNode* node);
std::string XmlAttribute(const xmlNode* node, const char* name);

}  // namespace ovelle
