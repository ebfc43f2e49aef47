#pragma once
// Real fonts and colours from the book's stored descriptions.

#include <QColor>
#include <QFont>
#include <cstdint>

#include "platform/LogFont.h"

namespace ovelle {

// Negative height: character height in pixels; positive: cell height in pixels.
QFont MakeQFont(const LogFont& font);
// The fields a font dialog's choice gives back, in the same terms.
LogFont MakeLogFont(const QFont& font);
QColor MakeQColor(std::uint32_t bgr);
std::uint32_t MakeBgr(const QColor& color);

}  // namespace ovelle
