// Dialog, first part: the window and its controls built from the screen's table.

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
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTextDocument>
#include <QValidator>
#include <cstdlib>

#include "platform/qt/Dialog.h"
#include "platform/qt/DialogItems.h"
#include "platform/qt/ListBox.h"
#include "platform/qt/Looks.h"
#include "platform/qt/TextBox.h"
#include "platform/qt/TextCodec.h"

namespace ovelle {

namespace {

// Windows rounds dialog units to pixels this way (MulDiv).
int MulDivRound(int value, int mul, int div) {
    // The product is formed in 64 bits, and halves round away from zero: 7 * 6 / 4 = 10.5 gives
    // 11, and -42 / 4 gives -11.
    const long long p = static_cast<long long>(value) * mul;
    const long long r = p >= 0 ? (p + div / 2) / div : -((-p + div / 2) / div);
    return static_cast<int>(r);
}

// Typing into a box that must not scroll stops at the box's right edge.
class FitWidthValidator : public QValidator {
public:
    explicit FitWidthValidator(QLineEdit* edit) : QValidator(edit), m_edit(edit) {}
    // Measures the whole would-be text on each change; text wider than the room is rejected, so a
    // keystroke past the edge does nothing.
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
    // Installed on every control that takes the focus; it beeps and eats Alt plus a printable
    // character, while combinations that include Ctrl or Meta pass through.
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
        // The base class paints first, so the line-edit frame drawn afterwards lies over its own.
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
            // Focus changes repaint, so the frame's focused look follows the focus.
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

// Centre wins when both bits are set; neither bit gives left.
Qt::Alignment HorizontalAlignment(unsigned style) {
    if (style & kCenter)
        return Qt::AlignHCenter;
    if (style & kRight)
        return Qt::AlignRight;
    return Qt::AlignLeft;
}

}  // namespace

QFont DialogFont() {
    // The sans-serif hint lets Qt pick another sans-serif where this family is not installed.
    QFont font(QStringLiteral("DejaVu Sans"), 8);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

// The colour shows through the Window role, which needs autoFillBackground, as CueBox frames set
// it.
void PaintCue(QWidget* box, std::uint32_t bgr) {
    QPalette pal = box->palette();
    pal.setColor(QPalette::Window, MakeQColor(bgr));
    box->setPalette(pal);
    box->update();
}

// The window and its base units come first, because DuToPx needs them. Each control is then
// placed, named by id, recorded in items and indexed in byId. The filters, frame stacking, access
// keys and names follow once every control exists.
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
        // byId maps an id to its index in items; for a repeated id, emplace keeps the first
        // control.
        if (control.id != -1)
            d->byId.emplace(control.id, d->items.size() - 1);
    }
    auto* strayAlt = new StrayAltKeys(this);
    for (const DialogItem& item : d->items) {
        // Controls that never take the focus get no keys, so only the others need the filter.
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
    // Only a screen with a caption gets a title bar and a close button; the others are frameless.
    setWindowFlags(tmpl.caption ? (Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
                                : (Qt::Dialog | Qt::FramelessWindowHint));
    setWindowTitle(DecodeBytes(tmpl.title ? tmpl.title : ""));

    const QFont font = DialogFont();
    setFont(font);
    const QFontMetrics fm(font);
    const int alphabetWidth = fm.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // Alphabet advance per letter, halved with rounding: 156 gives 156 / 26 = 6, then (6 + 1) / 2
    // = 3. The floor of 1 keeps the units from collapsing to zero.
    d->baseX = std::max(1, (alphabetWidth / 26 + 1) / 2);
    // The vertical base is the full line height, divided by 8 in DuToPxY.
    d->baseY = std::max(1, fm.height());

    setPalette(GreyPalette());
    setAutoFillBackground(true);
    // With the size fixed, the screen cannot be resized, and the table's rectangles stay as
    // placed.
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
            // Each button sends its id to Command, so a handler bound later with OnClicked is
            // found at click time.
            connect(b, &QPushButton::clicked, this, [this, id] { Command(id); });
            return b;
        }
        case Ctl::Check: {
            auto* c = new QCheckBox(text, this);
            // Check boxes go through Command like buttons, so OnClicked works for them; an unbound
            // check box numbered 1 or 2 would run OnOK or OnCancel.
            connect(c, &QCheckBox::clicked, this, [this, id] { Command(id); });
            return c;
        }
        case Ctl::Edit: {
            QWidget* w = nullptr;
            if (control.style & kMultiLine) {
                auto* e = new MultiLineEdit(this);
                e->setPlainText(
                    QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
                // Cleared after the caption is set, so GetDlgItemText returns the item's bytes
                // until the user types.
                e->document()->setModified(false);
                // Tab moves the focus instead of inserting a tab character.
                e->setTabChangesFocus(true);
                e->setLineWrapMode(QPlainTextEdit::WidgetWidth);
                e->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
                e->setVerticalScrollBarPolicy((control.style & kVScroll) ? Qt::ScrollBarAlwaysOn
                                                                         : Qt::ScrollBarAlwaysOff);
                QTextOption option = e->document()->defaultTextOption();
                option.setAlignment(HorizontalAlignment(control.style));
                e->document()->setDefaultTextOption(option);
                e->setReadOnly(control.style & kReadOnly);
                // Without kWantReturn, the dialog's eventFilter takes Enter: plain Enter presses
                // the default button, and Ctrl+Enter adds a line.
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
            if (control.style & kGrey)
                KeepGrey(w);
            else
                PaintBoxBackground(w, control.style & kReadOnly);
            return w;
        }
        case Ctl::Static: {
            auto* l = new QLabel(text, this);
            l->setAlignment(HorizontalAlignment(control.style) | Qt::AlignTop);
            l->setWordWrap(true);
            l->setTextFormat(Qt::PlainText);
            // Labels let clicks through to whatever lies beneath them.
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
        case Ctl::Progress: {
            auto* p = new QProgressBar(this);
            p->setRange(0, 100);
            p->setValue(0);
            p->setFocusPolicy(Qt::NoFocus);
            return p;
        }
    }
    // Reached only for a Ctl value that no case handles.
    std::abort();  // a kind without a widget
}

int Dialog::DuToPxX(int du) const {
    // A horizontal dialog unit is a quarter of the base unit: with baseX 3, 100 units give 300 / 4
    // = 75 pixels.
    return MulDivRound(du, d->baseX, 4);
}

int Dialog::DuToPxY(int du) const {
    // A vertical unit is an eighth of the line height: with baseY 13, 8 units give 104 / 8 = 13
    // pixels.
    return MulDivRound(du, d->baseY, 8);
}

}  // namespace ovelle
