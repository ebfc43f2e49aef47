/*
 * Implements a list box on QListView that stores each line as the program's bytes and shows it
 * decoded, optionally drawing tab-separated fields in columns. LinesModel holds the lines,
 * TabDelegate paints them from the stop pixels and base unit kept in ListBox::Impl, and the public
 * methods follow the Windows list-box calls such as AddString, SetCurSel and GetSelItems. Each
 * program-side change runs under a ProgramChange guard so the selection signals it causes are not
 * taken as the user's; the mouse and key overrides clear userChanged, let Qt or their own code
 * act, then call the selection-change handler only when the user changed something. Extended lists
 * keep their own Shift anchor, moved by clicks, plain caret keys, program selections, insertions
 * and deletions.
 */
#include "platform/qt/ListBox.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QItemSelectionModel>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <algorithm>
#include <optional>
#include <utility>

#include "platform/qt/TextCodec.h"

namespace ovelle {

// Field i starts at stop i-1, fields past the last stop follow every step pixels after it, and
// each ends gap pixels before the next one starts, the last at lineWidth. With stops {40,100},
// four fields, step 48, gap 3 and width 300 the spans are 0-37, 40-97, 100-145 and 148-300. A
// fieldCount of zero or less gives no spans.
std::vector<FieldSpan> TabFieldSpans(int fieldCount, const std::vector<int>& stopsPx, int lineWidth,
                                     int defaultStepPx, int gapPx) {
    std::vector<FieldSpan> spans;
    if (fieldCount <= 0)
        return spans;
    const int step = std::max(1, defaultStepPx);
    const int stopCount = static_cast<int>(stopsPx.size());
    const int lastStop = stopsPx.empty() ? 0 : stopsPx.back();
    spans.reserve(static_cast<std::size_t>(fieldCount));
    for (int i = 0; i < fieldCount; ++i) {
        int left = 0;
        if (i > 0)
            left = i <= stopCount ? stopsPx[i - 1] : lastStop + (i - stopCount) * step;
        // With stops {100,50} the third field also starts at 100 and the second ends at 100, so
        // the second has no width and is not drawn.
        if (!spans.empty())
            left = std::max(left, spans.back().left);  // stops never go back
        spans.push_back({left, 0});
    }
    const int gap = std::max(0, gapPx);
    for (int i = 0; i < fieldCount; ++i) {
        const int end = i + 1 < fieldCount ? spans[i + 1].left - gap : lineWidth;
        // The max keeps right at least at left, so a gap wider than a column leaves it empty
        // rather than inverted.
        spans[i].right = std::max(spans[i].left, end);
    }
    return spans;
}

namespace {

// The lines, kept both as the bytes the program gave and decoded once for display.
class LinesModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : static_cast<int>(m_bytes.size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= rowCount())
            return {};
        if (role == Qt::DisplayRole)
            return m_shown[static_cast<std::size_t>(index.row())];
        return {};
    }

    // Returns the stored bytes, not the decoded text, so GetText hands back exactly what the
    // program put in.
    const std::string& Bytes(int row) const { return m_bytes[static_cast<std::size_t>(row)]; }

    // Every line is decoded once here, so painting never decodes.
    void SetAll(std::vector<std::string> lines) {
        beginResetModel();
        m_bytes = std::move(lines);
        m_shown.clear();
        m_shown.reserve(m_bytes.size());
        for (const auto& b : m_bytes)
            m_shown.push_back(DecodeBytes(b));
        endResetModel();
    }
    // Callers pass a row within 0..count; the begin and end calls let the view and the selection
    // model shift the rows after the insert.
    void Insert(int row, const std::string& line) {
        beginInsertRows(QModelIndex(), row, row);
        m_bytes.insert(m_bytes.begin() + row, line);
        m_shown.insert(m_shown.begin() + row, DecodeBytes(line));
        endInsertRows();
    }
    void Remove(int row) {
        beginRemoveRows(QModelIndex(), row, row);
        m_bytes.erase(m_bytes.begin() + row);
        m_shown.erase(m_shown.begin() + row);
        endRemoveRows();
    }

private:
    // Both vectors keep the same length and order; SetAll, Insert and Remove always change them
    // together.
    std::vector<std::string> m_bytes;
    std::vector<QString> m_shown;
};

// Paints each tab-separated field at its tab stop, cut at the next one.
class TabDelegate : public QStyledItemDelegate {
public:
    // Keeps references to the owner's stop list and base unit, not copies, so SetTabStops and
    // SetDialogBaseUnit take effect at the next paint.
    TabDelegate(QObject* parent, const std::vector<int>& stops, const int& pxPer4Du)
        : QStyledItemDelegate(parent), m_stops(stops), m_pxPer4Du(pxPer4Du) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QWidget* widget = opt.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget);
        const QStringList fields = opt.text.split(QLatin1Char('\t'));
        // With the text cleared the style draws the line's background, selection and focus without
        // text; the loop below draws the fields.
        opt.text.clear();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

        // Chooses the palette group for a disabled list, an active window or an inactive one, and
        // highlighted text on selected lines.
        const QPalette::ColorGroup group = !(opt.state & QStyle::State_Enabled) ? QPalette::Disabled
                                           : (opt.state & QStyle::State_Active)
                                               ? QPalette::Normal
                                               : QPalette::Inactive;
        const QPalette::ColorRole role =
            (opt.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text;
        // Windows puts its default stops 32 dialog units apart. A cut field stops half an
        // average character short of the next column.
        const auto spans = TabFieldSpans(static_cast<int>(fields.size()), m_stops, textRect.width(),
                                         8 * m_pxPer4Du, std::max(2, m_pxPer4Du / 2));
        painter->save();
        painter->setFont(opt.font);
        painter->setPen(opt.palette.color(group, role));
        for (std::size_t i = 0; i < spans.size(); ++i) {
            const QRect r(textRect.left() + spans[i].left, textRect.top(),
                          spans[i].right - spans[i].left, textRect.height());
            // A field starting beyond the text area is skipped; the clip cuts a field that runs
            // past its column or past the line.
            const QRect clip = r.intersected(textRect);
            if (clip.isEmpty())
                continue;
            painter->setClipRect(clip);
            painter->drawText(r, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                              fields[static_cast<qsizetype>(i)]);
        }
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // Only the height matters: lines span the list's width and are cut at the columns.
        return QSize(1, QStyledItemDelegate::sizeHint(option, index).height());
    }

private:
    const std::vector<int>& m_stops;
    const int& m_pxPer4Du;
};

}  // namespace

struct ListBox::Impl {
    LinesModel* model = nullptr;
    bool extended = false;
    std::vector<int> stopsPx;
    // Pixels per four horizontal dialog units; the delegate's default stop step and its gap come
    // from it.
    int pxPer4Du = 6;
    int anchor = -1;       // extended lists: where Shift selections start (the last line clicked
                           // without Shift, moved to without Shift, or selected by the program)
    int programDepth = 0;  // > 0 while the program itself changes lines or selection
    // Set by the selection signals outside program changes; each mouse and key override clears it
    // before acting and reads it afterwards to decide whether selChange runs.
    bool userChanged = false;
    std::function<void()> selChange;
    std::function<void()> dblClk;
};

namespace {

// Marks a stretch of code as the program's own change, whatever the selection model says.
class ProgramChange {
public:
    // Counts rather than flags, so guards nested in one call leave the depth above zero until the
    // outermost one ends.
    explicit ProgramChange(int& depth) : m_depth(depth) { ++m_depth; }
    ~ProgramChange() { --m_depth; }
    ProgramChange(const ProgramChange&) = delete;
    ProgramChange& operator=(const ProgramChange&) = delete;

private:
    int& m_depth;
};

}  // namespace

ListBox::ListBox(QWidget* parent, bool extendedSelection, bool tabStops)
    : QListView(parent), d(new Impl) {
    d->extended = extendedSelection;
    d->model = new LinesModel(this);
    setModel(d->model);
    setUniformItemSizes(true);
    setSelectionMode(extendedSelection ? QAbstractItemView::ExtendedSelection
                                       : QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // With no eliding and no horizontal scroll bar, long lines are simply cut at the list's edge
    // or at their columns.
    setTextElideMode(Qt::ElideNone);
    setDragEnabled(false);
    if (tabStops)
        setItemDelegate(new TabDelegate(this, d->stopsPx, d->pxPer4Du));

    // Any selection or caret change made while no ProgramChange guard is alive counts as the
    // user's.
    auto mark = [this] {
        if (d->programDepth == 0)
            d->userChanged = true;
    };
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, mark);
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, mark);
}

ListBox::~ListBox() {
    delete d;
}

void ListBox::ResetContent() {
    SetLines({});
}

void ListBox::SetLines(std::vector<std::string> lines) {
    ProgramChange change(d->programDepth);
    d->model->SetAll(std::move(lines));
    // The old anchor line no longer exists after the whole list is replaced.
    d->anchor = -1;
}

int ListBox::AddString(const std::string& line) {
    return InsertString(-1, line);
}

int ListBox::InsertString(int index, const std::string& line) {
    ProgramChange change(d->programDepth);
    const int count = GetCount();
    // -1 and any index past the end append; the returned index is where the line went, so
    // AddString on a 3-line list returns 3.
    if (index < 0 || index > count)
        index = count;
    d->model->Insert(index, line);
    // An anchor of 4 and an insert at 2 make the anchor 5, the same line as before.
    if (d->anchor >= index)
        ++d->anchor;  // the anchor stays on its line
    return index;
}

void ListBox::DeleteString(int index) {
    if (index < 0 || index >= GetCount())
        return;
    ProgramChange change(d->programDepth);
    d->model->Remove(index);
    // Deleting the anchor line leaves no anchor; the next Shift selection then starts from the
    // caret.
    if (d->anchor == index)
        d->anchor = -1;
    else if (d->anchor > index)
        --d->anchor;
}

int ListBox::GetCount() const {
    return d->model->rowCount();
}

std::string ListBox::GetText(int index) const {
    if (index < 0 || index >= GetCount())
        return {};
    return d->model->Bytes(index);
}

void ListBox::SetCurSel(int index) {
    ProgramChange change(d->programDepth);
    // Out of range, including -1, clears the selection but leaves the caret and the anchor where
    // they were.
    if (index < 0 || index >= GetCount()) {
        selectionModel()->clearSelection();
        return;
    }
    const QModelIndex idx = d->model->index(index);
    selectionModel()->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect);
    d->anchor = index;
    scrollTo(idx);
}

int ListBox::GetCurSel() const {
    // Extended lists report the caret line, selected or not; single lists report their selected
    // line, or -1 when none is.
    if (d->extended) {
        const QModelIndex cur = currentIndex();
        return cur.isValid() ? cur.row() : -1;
    }
    const auto rows = GetSelItems(1);
    return rows.empty() ? -1 : rows.front();
}

void ListBox::SetSel(int index, bool selected) {
    ProgramChange change(d->programDepth);
    const int count = GetCount();
    if (index == -1) {
        // Index -1 selects or clears every line; selecting all on an empty list just clears.
        if (!selected || count == 0) {
            selectionModel()->clearSelection();
        } else {
            const QItemSelection all(d->model->index(0), d->model->index(count - 1));
            selectionModel()->select(all, QItemSelectionModel::Select);
        }
        return;
    }
    if (index < 0 || index >= count)
        return;
    const QModelIndex idx = d->model->index(index);
    // A single-selection list holds one line, so selecting replaces the old one; extended lists
    // add or remove just this line, and NoUpdate moves the caret to a newly selected line without
    // touching other lines.
    if (!d->extended && selected) {
        selectionModel()->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect);
    } else {
        selectionModel()->select(
            idx, selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect);
        if (selected)
            selectionModel()->setCurrentIndex(idx, QItemSelectionModel::NoUpdate);
    }
    if (selected) {
        // A line the program selects is where the user's next Shift selection starts, as
        // with a line the user clicked.
        d->anchor = index;
        scrollTo(idx);
    }
}

std::vector<int> ListBox::GetSelItems(int maxItems) const {
    std::vector<std::pair<int, int>> ranges;
    // The selection can come as several ranges in any order that may overlap, e.g. (5,7), (2,3)
    // and (6,9); sorted and merged they give rows 2, 3, 5, 6, 7, 8, 9, each once.
    for (const QItemSelectionRange& r : selectionModel()->selection()) {
        ranges.emplace_back(r.top(), r.bottom());
    }
    std::sort(ranges.begin(), ranges.end());
    std::vector<int> rows;
    int next = 0;  // first row not yet given out, so overlapping ranges count once
    for (const auto& [top, bottom] : ranges) {
        for (int row = std::max(top, next); row <= bottom; ++row) {
            // maxItems caps the result; 0 or less gives no rows.
            if (static_cast<int>(rows.size()) >= maxItems)
                return rows;
            rows.push_back(row);
        }
        next = std::max(next, bottom + 1);
    }
    return rows;
}

int ListBox::GetSelCount() const {
    std::vector<std::pair<int, int>> ranges;
    for (const QItemSelectionRange& r : selectionModel()->selection()) {
        ranges.emplace_back(r.top(), r.bottom());
    }
    std::sort(ranges.begin(), ranges.end());
    int count = 0, next = 0;
    // Same merging as GetSelItems: the ranges above count 2 + 3 + 2 = 7.
    for (const auto& [top, bottom] : ranges) {
        const int from = std::max(top, next);
        if (bottom >= from)
            count += bottom - from + 1;
        next = std::max(next, bottom + 1);
    }
    return count;
}

void ListBox::SetTabStops(const std::vector<int>& dialogUnits, int pixelsPer4Du) {
    d->stopsPx.clear();
    for (int du : dialogUnits)
        d->stopsPx.push_back((du * pixelsPer4Du + 2) / 4);
    viewport()->update();
}

void ListBox::SetTabStops(const std::vector<int>& dialogUnits) {
    SetTabStops(dialogUnits, d->pxPer4Du);
}

void ListBox::SetDialogBaseUnit(int pixelsPer4Du) {
    // Kept at 1 or more.
    d->pxPer4Du = std::max(1, pixelsPer4Du);
    viewport()->update();
}

const std::vector<int>& ListBox::TabStopsPx() const {
    return d->stopsPx;
}

void ListBox::SetSelChangeHandler(std::function<void()> handler) {
    d->selChange = std::move(handler);
}

void ListBox::SetDblClkHandler(std::function<void()> handler) {
    d->dblClk = std::move(handler);
}

// The handlers run after Qt has finished with the event, so they may change the lines freely.
void ListBox::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->accept();  // list boxes answer the left button only
        return;
    }
    const QModelIndex hit = indexAt(event->position().toPoint());
    const bool onLine = hit.isValid();
    // Cleared so that only changes made by this press decide whether the handler runs.
    d->userChanged = false;
    const Qt::KeyboardModifiers mods = event->modifiers();
    if (d->extended && onLine && (mods & Qt::ShiftModifier) && !(mods & Qt::ControlModifier)) {
        // Shift-click selects the lines from the anchor to here and nothing else.
        int from = d->anchor;
        // With no valid anchor the range starts at the caret, or at the clicked line when there is
        // no caret, so the click then selects just that line.
        if (from < 0 || from >= GetCount())
            from = currentIndex().isValid() ? currentIndex().row() : hit.row();
        const QItemSelection range(d->model->index(std::min(from, hit.row())),
                                   d->model->index(std::max(from, hit.row())));
        selectionModel()->select(range, QItemSelectionModel::ClearAndSelect);
        // NoUpdate moves the caret to the clicked line without disturbing the range; the anchor
        // stays, so the next Shift-click spans from the same line.
        selectionModel()->setCurrentIndex(hit, QItemSelectionModel::NoUpdate);
        event->accept();
    } else {
        // Plain and Ctrl clicks on a line both move the anchor there before Qt handles the click.
        if (onLine && !(mods & Qt::ShiftModifier))
            d->anchor = hit.row();
        QListView::mousePressEvent(event);
    }
    // A click on a line counts even when it selects the line already selected.
    if ((d->userChanged || onLine) && d->selChange) {
        // The handler is copied before the call, so it can replace itself through
        // SetSelChangeHandler without destroying the function that is running.
        auto handler = d->selChange;
        handler();
    }
}

void ListBox::mouseMoveEvent(QMouseEvent* event) {
    d->userChanged = false;
    // Dragging in an extended list changes the selection through Qt; the handler runs only if
    // something changed.
    QListView::mouseMoveEvent(event);
    if (d->userChanged && d->selChange) {
        auto handler = d->selChange;
        handler();
    }
}

void ListBox::mouseReleaseEvent(QMouseEvent* event) {
    d->userChanged = false;
    // Release ends a click or drag; the handler runs only if Qt changed the selection or the caret
    // on it.
    QListView::mouseReleaseEvent(event);
    if (d->userChanged && d->selChange) {
        auto handler = d->selChange;
        handler();
    }
}

void ListBox::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->accept();
        return;
    }
    const QModelIndex idx = indexAt(event->position().toPoint());
    // A second press on an unselected line or on empty space is handled as a single press; on
    // empty space the double-click handler is not called.
    if (!idx.isValid() || !selectionModel()->isSelected(idx)) {
        // The second click landed elsewhere: it is a plain click there.
        QMouseEvent press(QEvent::MouseButtonPress, event->position(), event->scenePosition(),
                          event->globalPosition(), event->button(), event->buttons(),
                          event->modifiers());
        mousePressEvent(&press);
        if (!idx.isValid())
            return;
    }
    event->accept();
    if (d->dblClk) {
        auto handler = d->dblClk;
        handler();
    }
}

void ListBox::keyPressEvent(QKeyEvent* event) {
    d->userChanged = false;
    const Qt::KeyboardModifiers mods = event->modifiers();
    // The keys that move the caret up and down the list.
    const std::optional<CursorAction> move = [key = event->key()]() -> std::optional<CursorAction> {
        switch (key) {
            case Qt::Key_Up:
                return MoveUp;
            case Qt::Key_Down:
                return MoveDown;
            case Qt::Key_PageUp:
                return MovePageUp;
            case Qt::Key_PageDown:
                return MovePageDown;
            case Qt::Key_Home:
                return MoveHome;
            case Qt::Key_End:
                return MoveEnd;
            default:
                return std::nullopt;
        }
    }();
    // Ctrl with Shift is left to Qt, which handles the key its own way.
    const bool shift = (mods & Qt::ShiftModifier) && !(mods & Qt::ControlModifier);
    if (d->extended && move && shift) {
        // Shift with a caret key selects from the anchor, as Shift-click does; Qt's own
        // anchor does not follow the program's selections.
        const QModelIndex next = moveCursor(*move, mods);
        if (next.isValid()) {
            int from = d->anchor;
            if (from < 0 || from >= GetCount())
                from = currentIndex().isValid() ? currentIndex().row() : next.row();
            // Stores the start so that repeated Shift presses without an earlier anchor keep
            // extending from the same line.
            d->anchor = from;
            const QItemSelection range(d->model->index(std::min(from, next.row())),
                                       d->model->index(std::max(from, next.row())));
            selectionModel()->select(range, QItemSelectionModel::ClearAndSelect);
            selectionModel()->setCurrentIndex(next, QItemSelectionModel::NoUpdate);
            scrollTo(next);
        }
        event->accept();
    } else {
        QListView::keyPressEvent(event);
        // A plain caret move makes the new caret line the anchor; a Ctrl move shifts the caret and
        // leaves the anchor alone.
        if (d->extended && move && !(mods & (Qt::ShiftModifier | Qt::ControlModifier)) &&
            currentIndex().isValid())
            d->anchor = currentIndex().row();
    }
    if (d->userChanged && d->selChange) {
        auto handler = d->selChange;
        handler();
    }
}

// A single-selection list always keeps its selected line: Ctrl-click (or Ctrl-Space) on it
// would leave nothing selected for the screen to work on.
QItemSelectionModel::SelectionFlags ListBox::selectionCommand(const QModelIndex& index,
                                                              const QEvent* event) const {
    QItemSelectionModel::SelectionFlags command = QListView::selectionCommand(index, event);
    // Applies only to single-selection lists and only to commands on a real line; the replacement
    // selects that line and clears any other.
    if (!d->extended && index.isValid() &&
        (command & (QItemSelectionModel::Deselect | QItemSelectionModel::Toggle)))
        command = QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;
    return command;
}

}  // namespace ovelle
