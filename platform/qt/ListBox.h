#pragma once
// A list box in the manner the screens expect: lines of bytes with tab stops in dialog units,
// single or extended selection, and selection changes reported only when the user makes them
// (the program's own changes never look like the user's). Built for lists of 100,000 lines.

#include <QListView>
#include <functional>
#include <string>
#include <vector>

namespace ovelle {

class ListBox : public QListView {
    Q_OBJECT
public:
    ListBox(QWidget* parent, bool extendedSelection, bool tabStops);
    ~ListBox() override;

    void ResetContent();
    // Replaces all lines at once; much faster than adding them one by one.
    void SetLines(std::vector<std::string> lines);
    int AddString(const std::string& line);                // index of the new line
    int InsertString(int index, const std::string& line);  // index -1 (or past the end) appends
    void DeleteString(int index);                          // an index out of range is ignored
    int GetCount() const;
    std::string GetText(int index) const;  // the bytes as given; "" out of range

    // Single selection. Also usable on extended lists: selects only that line.
    void SetCurSel(int index);  // -1 clears; the line is scrolled into view
    int GetCurSel() const;      // -1 when nothing is selected (extended lists: the caret line)
    // Extended selection.
    void SetSel(int index, bool selected);             // index -1: every line
    std::vector<int> GetSelItems(int maxItems) const;  // ascending
    int GetSelCount() const;

    // Tab stops in dialog units, converted with the dialog's base unit.
    void SetTabStops(const std::vector<int>& dialogUnits, int pixelsPer4Du);
    // The same with the base unit the dialog gave the list when it built it.
    void SetTabStops(const std::vector<int>& dialogUnits);
    void SetDialogBaseUnit(int pixelsPer4Du);  // horizontal pixels per 4 dialog units
    // The tab stops in pixels from the start of the text.
    const std::vector<int>& TabStopsPx() const;

    void SetSelChangeHandler(std::function<void()> handler);
    void SetDblClkHandler(std::function<void()> handler);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event) const override;

private:
    struct Impl;
    Impl* d;
};

// Where each tab-separated field of a line goes, in pixels from the start of the text: field
// 0 at 0, field i at stop i-1; fields past the last stop at further stops `defaultStepPx`
// apart. Each field ends `gapPx` before the next one starts (the last at `lineWidth`), so a
// long field is cut short of the next column, with a little space between them, instead of
// pushing the others out of line or running into them.
struct FieldSpan {
    int left;
    int right;
    bool operator==(const FieldSpan&) const = default;
};
std::vector<FieldSpan> TabFieldSpans(int fieldCount, const std::vector<int>& stopsPx, int lineWidth,
                                     int defaultStepPx, int gapPx);

}  // namespace ovelle
