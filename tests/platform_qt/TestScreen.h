/*
 * Builds a test dialog from a table: each ControlSpec gives an id, a control kind, a caption, four
 * layout numbers and optional style flags, and kTestTemplate joins the table to the dialog's own
 * size. TestDlg registers its handlers in its constructor and counts each event in public fields
 * that tests read after Run. init, when set, runs inside OnInitDialog. The kOpenNested handler
 * runs a second TestDlg over this one and keeps its result.
 */
#pragma once
// A screen with one control of every kind, for testing the dialog framework itself.

#include <functional>
#include <vector>

#include "platform/qt/Dialog.h"
#include "platform/qt/ListBox.h"

namespace ovelle::test {

// Tests reach each control by these ids. The two closing buttons use IDOK and IDCANCEL instead.
enum TestIds : int {
    kLabel = 1001,
    kEdit = 1002,
    kReadOnlyEdit = 1003,
    kMulti = 1004,
    kMultiWant = 1005,
    kNarrow = 1006,
    kCheck = 1007,
    kList = 1008,
    kExtList = 1009,
    kGroup = 1010,
    kCue = 1011,
    kOther = 1012,
    kGreyEdit = 1013,
    kOpenNested = 1014,
};

inline constexpr ControlSpec kTestControls[] = {
    {kGroup, Ctl::Group, "Group", 4, 4, 200, 104},
    {kLabel, Ctl::Static, "&Name:", 8, 14, 40, 8},
    {kEdit, Ctl::Edit, "", 50, 12, 100, 12},
    {kReadOnlyEdit, Ctl::Edit, "", 50, 28, 100, 12, kReadOnly | kCenter},
    {kMulti, Ctl::Edit, "", 8, 44, 90, 40, kMultiLine | kVScroll},
    {kMultiWant, Ctl::Edit, "", 100, 44, 90, 40, kMultiLine | kWantReturn | kVScroll},
    {kNarrow, Ctl::Edit, "", 8, 90, 30, 12, kNoHScroll},
    {kGreyEdit, Ctl::Edit, "", 50, 90, 30, 12, kGrey},
    {kCheck, Ctl::Check, "&Check", 8, 112, 60, 10},
    {kList, Ctl::List, "", 210, 4, 130, 80, kVScroll | kTabStops},
    {kExtList, Ctl::List, "", 210, 90, 130, 80, kExtendedSel | kVScroll},
    {kCue, Ctl::CueBox, "", 4, 180, 6, 12},
    {kOther, Ctl::Button, "&Other", 40, 200, 50, 14},
    {kOpenNested, Ctl::Button, "&Nested", 100, 200, 50, 14},
    {IDOK, Ctl::DefButton, "&Done", 160, 200, 50, 14},
    {IDCANCEL, Ctl::Button, "Cancel", 220, 200, 50, 14},
};

inline constexpr DialogTemplate kTestTemplate{353, 228, kTestControls};

class TestDlg : public Dialog {
public:
    // The handlers are registered before DoModal, so they are in place from the first event.
    explicit TestDlg(QWidget* parent = nullptr) : Dialog(parent, kTestTemplate) {
        OnClicked(kOther, [this] { ++others; });
        OnClicked(kCheck, [this] { checkSeen.push_back(GetCheck(kCheck)); });
        OnClicked(kOpenNested, [this] {
            // Parented to this dialog, so the nested dialog's parentWidget is this one. DoModal
            // blocks inside the click handler until the nested dialog closes.
            TestDlg nested(this);
            nestedResult = nested.DoModal();
        });
        OnSelChange(kList, [this] { ++selChanges; });
        OnSelChange(kExtList, [this] { ++extSelChanges; });
        OnDblClk(kList, [this] { ++dblClicks; });
    }

    std::function<void(TestDlg&)> init;
    // When false, Esc and Cancel are counted in cancels but leave the dialog open.
    bool cancelCloses = true;
    int inits = 0, oks = 0, cancels = 0, others = 0, selChanges = 0, extSelChanges = 0,
        dblClicks = 0, nestedResult = -1;
    // One entry per click on kCheck: the check state read in the handler as the click arrived.
    std::vector<bool> checkSeen;

protected:
    void OnInitDialog() override {
        ++inits;
        if (init)
            init(*this);
    }
    void OnOK() override {
        ++oks;
        Dialog::OnOK();
    }
    void OnCancel() override {
        ++cancels;
        if (cancelCloses)
            Dialog::OnCancel();
    }
};

}  // namespace ovelle::test
