#pragma once
// Real fonts and colours from the book's stored descriptions.

#include <QColor>
#include <QFont>
#include <QPalette>
#include <cstdint>

#include "platform/LogFont.h"

namespace ovelle {

// Negative height: character height in pixels; positive: cell height in pixels.
QFont MakeQFont(const LogFont& font);
// The fields a font dialog's choice gives back, in the same terms.
LogFont MakeLogFont(const QFont& font);
QColor MakeQColor(std::uint32_t bgr);
std::uint32_t MakeBgr(const QColor& color);

// Grey 0x00C0C0C0.
QColor GreyColor();
// Grey windows and buttons with black text and white text boxes (grey when disabled), whatever
// the desktop's theme: the application's palette and every dialog's.
QPalette GreyPalette();

}  // namespace ovelle
