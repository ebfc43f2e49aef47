#pragma once
// The exam of the whole book (chapter list) and the test of one chapter (fact list): asks for
// the options and the name, then writes the "Q_" question sheet and the "A_" answer sheet.

#include <vector>

class QWidget;

namespace ovelle {

class MPT_Chapter;

// Told when an operation on the selected facts finds none selected.
inline constexpr const char* kSelectFactsFirst =
    "You must first select one or more facts with the mouse!\n\nThis is a normal "
    "multi-selection list box. A single mouse click will select only one line. <Ctrl>-click "
    "allows you to select more than one line at a time. A click on a line followed by "
    "<Shift>-click on a different line allows you to select a group of facts.\n\nYou can select "
    "a maximum of 1000 facts at one time.";

// Every chapter of theBook that has facts.
void CreateExamSheets(QWidget* parent);
// One chapter; `selected` are the fact list's selected lines, ascending, for the option "Use
// only Selected facts".
void CreateExamSheets(QWidget* parent, const MPT_Chapter& chapter,
                      const std::vector<int>& selected);

}  // namespace ovelle
