#include "activities/DifferenceView.h"

namespace ovelle {

namespace {

// Black letters on a light background, underlined: every letter stays legible, a marked space
// shows as a coloured gap, and the underline marks the difference where colour is not seen.
constexpr const char* kAnswerMark =
    "color:#000000; background-color:#b9e6b9; text-decoration:underline; font-weight:bold";
constexpr const char* kTypedMark =
    "color:#000000; background-color:#ffc2c2; text-decoration:underline; font-weight:bold";

QString Cell(const std::string& utf8, bool marked, const char* style) {
    QString text = QString::fromStdString(OnOneLine(utf8)).toHtmlEscaped();
    // Every space shows, a marked one too.
    text.replace(QLatin1Char(' '), QStringLiteral("&nbsp;"));
    if (marked && !text.isEmpty()) {
        text = QStringLiteral("<span style=\"%1\">%2</span>").arg(QLatin1String(style), text);
    }
    return QStringLiteral("<td>%1</td>").arg(text);
}

}  // namespace

QString DifferenceHtml(const AnswerDifference& diff) {
    QString answerRow = QStringLiteral("<td>Answer:&nbsp;</td>");
    QString typedRow = QStringLiteral("<td>Typed:&nbsp;</td>");
    for (const DiffPiece& piece : diff.pieces) {
        answerRow += Cell(piece.answer, piece.differs, kAnswerMark);
        typedRow += Cell(piece.typed, piece.differs, kTypedMark);
    }
    return QStringLiteral(
               "<table cellspacing=\"0\" cellpadding=\"0\"><tr>%1</tr><tr>%2</tr></table>")
        .arg(answerRow, typedRow);
}

}  // namespace ovelle
