#include "platform/qt/Dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTextDocument>
#include <QValidator>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "platform/StoredText.h"
#include "platform/qt/ListBox.h"
#include "platform/qt/Looks.h"
#include "platform/qt/TextCodec.h"

namespace ovelle {

namespace {

// Windows rounds dialog units to pixels this way (MulDiv).
int MulDivRound(int value, int mul, int div) {
    const long long p = static_cast<long long>(value) * mul;
    const long long r = p >= 0 ? (p + div / 2) / div : -((-p + div / 2) / div);
    return static_cast<int>(r);
}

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

// Typing into a box that must not scroll stops at the box's right edge.
class FitWidthValidator : public QValidator {
public:
    explicit FitWidthValidator(QLineEdit* edit) : QValidator(edit), m_edit(edit) {}
    State validate(QString& text, int&) const override {
        const int frame = m_edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
        const QMargins margins = m_edit->textMargins();
        // QLineEdit keeps 2 pixels on each side inside the frame, and the caret needs one.
        const int room = m_edit->width() - 2 * frame - margins.left() - margins.right() - 2 * 2 - 1;
        return QFontMetrics(m_edit->font()).horizontalAdvance(text) <= room ? Acceptable : Invalid;
    }

private:
    QLineEdit* m_edit;
};

// Alt with a letter that is no access key of the screen does nothing (access keys are taken
// before the key reaches a control); without this a text box would type the letter.
class StrayAltKeys : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers mods = key->modifiers();
        if (!(mods & Qt::AltModifier) || (mods & (Qt::ControlModifier | Qt::MetaModifier)))
            return false;
        if (key->text().isEmpty() || !key->text().front().isPrint())
            return false;
        QApplication::beep();
        return true;
    }
};

// A multi-line box framed like a single-line one, so it shows when it has the focus as those
// do (the style's plain frame for multi-line boxes looks the same either way).
class MultiLineEdit : public QPlainTextEdit {
public:
    using QPlainTextEdit::QPlainTextEdit;

protected:
    bool event(QEvent* event) override {
        const bool handled = QPlainTextEdit::event(event);
        switch (event->type()) {
            case QEvent::Paint: {
                QPainter painter(this);
                QStyleOptionFrame frame;
                frame.initFrom(this);
                frame.rect = rect();
                frame.lineWidth = frameWidth();
                frame.midLineWidth = 0;
                frame.state |= QStyle::State_Sunken;
                if (isReadOnly())
                    frame.state |= QStyle::State_ReadOnly;
                style()->drawPrimitive(QStyle::PE_FrameLineEdit, &frame, &painter, this);
                break;
            }
            case QEvent::FocusIn:
            case QEvent::FocusOut:
                update();
                break;
            default:
                break;
        }
        return handled;
    }
};

bool IsReadOnlyBox(const QWidget* w) {
    if (auto* line = qobject_cast<const QLineEdit*>(w))
        return line->isReadOnly();
    if (auto* multi = qobject_cast<const QPlainTextEdit*>(w))
        return multi->isReadOnly();
    return false;
}

// A read-only box shows the start of its text, however long the text and whatever its font.
void ShowStart(QWidget* w) {
    if (auto* line = qobject_cast<QLineEdit*>(w)) {
        line->setCursorPosition(0);
    } else if (auto* multi = qobject_cast<QPlainTextEdit*>(w)) {
        multi->moveCursor(QTextCursor::Start);
        multi->ensureCursorVisible();
    }
}

struct Item {
    int id;
    Ctl kind;
    unsigned style;
    QWidget* widget;
    std::string bytes;  // what the program (or the template) last put there
};

}  // namespace

QFont DialogFont() {
    QFont font(QStringLiteral("DejaVu Sans"), 8);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

struct Dialog::Impl {
    std::vector<Item> items;  // in template order, which is also the tab order
    std::map<int, std::size_t> byId;
    std::map<int, std::function<void()>> clicked;
    QPushButton* defButton = nullptr;
    int baseX = 6;                   // average character width of the dialog font
    int baseY = 13;                  // character height of the dialog font
    std::uint32_t cue = 0x00C0C0C0;  // grey until the screen sets the book's cue
    bool initDone = false;
    bool inInit = false;  // inside OnInitDialog
    bool endedEarly = false;
    int earlyResult = IDCANCEL;
    bool focusSet = false;
    bool typedAsWindows1252 = false;

    Item* Find(int id) {
        auto it = byId.find(id);
        return it == byId.end() ? nullptr : &items[it->second];
    }
    const Item* Find(int id) const {
        auto it = byId.find(id);
        return it == byId.end() ? nullptr : &items[it->second];
    }
};

namespace {

void PaintEditBackground(QWidget* edit, bool grey) {
    QPalette pal = edit->palette();
    const QColor base = grey ? GreyColor() : QColor(Qt::white);
    pal.setColor(QPalette::Active, QPalette::Base, base);
    pal.setColor(QPalette::Inactive, QPalette::Base, base);
    pal.setColor(QPalette::Disabled, QPalette::Base, GreyColor());
    edit->setPalette(pal);
}

void PaintCue(QWidget* box, std::uint32_t bgr) {
    QPalette pal = box->palette();
    pal.setColor(QPalette::Window, MakeQColor(bgr));
    box->setPalette(pal);
    box->update();
}

Qt::Alignment HorizontalAlignment(unsigned style) {
    if (style & kCenter)
        return Qt::AlignHCenter;
    if (style & kRight)
        return Qt::AlignRight;
    return Qt::AlignLeft;
}

}  // namespace

Dialog::Dialog(QWidget* parent, const DialogTemplate& tmpl) : QDialog(parent), d(new Impl) {
    SetUpWindow(tmpl);
    d->items.reserve(tmpl.controls.size());
    std::vector<QGroupBox*> groups;
    for (const ControlSpec& control : tmpl.controls) {
        QWidget* w = MakeControl(control);
        w->setGeometry(DuToPxX(control.x), DuToPxY(control.y), DuToPxX(control.w),
                       DuToPxY(control.h));
        if (control.id != -1)
            w->setObjectName(QString::number(control.id));
        if (control.style & kDisabled)
            w->setEnabled(false);
        if (control.kind == Ctl::Group)
            groups.push_back(static_cast<QGroupBox*>(w));
        d->items.push_back(
            {control.id, control.kind, control.style, w, control.caption ? control.caption : ""});
        if (control.id != -1)
            d->byId.emplace(control.id, d->items.size() - 1);
    }
    auto* strayAlt = new StrayAltKeys(this);
    for (const Item& item : d->items) {
        if (item.widget->focusPolicy() != Qt::NoFocus)
            item.widget->installEventFilter(strayAlt);
    }
    // Frames stay behind the controls they surround, so those keep getting the clicks.
    for (QGroupBox* g : groups)
        g->lower();
    AssignAccessKeys();
    NameControls();
}

// Caption, the dialog font and the dialog units it gives, the grey palette.
void Dialog::SetUpWindow(const DialogTemplate& tmpl) {
    setWindowFlags(tmpl.caption ? (Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
                                : (Qt::Dialog | Qt::FramelessWindowHint));
    setWindowTitle(DecodeBytes(tmpl.title ? tmpl.title : ""));

    const QFont font = DialogFont();
    setFont(font);
    const QFontMetrics fm(font);
    const int alphabetWidth = fm.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    d->baseX = std::max(1, (alphabetWidth / 26 + 1) / 2);
    d->baseY = std::max(1, fm.height());

    setPalette(GreyPalette());
    setAutoFillBackground(true);
    setFixedSize(DuToPxX(tmpl.width), DuToPxY(tmpl.height));
}

// One control from its table row, wired to the screen's handlers.
QWidget* Dialog::MakeControl(const ControlSpec& control) {
    const QString text = DecodeBytes(control.caption ? control.caption : "");
    const int id = control.id;
    switch (control.kind) {
        case Ctl::Button:
        case Ctl::DefButton: {
            auto* b = new QPushButton(text, this);
            // Enter is routed by the dialog itself, to the focused or the default button.
            b->setAutoDefault(false);
            if (control.kind == Ctl::DefButton) {
                b->setDefault(true);
                d->defButton = b;
            }
            connect(b, &QPushButton::clicked, this, [this, id] { Command(id); });
            return b;
        }
        case Ctl::Check: {
            auto* c = new QCheckBox(text, this);
            connect(c, &QCheckBox::clicked, this, [this, id] { Command(id); });
            return c;
        }
        case Ctl::Edit: {
            QWidget* w = nullptr;
            if (control.style & kMultiLine) {
                auto* e = new MultiLineEdit(this);
                e->setPlainText(
                    QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
                e->document()->setModified(false);
                e->setTabChangesFocus(true);
                e->setLineWrapMode(QPlainTextEdit::WidgetWidth);
                e->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
                e->setVerticalScrollBarPolicy((control.style & kVScroll) ? Qt::ScrollBarAlwaysOn
                                                                         : Qt::ScrollBarAlwaysOff);
                QTextOption option = e->document()->defaultTextOption();
                option.setAlignment(HorizontalAlignment(control.style));
                e->document()->setDefaultTextOption(option);
                e->setReadOnly(control.style & kReadOnly);
                if (!(control.style & kWantReturn))
                    e->installEventFilter(this);
                w = e;
            } else {
                auto* e = new QLineEdit(text, this);
                e->setCursorPosition(0);
                e->setAlignment(HorizontalAlignment(control.style) | Qt::AlignVCenter);
                e->setReadOnly(control.style & kReadOnly);
                if (control.style & kNoHScroll)
                    e->setValidator(new FitWidthValidator(e));
                w = e;
            }
            PaintEditBackground(w, control.style & (kReadOnly | kGrey));
            return w;
        }
        case Ctl::Static: {
            auto* l = new QLabel(text, this);
            l->setAlignment(HorizontalAlignment(control.style) | Qt::AlignTop);
            l->setWordWrap(true);
            l->setTextFormat(Qt::PlainText);
            l->setAttribute(Qt::WA_TransparentForMouseEvents);
            return l;
        }
        case Ctl::Group: {
            auto* g = new QGroupBox(text, this);
            g->setFocusPolicy(Qt::NoFocus);
            g->setAttribute(Qt::WA_TransparentForMouseEvents);
            return g;
        }
        case Ctl::List: {
            auto* l = new ListBox(this, control.style & kExtendedSel, control.style & kTabStops);
            l->SetDialogBaseUnit(d->baseX);
            QPalette lp = l->palette();
            lp.setColor(QPalette::Base, Qt::white);
            l->setPalette(lp);
            return l;
        }
        case Ctl::CueBox: {
            auto* f = new QFrame(this);
            f->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
            f->setAutoFillBackground(true);
            f->setFocusPolicy(Qt::NoFocus);
            f->setAttribute(Qt::WA_TransparentForMouseEvents);
            PaintCue(f, d->cue);
            return f;
        }
    }
    std::abort();  // a kind without a widget
}

// A label's access key moves to the next control that takes the focus, as on Windows.
void Dialog::AssignAccessKeys() {
    for (std::size_t i = 0; i < d->items.size(); ++i) {
        Item& item = d->items[i];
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

// Screen readers name a button or check box by its caption (Qt leaves out the "&"); a box or
// a list gets the caption of the label in front of it, else of the frame around it.
void Dialog::NameControls() {
    const auto isLabel = [](const Item& item) {
        return item.kind == Ctl::Static && !StripMnemonic(DecodeBytes(item.bytes)).isEmpty();
    };
    for (std::size_t i = 0; i < d->items.size(); ++i) {
        Item& item = d->items[i];
        if ((item.kind != Ctl::Edit && item.kind != Ctl::List) ||
            !item.widget->accessibleName().isEmpty())
            continue;
        const Item* label = nullptr;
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
        for (const Item& other : d->items) {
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
        for (const Item& other : d->items) {
            if (label || other.kind != Ctl::Group || DecodeBytes(other.bytes).isEmpty())
                continue;
            if (other.widget->geometry().contains(r))
                label = &other;
        }
        if (label)
            item.widget->setAccessibleName(StripMnemonic(DecodeBytes(label->bytes)));
    }
}

Dialog::~Dialog() {
    delete d;
}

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

void Dialog::FocusFirstControl() {
    if (d->focusSet)
        return;
    for (const Item& item : d->items) {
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
    if (!ok || ok->isEnabled())
        Command(IDOK);
}

void Dialog::SetDlgItemText(int id, const std::string& bytes) {
    Item* item = d->Find(id);
    if (!item)
        return;
    item->bytes = bytes;
    const QString text = DecodeBytes(bytes);
    QWidget* w = item->widget;
    if (auto* line = qobject_cast<QLineEdit*>(w)) {
        line->setText(text);  // also clears the modified flag
        line->setCursorPosition(0);
    } else if (auto* multi = qobject_cast<QPlainTextEdit*>(w)) {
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
    const Item* item = d->Find(id);
    if (!item)
        return {};
    const QWidget* w = item->widget;
    if (auto* e = qobject_cast<const QLineEdit*>(w)) {
        return e->isModified() ? StoreTyped(EncodeText(e->text()), d->typedAsWindows1252)
                               : item->bytes;
    }
    if (auto* e = qobject_cast<const QPlainTextEdit*>(w)) {
        if (!e->document()->isModified())
            return item->bytes;
        QString text = e->document()->toRawText();
        text.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
        text.replace(QChar::LineSeparator, QStringLiteral("\r\n"));
        return StoreTyped(EncodeText(text), d->typedAsWindows1252);
    }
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

void Dialog::EnableControl(int id, bool enabled) {
    if (QWidget* w = Control(id))
        w->setEnabled(enabled);
}

bool Dialog::IsControlEnabled(int id) const {
    const QWidget* w = Control(id);
    return w && w->isEnabled();
}

void Dialog::SetReadOnly(int id, bool readOnly) {
    Item* item = d->Find(id);
    if (!item)
        return;
    if (auto* line = qobject_cast<QLineEdit*>(item->widget)) {
        line->setReadOnly(readOnly);
    } else if (auto* multi = qobject_cast<QPlainTextEdit*>(item->widget)) {
        multi->setReadOnly(readOnly);
    } else {
        return;
    }
    PaintEditBackground(item->widget, readOnly || (item->style & kGrey));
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

void Dialog::SetControlName(int id, const std::string& utf8) {
    if (QWidget* w = Control(id))
        w->setAccessibleName(QString::fromUtf8(utf8));
}

void Dialog::SetCueColor(std::uint32_t bgr) {
    d->cue = bgr;
    for (const Item& item : d->items) {
        if (item.kind == Ctl::CueBox)
            PaintCue(item.widget, bgr);
    }
}

std::uint32_t Dialog::CueColor() const {
    return d->cue;
}

QWidget* Dialog::Control(int id) const {
    const Item* item = d->Find(id);
    return item ? item->widget : nullptr;
}

ListBox& Dialog::List(int id) const {
    auto* list = qobject_cast<ListBox*>(Control(id));
    if (!list) {
        std::fprintf(stderr, "Dialog::List: control %d is no list box\n", id);
        std::abort();
    }
    return *list;
}

int Dialog::DuToPxX(int du) const {
    return MulDivRound(du, d->baseX, 4);
}

int Dialog::DuToPxY(int du) const {
    return MulDivRound(du, d->baseY, 8);
}

void Dialog::OnClicked(int id, std::function<void()> handler) {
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
    if (event->spontaneous())
        return;
    // Centred across the screen, one caption-bar height plus 10 pixels below its top.
    QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    const QRect avail = s ? s->availableGeometry() : QRect(0, 0, 1024, 768);
    const QRect whole = s ? s->geometry() : avail;
    const int titleBar = QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight);
    move(avail.left() + avail.width() / 2 - width() / 2, whole.top() + titleBar + 10);
}

void Dialog::keyPressEvent(QKeyEvent* event) {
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
    event->accept();
}

void Dialog::reject() {
    Command(IDCANCEL);
}

bool Dialog::eventFilter(QObject* watched, QEvent* event) {
    // Multi-line boxes that do not want Enter: it presses the default button, and Ctrl+Enter
    // starts a new line, as Windows does.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        auto* edit = qobject_cast<QPlainTextEdit*>(watched);
        if (edit && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            if (key->modifiers() & Qt::ControlModifier) {
                if (!edit->isReadOnly())
                    edit->textCursor().insertText(QStringLiteral("\n"));
            } else {
                PressDefaultButton();
            }
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace ovelle
