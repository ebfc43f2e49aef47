#pragma once
// KDE's vocabulary files, KVTML 2 (KWordQuiz, Parley, and the word lists of KDE's word games).
// With two languages or more, the first translation is the question and the second the answer;
// lessons become chapters, entries in no lesson a chapter named by the file's title. With one
// language (a word list with hints), the hint is the question and the word the answer.

#include <string>
#include <string_view>

#include "decks/Deck.h"

namespace ovelle {

// `fallbackTitle` names the chapter when the file has no title. Throws DeckError for a file
// that is not KVTML 2. Pictures and sounds a KVTML file names lie outside it, wherever its
// author had them; they are left out and the summary says so.
Deck ReadKvtmlDeck(std::string_view bytes, const std::string& fallbackTitle);

}  // namespace ovelle
