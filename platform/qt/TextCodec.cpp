/*
 * Decodes stored bytes by converting them to UTF-8 with StoredToUtf8, then into a QString;
 * encoding writes plain UTF-8.
 */
#include "platform/qt/TextCodec.h"

#include "platform/StoredText.h"

namespace ovelle {

QString DecodeBytes(const std::string& bytes) {
    const std::string utf8 = StoredToUtf8(bytes);
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::string EncodeText(const QString& text) {
    return text.toUtf8().toStdString();
}

}  // namespace ovelle
