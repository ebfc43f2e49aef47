// Dialog, second part: access keys and the names screen readers give the controls.

#include <QLabel>
#include <climits>

#include "platform/qt/Dialog.h"
#include "platform/qt/DialogItems.h"
#include "platform/qt/TextCodec.h"

namespace ovelle {

// Labels without a control to jump to show their caption without the access-key marks.
QString StripMnemonic(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&') && i + 1 < text.size())
            ++i;
        out += text[i];
    }
    return out;
}

// A label's access key moves to the next control that takes the focus, as on Windows.
void Dialog::AssignAccessKeys() {
    for (std::size_t i = 0; i < d->items.size(); ++i) {
        DialogItem& item = d->items[i];
        if (item.kind != Ctl::Static)
            continue;
        auto* label = static_cast<QLabel*>(item.widget);
        if (!label->text().contains(QLatin1Char('&')))
            continue;
        QWidget* buddy = nullptr;
        for (std::size_t k = i + 1; k < d->items.size() && !buddy; ++k) {
            if (d->items[k].widget->focusPolicy() != Qt::NoFocus)
                buddy = d->items[k].widget;
        }
        if (buddy) {
            label->setTextFormat(Qt::AutoText);
            label->setBuddy(buddy);
        } else {
            label->setText(StripMnemonic(label->text()));
        }
    }
}

// Screen readers name a button or check box by its caption (Qt leaves out the "&"); a box, a
// list or a progress bar gets the caption of the label in front of it, else of the frame
// around it.
void Dialog::NameControls() {
    const auto isLabel = [](const DialogItem& item) {
        return item.kind == Ctl::Static && !StripMnemonic(DecodeBytes(item.bytes)).isEmpty();
    };
    for (std::size_t i = 0; i < d->items.size(); ++i) {
        DialogItem& item = d->items[i];
        if ((item.kind != Ctl::Edit && item.kind != Ctl::List && item.kind != Ctl::Progress) ||
            !item.widget->accessibleName().isEmpty())
            continue;
        const DialogItem* label = nullptr;
        // The label just before it in the table, as its access key would go.
        for (std::size_t k = i; k-- > 0 && !label;) {
            if (isLabel(d->items[k]))
                label = &d->items[k];
            else if (d->items[k].widget->focusPolicy() != Qt::NoFocus)
                break;
        }
        // Else the nearest label to its left on the same line, or above it.
        const QRect r = item.widget->geometry();
        int best = INT_MAX;
        for (const DialogItem& other : d->items) {
            if (label || !isLabel(other))
                continue;
            const QRect o = other.widget->geometry();
            int distance = INT_MAX;
            if (o.right() < r.left() && o.bottom() >= r.top() && o.top() <= r.bottom())
                distance = r.left() - o.right();
            else if (o.bottom() < r.top() && o.right() >= r.left() && o.left() <= r.right())
                distance = r.top() - o.bottom();
            if (distance < best) {
                best = distance;
                label = &other;
            }
        }
        // Else the caption of the frame around it.
        for (const DialogItem& other : d->items) {
            if (label || other.kind != Ctl::Group || DecodeBytes(other.bytes).isEmpty())
                continue;
            if (other.widget->geometry().contains(r))
                label = &other;
        }
        if (label)
            item.widget->setAccessibleName(StripMnemonic(DecodeBytes(label->bytes)));
    }
}

void Dialog::SetControlName(int id, const std::string& utf8) {
    if (QWidget* w = Control(id))
        w->setAccessibleName(QString::fromUtf8(utf8));
}

}  // namespace ovelle
