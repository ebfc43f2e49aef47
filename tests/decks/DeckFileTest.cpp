// A deck is read whole or not at all: a file that shrinks while it is read is refused (not
// imported in part), and a field over libxml2's 10 MB text limit is read whole.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "decks/DeckImport.h"
#include "decks/DeckText.h"
#include "decks/XmlDoc.h"
#include "platform/Services.h"
#include "tests/support/core/InjectedFileFaults.h"
#include "tests/support/core/TempDir.h"

namespace ovelle {
namespace {

TEST(DeckFile, ShrinkingWhileReadIsRefusedNotCut) {
    test::TempDir dir;
    const std::string path = dir.File("big.csv");
    {
        std::ofstream out(path);
        for (int i = 0; i < 20000; ++i) {
            out << "question " << i << ",answer " << i << "\n";
        }
    }
    test::InjectedFileFaults faults;
    faults.ShrinkAt(100000, "big.csv");
    Services services;
    services.fileFaults = &faults;
    InstallServices(services);
    const DeckRead read = ReadDeckFile(path, {}, {}, {}, dir.Path());
    InstallServices(Services{});
    EXPECT_FALSE(read.Ok());
    EXPECT_EQ(read.deck.FactCount(), 0u);
    EXPECT_NE(read.error.find("It changed while it was read"), std::string::npos) << read.error;
    EXPECT_NE(read.error.find("Import it again"), std::string::npos) << read.error;

    // Read again once it is still: what is there is imported.
    const DeckRead again = ReadDeckFile(path, {}, {}, {}, dir.Path());
    ASSERT_TRUE(again.Ok()) << again.error;
    EXPECT_GT(again.deck.FactCount(), 0u);
}

TEST(DeckFile, FieldsOverTenMegabytesAreReadWhole) {
    const std::size_t size = 12'000'000;
    const std::string text(size, 'a');
    EXPECT_EQ(ReduceHtml("<p>" + text + "</p>").text.size(), size);
    const XmlDocPtr doc = ParseXml("<card><f>" + text + "</f></card>");
    ASSERT_TRUE(doc);
    EXPECT_EQ(XmlText(XmlChild(xmlDocGetRootElement(doc.get()), "f")).size(), size);
}

}  // namespace
}  // namespace ovelle
