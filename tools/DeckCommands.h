#pragma once
// ovelle-tool's deck commands, handlers of the command table on the same code as the import
// screen and its exports: import-deck reads any format of the deck format table
// (decks/DeckFormats.h), export-csv and export-apkg write through the table's writers.

#include <ostream>
#include <string>

#include "tools/CommandTable.h"

namespace ovelle {

int ImportDeck(const ToolArgs& args, std::ostream& out, std::ostream& err);
int ExportCsv(const ToolArgs& args, std::ostream& out, std::ostream& err);
int ExportApkg(const ToolArgs& args, std::ostream& out, std::ostream& err);

// What import-deck does, for the usage: the formats it reads come from the table.
const char* ImportDeckSummary();

}  // namespace ovelle
