/*
 * Gives QLineEdit and QPlainTextEdit one set of calls by trying a qobject_cast to each; any other
 * widget gets false or is left alone. A dynamic property records KeepGrey, so a box later made
 * writable stays grey.
 */
#include "platform/qt/TextBox.h"

#include <QLineEdit>
#include <QPlainTextEdit>

#include "platform/qt/Looks.h"

namespace ovelle {

namespace {

constexpr const char* kAlwaysGrey = "ovelleAlwaysGrey";

}  // namespace

bool IsReadOnlyBox(const QWidget* box) {
    if (auto* line = qobject_cast<const QLineEdit*>(box))
        return line->isReadOnly();
    if (auto* multi = qobject_cast<const QPlainTextEdit*>(box))
        return multi->isReadOnly();
    return false;
}

void SetBoxReadOnly(QWidget* box, bool readOnly) {
    if (auto* line = qobject_cast<QLineEdit*>(box)) {
        line->setReadOnly(readOnly);
    } else if (auto* multi = qobject_cast<QPlainTextEdit*>(box)) {
        multi->setReadOnly(readOnly);
    } else {
        // Returning here keeps a non-text widget's palette untouched.
        return;
    }
    // A box without the property reads false, so it turns white when writable.
    PaintBoxBackground(box, readOnly || box->property(kAlwaysGrey).toBool());
}

void KeepGrey(QWidget* box) {
    box->setProperty(kAlwaysGrey, true);
    PaintBoxBackground(box, true);
}

void PaintBoxBackground(QWidget* box, bool grey) {
    QPalette pal = box->palette();
    const QColor base = grey ? GreyColor() : QColor(Qt::white);
    pal.setColor(QPalette::Active, QPalette::Base, base);
    pal.setColor(QPalette::Inactive, QPalette::Base, base);
    pal.setColor(QPalette::Disabled, QPalette::Base, GreyColor());
    box->setPalette(pal);
}

void ShowStart(QWidget* box) {
    if (auto* line = qobject_cast<QLineEdit*>(box)) {
        line->setCursorPosition(0);
    } else if (auto* multi = qobject_cast<QPlainTextEdit*>(box)) {
        // Moving the cursor alone does not scroll; ensureCursorVisible brings the first line into
        // view.
        multi->moveCursor(QTextCursor::Start);
        multi->ensureCursorVisible();
    }
}

}  // namespace ovelle
