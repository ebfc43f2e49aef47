#pragma once
// Motivation quotes.

namespace ovelle {

// Shows one quote, chosen by the seconds of the current local time.
void ShowQuote();

}  // namespace ovelle
