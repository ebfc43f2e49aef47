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
    int AddString(const std::string& line);  // index of the new line
    int InsertString(int index, const std::string& line);
    void DeleteString(int index);
    int GetCount() const;
    std::string GetText(int index) const;

    // Single selection.
    void SetCurSel(int index);  // -1 clears
    int GetCurSel() const;      // -1 when nothing is selected
    // Extended selection.
    void SetSel(int index, bool selected);  // index -1: every line
    std::vector<int> GetSelItems(int maxItems) const;  // ascending
    int GetSelCount() const;

    // Tab stops in dialog units, converted with the dialog's base unit.
    void SetTabStops(const std::vector<int>& dialogUnits, int pixelsPer4Du);

    void SetSelChangeHandler(std::function<void()> handler);
    void SetDblClkHandler(std::function<void()> handler);

private:
    struct Impl;
    Impl* d;
};

}  // namespace ovelle
