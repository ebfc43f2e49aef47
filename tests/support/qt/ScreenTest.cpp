/*
 * Drives dialogs from a test by running queued steps inside each screen's modal loop. Steps wait
 * in a deque inside Impl, and each one runs against the topmost visible modal Dialog. The pump
 * timer starts a step attempt, and three things kick it: Then and ThenAfterWaits, the end of every
 * step, and the application event filter whenever a Dialog is shown. The QtWaiter gets TryRun as a
 * callable and a second callable that advances the fixture's clock. runDepth counts nested Run
 * calls, and only the outermost call starts the watchdog, stops the timers and fails on leftover
 * steps.
 */
#include "tests/support/qt/ScreenTest.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <deque>
#include <optional>
#include <utility>

#include "platform/qt/ListBox.h"
#include "platform/qt/QtWaiter.h"

namespace ovelle::test {

namespace {

// A modal widget that is not a Dialog, or one that is not visible, counts as no screen, so TryRun
// answers Later and the pump keeps retrying.
Dialog* TopScreen() {
    auto* top = qobject_cast<Dialog*>(QApplication::activeModalWidget());
    return top && top->isVisible() ? top : nullptr;
}

// Builds the label used in failure messages: the class name, then the object name when one is set,
// or "none" for a null widget.
std::string Describe(const QWidget* w) {
    if (!w)
        return "none";
    std::string name = w->metaObject()->className();
    if (!w->objectName().isEmpty())
        name += " " + w->objectName().toStdString();
    return name;
}

}  // namespace

// Drives the queued steps. It is an event filter on the application, so that a screen that
// opens while a step is still running (the step pressed a button that opened it) gets the
// next step.
struct ScreenTest::Impl : QObject {
    // With afterWaits set, the step is held while the waiter reports a depth above zero.
    struct Step {
        std::function<void(Dialog&)> fn;
        bool afterWaits;
    };

    // The front step runs next, and steps may push more steps while they run.
    std::deque<Step> queue;
    // A single-shot timer: start(0) aims at the next idle turn, start(1) is the retry when no step
    // could run.
    QTimer pump;
    // Fires every 100 ms while the outermost Run is active, to look for a stuck test.
    QTimer watchdog;
    // Wall time since a step last started or finished, and the measure that CheckStuck compares
    // with stuckMs.
    QElapsedTimer sinceStep;
    // Zero means no Run is in progress, so no step may run; a step that calls Run for a sub-screen
    // raises it to 2.
    int runDepth = 0;
    // Not owned: the fixture's waiter member owns it, and Impl only reads its depth and aborts it.
    QtWaiter* waiter = nullptr;
    qint64 stuckMs;

    explicit Impl(qint64 stuck) : stuckMs(stuck) {
        pump.setSingleShot(true);
        // When TryRun returns Ran, its own Kick has already restarted the pump, so the retry here
        // covers only Nothing or Later while steps remain.
        connect(&pump, &QTimer::timeout, this, [this] {
            if (TryRun() != QtWaiter::IdleTurn::Ran && runDepth > 0 && !queue.empty()) {
                pump.start(1);  // not yet: look again shortly
            }
        });
        watchdog.setInterval(100);
        connect(&watchdog, &QTimer::timeout, this, [this] { CheckStuck(); });
    }

    // Restarting a running single-shot timer replaces the pending timeout, so several kicks in one
    // turn still give a single attempt.
    void Kick() {
        if (runDepth > 0 && !queue.empty())
            pump.start(0);
    }

    // Returns Nothing when there is no Run or no step, or when an afterWaits step must wait; Later
    // when no screen is on top; Ran after one step has run.
    QtWaiter::IdleTurn TryRun() {
        if (runDepth == 0 || queue.empty())
            return QtWaiter::IdleTurn::Nothing;
        if (queue.front().afterWaits && waiter && waiter->Depth() > 0) {
            return QtWaiter::IdleTurn::Nothing;  // let the waits run out first
        }
        Dialog* top = TopScreen();
        if (!top)
            return QtWaiter::IdleTurn::Later;
        // The step is popped before it runs, so a step that opens a nested screen lets that
        // screen's modal loop run the next steps instead of finding itself at the front again.
        Step step = std::move(queue.front());
        queue.pop_front();
        // Restarted before the step so that time spent inside the step is measured from its start,
        // and again afterwards so the watchdog counts from its end.
        sinceStep.restart();
        step.fn(*top);
        sinceStep.restart();
        Kick();
        return QtWaiter::IdleTurn::Ran;
    }

    // Once stuckMs passes with no step, this clears the queue, aborts pending waits and closes
    // every screen. The restart keeps the next 100 ms tick from reporting the same stall again.
    void CheckStuck() {
        if (runDepth == 0 || sinceStep.elapsed() < stuckMs)
            return;
        ADD_FAILURE() << "Nothing happened for " << stuckMs << " ms of wall time: " << queue.size()
                      << " step(s) still queued, screen on top: " << Describe(TopScreen())
                      << ". Closing every open screen.";
        queue.clear();
        if (waiter)
            waiter->Abort();
        CloseAll();
        sinceStep.restart();
    }

    // A Dialog is ended with IDCANCEL through EndDialog; any other QDialog gets done(Rejected);
    // hidden dialogs are skipped.
    static void CloseAll() {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* dlg = qobject_cast<QDialog*>(w);
            if (!dlg || !dlg->isVisible())
                continue;
            if (auto* screen = qobject_cast<Dialog*>(dlg)) {
                screen->EndDialog(IDCANCEL);
            } else {
                dlg->done(QDialog::Rejected);
            }
        }
    }

    // Returns false so that the Show event still reaches the widget; the filter only observes.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && qobject_cast<Dialog*>(watched))
            Kick();
        return false;
    }
};

// The fixture's clock backs the waiter, and the advance callable moves that clock forward by the
// requested milliseconds.
ScreenTest::ScreenTest(int stuckMs) : m_impl(std::make_unique<Impl>(stuckMs)) {
    Impl* impl = m_impl.get();
    auto virtualWaiter = std::make_unique<QtWaiter>(
        clock, [this](std::int64_t ms) { clock.AdvanceMs(ms); }, [impl] { return impl->TryRun(); });
    // Impl keeps a raw pointer for Depth and Abort, while ownership moves to the waiter member
    // before it is installed.
    impl->waiter = virtualWaiter.get();
    waiter = std::move(virtualWaiter);
    InstallWithWaiter(waiter.get());
    qApp->installEventFilter(impl);
}

// The filter is removed first, so screens that close during teardown no longer kick the pump.
ScreenTest::~ScreenTest() {
    qApp->removeEventFilter(m_impl.get());
    if (TopScreen()) {
        ADD_FAILURE() << "A screen was left open: " << Describe(TopScreen());
    }
    // The waiter goes before the base fixture takes the services down.
    InstallWithWaiter(nullptr);
}

// Outside Run, Kick does nothing; the step waits until Run kicks the pump.
void ScreenTest::Then(std::function<void(Dialog&)> step) {
    m_impl->queue.push_back({std::move(step), false});
    m_impl->Kick();
}

void ScreenTest::ThenAfterWaits(std::function<void(Dialog&)> step) {
    m_impl->queue.push_back({std::move(step), true});
    m_impl->Kick();
}

// A nested Run, for example a step that opens a sub-screen, moves runDepth from 1 to 2 and back.
// It neither restarts the watchdog nor reports leftovers, because later steps may still belong to
// the outer screen.
int ScreenTest::Run(Dialog& screen) {
    Impl& impl = *m_impl;
    if (++impl.runDepth == 1) {
        impl.sinceStep.restart();
        impl.watchdog.start();
    }
    // The pump's 0 ms timeout is handled once DoModal's loop is spinning, by which time the screen
    // is shown and TopScreen can find it.
    impl.Kick();
    const int result = screen.DoModal();
    if (--impl.runDepth == 0) {
        impl.watchdog.stop();
        impl.pump.stop();
        if (!impl.queue.empty()) {
            ADD_FAILURE() << impl.queue.size()
                          << " step(s) left unused when the screen closed (result " << result
                          << ")";
            impl.queue.clear();
        }
    }
    return result;
}

// Checks that the control is a QAbstractButton before clicking, so check boxes qualify. A disabled
// or hidden control fails the test instead of being clicked.
void ScreenTest::Press(Dialog& d, int id) {
    auto* button = qobject_cast<QAbstractButton*>(d.Control(id));
    if (!button) {
        ADD_FAILURE() << "Press: no button or check box " << id << " on " << Describe(&d);
        return;
    }
    if (!button->isEnabled() || button->isHidden()) {
        ADD_FAILURE() << "Press: control " << id << " cannot be pressed (disabled or hidden)";
        return;
    }
    button->click();
}

// Replaces the whole text of a QLineEdit or QPlainTextEdit; any other control, or a read-only or
// disabled box, fails the test.
void ScreenTest::Type(Dialog& d, int id, const std::string& utf8) {
    QWidget* w = d.Control(id);
    const QString text = QString::fromUtf8(utf8);
    if (auto* line = qobject_cast<QLineEdit*>(w)) {
        if (line->isReadOnly() || !line->isEnabled()) {
            ADD_FAILURE() << "Type: box " << id << " does not take typing";
            return;
        }
        // Focus, select all and delete leave the box empty before the new text goes in.
        line->setFocus();
        line->selectAll();
        line->del();
        // Without a validator the whole text goes in with one insert.
        if (!line->validator()) {
            line->insert(text);
            return;
        }
        // One character at a time, so a box that must not scroll stops taking them as it
        // fills up, as it does for keystrokes.
        for (qsizetype i = 0; i < text.size(); ++i) {
            // A surrogate pair is inserted as one piece of length 2, so insert never receives half
            // a character; for a 3-unit text holding one pair and one plain character, the loop
            // inserts 2 units and then 1.
            const qsizetype len = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
            line->insert(text.mid(i, len));
            i += len - 1;
        }
        return;
    }
    // The whole document is selected and overwritten, with CRLF turned into LF, so "a\r\nb" is
    // stored as "a\nb".
    if (auto* multi = qobject_cast<QPlainTextEdit*>(w)) {
        if (multi->isReadOnly() || !multi->isEnabled()) {
            ADD_FAILURE() << "Type: box " << id << " does not take typing";
            return;
        }
        multi->setFocus();
        QTextCursor cursor(multi->document());
        cursor.select(QTextCursor::Document);
        cursor.insertText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        // Installing the cursor leaves the caret at the end of the inserted text.
        multi->setTextCursor(cursor);
        return;
    }
    ADD_FAILURE() << "Type: no text box " << id << " on " << Describe(&d);
}

namespace {

// Shared check for both click helpers: returns nullptr after recording a failure when the list is
// missing or disabled, or when line is outside 0 to GetCount() - 1.
ListBox* ListForClick(Dialog& d, int listId, int line) {
    auto* list = qobject_cast<ListBox*>(d.Control(listId));
    if (!list) {
        ADD_FAILURE() << "no list box " << listId << " on " << Describe(&d);
        return nullptr;
    }
    if (!list->isEnabled()) {
        ADD_FAILURE() << "list box " << listId << " is disabled";
        return nullptr;
    }
    if (line < 0 || line >= list->GetCount()) {
        ADD_FAILURE() << "list box " << listId << " has no line " << line << " (it has "
                      << list->GetCount() << ")";
        return nullptr;
    }
    return list;
}

// Where the line is on the list's viewport, after scrolling it into view.
std::optional<QPoint> LinePoint(ListBox& list, int line) {
    // doItemsLayout forces the layout first, so scrollTo and visualRect see real item geometry
    // even when the list has not been painted.
    const QModelIndex index = list.model()->index(line, 0);
    list.doItemsLayout();
    list.scrollTo(index);
    const QRect rect = list.visualRect(index);
    // Fails unless the centre of the line's rectangle lies inside the viewport after scrolling.
    if (rect.isEmpty() || !list.viewport()->rect().contains(rect.center())) {
        ADD_FAILURE() << "line " << line << " cannot be brought into view";
        return std::nullopt;
    }
    return rect.center();
}

}  // namespace

// Clicks the centre of the line in viewport coordinates, holding Ctrl, Shift, both or neither as
// asked.
void ScreenTest::ClickLine(Dialog& d, int listId, int line, bool ctrl, bool shift) {
    ListBox* list = ListForClick(d, listId, line);
    if (!list)
        return;
    const auto point = LinePoint(*list, line);
    if (!point)
        return;
    Qt::KeyboardModifiers modifiers;
    if (ctrl)
        modifiers |= Qt::ControlModifier;
    if (shift)
        modifiers |= Qt::ShiftModifier;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers, *point);
}

void ScreenTest::DoubleClickLine(Dialog& d, int listId, int line) {
    ListBox* list = ListForClick(d, listId, line);
    if (!list)
        return;
    const auto point = LinePoint(*list, line);
    if (!point)
        return;
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, *point);
}

// If the focused widget is missing or lies outside the dialog, the key goes to the dialog itself.
void ScreenTest::PressKey(Dialog& d, int qtKey) {
    QWidget* target = d.focusWidget();
    if (!target || !d.isAncestorOf(target))
        target = &d;
    QTest::keyClick(target, static_cast<Qt::Key>(qtKey));
}

}  // namespace ovelle::test
