// Dialog's running, texts, states and keys; the controls are built in DialogControls.cpp and
// named in DialogNames.cpp.

#include "platform/qt/Dialog.h"

#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QTextDocument>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "platform/StoredText.h"
#include "platform/qt/CenterOver.h"
#include "platform/qt/DialogItems.h"
#include "platform/qt/ListBox.h"
#include "platform/qt/Looks.h"
#include "platform/qt/TextBox.h"
#include "platform/qt/TextCodec.h"

namespace ovelle {

Dialog::~Dialog() {
    delete d;
}

// inInit is raised around OnInitDialog so that an EndDialog from there only records the result
// instead of calling done() on a screen not yet running; initDone makes a second DoModal or
// ShowModeless skip initialisation.
bool Dialog::InitOnce() {
    if (!d->initDone) {
        d->initDone = true;
        d->inInit = true;
        OnInitDialog();
        d->inInit = false;
    }
    return !d->endedEarly;
}

int Dialog::DoModal() {
    // Ended during OnInitDialog: the screen is never shown and the recorded result comes back.
    if (!InitOnce())
        return d->earlyResult;
    FocusFirstControl();
    const int result = exec();
    return result;
}

void Dialog::ShowModeless() {
    if (!InitOnce())
        return;
    FocusFirstControl();
    show();
}

void Dialog::EndDialog(int result) {
    if (d->inInit) {
        // Ended before it was shown (from OnInitDialog): DoModal returns at once.
        d->endedEarly = true;
        d->earlyResult = result;
        return;
    }
    done(result);
}

// Only FocusControl raises focusSet, so a focus chosen in OnInitDialog wins; otherwise table order
// decides, and with no suitable control the focus is left to Qt.
void Dialog::FocusFirstControl() {
    if (d->focusSet)
        return;
    for (const DialogItem& item : d->items) {
        QWidget* w = item.widget;
        // A read-only box is no place to start: the user can do nothing there.
        if (w->focusPolicy() != Qt::NoFocus && w->isEnabled() && !w->isHidden() &&
            !IsReadOnlyBox(w)) {
            w->setFocus();
            return;
        }
    }
}

void Dialog::Command(int id) {
    // A bound handler replaces the default OK or Cancel behaviour entirely for that id.
    auto it = d->clicked.find(id);
    if (it != d->clicked.end()) {
        auto handler = it->second;  // the handler may rebind or close the screen
        handler();
        return;
    }
    if (id == IDOK) {
        OnOK();
    } else if (id == IDCANCEL) {
        OnCancel();
    }
}

void Dialog::PressDefaultButton() {
    // A focused push button takes Enter even when disabled, in which case nothing happens; Enter
    // then never falls through to the default button.
    if (auto* focused = qobject_cast<QPushButton*>(focusWidget())) {
        if (focused->isEnabled())
            focused->click();
        return;
    }
    if (d->defButton) {
        if (d->defButton->isEnabled() && !d->defButton->isHidden())
            d->defButton->click();
        return;
    }
    // Without a default button Enter means OK, unless an OK button is there but disabled.
    const QWidget* ok = Control(IDOK);
    // With no control numbered IDOK, Command still runs, so a bound handler or OnOK answers Enter.
    if (!ok || ok->isEnabled())
        Command(IDOK);
}

void Dialog::SetDlgItemText(int id, const std::string& bytes) {
    DialogItem* item = d->Find(id);
    if (!item)
        return;
    // The given bytes are kept so that an unedited box gives back exactly these bytes rather than
    // a re-encoding of the decoded text.
    item->bytes = bytes;
    const QString text = DecodeBytes(bytes);
    QWidget* w = item->widget;
    if (auto* line = qobject_cast<QLineEdit*>(w)) {
        line->setText(text);  // also clears the modified flag
        line->setCursorPosition(0);
    } else if (auto* multi = qobject_cast<QPlainTextEdit*>(w)) {
        // CR LF becomes one newline for the editor; GetDlgItemText turns line breaks back into CR
        // LF, but only after an edit.
        multi->setPlainText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        multi->document()->setModified(false);
    } else if (auto* l = qobject_cast<QLabel*>(w)) {
        l->setText(text);
    } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        b->setText(text);
    } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
        g->setTitle(text);
    }
}

std::string Dialog::GetDlgItemText(int id) const {
    const DialogItem* item = d->Find(id);
    if (!item)
        return {};
    const QWidget* w = item->widget;
    if (auto* e = qobject_cast<const QLineEdit*>(w)) {
        // The modified flag, cleared by setText in SetDlgItemText, decides between the stored
        // bytes and a fresh encoding of what was typed.
        return e->isModified() ? StoreTyped(EncodeText(e->text()), d->typedAsWindows1252)
                               : item->bytes;
    }
    if (auto* e = qobject_cast<const QPlainTextEdit*>(w)) {
        if (!e->document()->isModified())
            return item->bytes;
        QString text = e->document()->toRawText();
        // toRawText keeps Qt's paragraph and line separators; both become CR LF in the stored
        // text.
        text.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
        text.replace(QChar::LineSeparator, QStringLiteral("\r\n"));
        return StoreTyped(EncodeText(text), d->typedAsWindows1252);
    }
    // List boxes give an empty string rather than their table caption.
    if (item->kind == Ctl::List)
        return {};
    return item->bytes;
}

void Dialog::StoreTypedAsWindows1252(bool windows1252) {
    d->typedAsWindows1252 = windows1252;
}

void Dialog::SetDlgItemInt(int id, long long value) {
    SetDlgItemText(id, std::to_string(value));
}

void Dialog::SetProgress(int id, int percent) {
    if (auto* bar = qobject_cast<QProgressBar*>(Control(id)))
        bar->setValue(std::clamp(percent, 0, 100));
}

int Dialog::GetProgress(int id) const {
    const auto* bar = qobject_cast<const QProgressBar*>(Control(id));
    return bar ? bar->value() : 0;
}

void Dialog::EnableControl(int id, bool enabled) {
    if (QWidget* w = Control(id))
        w->setEnabled(enabled);
}

bool Dialog::IsControlEnabled(int id) const {
    const QWidget* w = Control(id);
    return w && w->isEnabled();
}

void Dialog::SetReadOnly(int id, bool readOnly) {
    if (DialogItem* item = d->Find(id))
        SetBoxReadOnly(item->widget, readOnly);
}

void Dialog::SetCheck(int id, bool checked) {
    if (auto* c = qobject_cast<QAbstractButton*>(Control(id)))
        c->setChecked(checked);
}

bool Dialog::GetCheck(int id) const {
    const auto* c = qobject_cast<const QAbstractButton*>(Control(id));
    return c && c->isChecked();
}

void Dialog::FocusControl(int id) {
    if (QWidget* w = Control(id)) {
        w->setFocus();
        // Marks the focus as chosen, so FocusFirstControl leaves it alone when the screen is
        // shown.
        d->focusSet = true;
    }
}

void Dialog::SetControlFont(int id, const LogFont& font) {
    if (QWidget* w = Control(id)) {
        w->setFont(MakeQFont(font));
        if (IsReadOnlyBox(w))
            ShowStart(w);
    }
}

void Dialog::SetCueColor(std::uint32_t bgr) {
    d->cue = bgr;
    for (const DialogItem& item : d->items) {
        if (item.kind == Ctl::CueBox)
            PaintCue(item.widget, bgr);
    }
}

std::uint32_t Dialog::CueColor() const {
    return d->cue;
}

QWidget* Dialog::Control(int id) const {
    const DialogItem* item = d->Find(id);
    return item ? item->widget : nullptr;
}

ListBox& Dialog::List(int id) const {
    auto* list = qobject_cast<ListBox*>(Control(id));
    // There is no ListBox to hand back, so an id that is not a list box ends the program after
    // naming the id on stderr.
    if (!list) {
        std::fprintf(stderr, "Dialog::List: control %d is no list box\n", id);
        std::abort();
    }
    return *list;
}

void Dialog::OnClicked(int id, std::function<void()> handler) {
    // Binding an id again replaces its handler; binding IDOK or IDCANCEL takes the place of OnOK
    // or OnCancel for that command.
    d->clicked[id] = std::move(handler);
}

void Dialog::OnSelChange(int listId, std::function<void()> handler) {
    List(listId).SetSelChangeHandler(std::move(handler));
}

void Dialog::OnDblClk(int listId, std::function<void()> handler) {
    List(listId).SetDblClkHandler(std::move(handler));
}

void Dialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous shows come from the window system rather than show() or exec(), and leave the
    // position as it is.
    if (!event->spontaneous())
        PlaceBelowCaption(*this, GapBelowCaption(), TopWhenTaller());
}

void Dialog::keyPressEvent(QKeyEvent* event) {
    // Any modifier besides keypad or Shift (Ctrl, Alt, Meta) leaves the key to QDialog, so for
    // example Ctrl+Enter gets Qt's handling.
    if (event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier)) {
        QDialog::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
        case Qt::Key_Escape: {
            // Esc is the Cancel button's command; a disabled Cancel button blocks it.
            const QWidget* cancel = Control(IDCANCEL);
            if (!cancel || cancel->isEnabled())
                Command(IDCANCEL);
            break;
        }
        case Qt::Key_Return:
        case Qt::Key_Enter:
            PressDefaultButton();
            break;
        default:
            QDialog::keyPressEvent(event);
            return;
    }
    // Accepted so the key does not travel on to the parent widget.
    event->accept();
}

void Dialog::reject() {
    // The window's close and Qt's own reject paths end here; going through Command lets a bound
    // Cancel handler or OnCancel decide, without keyPressEvent's disabled-Cancel check.
    Command(IDCANCEL);
}

bool Dialog::eventFilter(QObject* watched, QEvent* event) {
    // Multi-line boxes that do not want Enter: it presses the default button, and Ctrl+Enter
    // starts a new line, as Windows does.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Installed only on multi-line edits without kWantReturn (see MakeControl), so a
        // QPlainTextEdit here is one of those.
        auto* edit = qobject_cast<QPlainTextEdit*>(watched);
        if (edit && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            if (key->modifiers() & Qt::ControlModifier) {
                if (!edit->isReadOnly())
                    edit->textCursor().insertText(QStringLiteral("\n"));
            } else {
                PressDefaultButton();
            }
            // Both branches eat the key, so the box never inserts a line break of its own.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace ovelle
