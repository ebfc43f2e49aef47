#pragma once
// File-dialog filters: the program writes them the Windows way ("Text Files|*.txt|All|*.*||");
// Qt's file dialog takes "Text Files (*.txt);;All (*)".

#include <string>

namespace ovelle {

// Pairs of description and patterns, up to the first empty part ("||"). Patterns separated
// by ';' become space-separated, "*.*" (every file on Windows) becomes "*", and a description
// that already ends with its patterns in brackets gets the converted ones instead.
std::string ConvertFileFilter(const std::string& windowsFilter);

}  // namespace ovelle
