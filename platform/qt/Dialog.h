#pragma once
// The small dialog framework every screen derives from. A screen declares its controls in one
// table (id, kind, caption, rectangle in dialog units, style bits); the framework builds the
// widgets, converts dialog units with the dialog font's metrics, places the screen, paints
// the colour cue and the grey read-only boxes, and routes clicks, selection changes and
// double-clicks to the screen's handlers by id. Screens speak in ids and bytes.

#include <QDialog>
#include <QFont>
#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "platform/LogFont.h"

namespace ovelle {

class ListBox;

enum : int { IDOK = 1, IDCANCEL = 2 };

enum class Ctl {
    Button,     // push button
    DefButton,  // default push button: Enter presses it
    Check,      // check box
    Edit,       // text box
    Static,     // label
    Group,      // group box (frame with a caption)
    List,       // list box
    CueBox,     // small box painted in the book's colour cue
    Progress,   // progress bar, 0 to 100 per cent
};

enum Style : unsigned {
    kReadOnly = 1u << 0,     // edit: read-only, painted grey
    kMultiLine = 1u << 1,    // edit: several lines, CR LF between them in its text
    kWantReturn = 1u << 2,   // multi-line edit: Enter starts a new line (else presses default)
    kVScroll = 1u << 3,      // vertical scroll bar
    kCenter = 1u << 4,       // centred text
    kRight = 1u << 5,        // right-aligned text
    kNoHScroll = 1u << 6,    // edit: typing stops at the box's width
    kExtendedSel = 1u << 7,  // list: extended multiple selection (else single)
    kTabStops = 1u << 8,     // list: lines use tab stops
    kDisabled = 1u << 9,
    kGrey = 1u << 10,  // edit: grey background even when not read-only
};

struct ControlSpec {
    int id;  // -1 for labels and frames nobody addresses
    Ctl kind;
    const char* caption;  // "&" marks the access key
    int x, y, w, h;       // dialog units
    unsigned style = 0;
};

// The font every screen's controls start with: a sans-serif at 8 points.
QFont DialogFont();

struct DialogTemplate {
    int width;   // dialog units
    int height;  // dialog units
    std::span<const ControlSpec> controls;
    bool caption = false;  // only the about screen has a caption bar
    const char* title = "";
};

class Dialog : public QDialog {
    Q_OBJECT
public:
    Dialog(QWidget* parent, const DialogTemplate& tmpl);
    ~Dialog() override;

    // Runs the screen modally over its parent; IDOK or IDCANCEL (or what EndDialog gave).
    int DoModal();
    // Shows the screen without blocking the others (the activities' picture windows);
    // OnInitDialog runs first, once. EndDialog hides it again.
    void ShowModeless();
    void EndDialog(int result);

    // Text of edits, labels and buttons, as bytes. An edit whose text the user has not
    // changed since SetDlgItemText gives back exactly the bytes it was given; changed text is
    // UTF-8, or Windows-1252 where it fits after StoreTypedAsWindows1252(true), which the
    // editors of a book made on Windows ask for. Multi-line edits use CR LF between lines.
    void SetDlgItemText(int id, const std::string& bytes);
    std::string GetDlgItemText(int id) const;
    void StoreTypedAsWindows1252(bool windows1252);
    void SetDlgItemInt(int id, long long value);
    void SetProgress(int id, int percent);  // clamped to 0..100
    int GetProgress(int id) const;

    void EnableControl(int id, bool enabled);
    bool IsControlEnabled(int id) const;
    void SetReadOnly(int id, bool readOnly);
    void SetCheck(int id, bool checked);
    bool GetCheck(int id) const;
    void FocusControl(int id);
    void SetControlFont(int id, const LogFont& font);
    // What a screen reader calls a control that has no label in front of it.
    void SetControlName(int id, const std::string& utf8);
    // Colour of every CueBox of the screen (0x00BBGGRR); repaints them. A new screen starts
    // with the book's colour cue.
    void SetCueColor(std::uint32_t bgr);
    std::uint32_t CueColor() const;

    QWidget* Control(int id) const;  // nullptr for an unknown id
    ListBox& List(int id) const;     // the list box with that id (must exist)

    // Base units of the dialog font, for converting dialog units to pixels.
    int DuToPxX(int du) const;
    int DuToPxY(int du) const;

protected:
    // Handlers by id. A click on button 1 calls OnOK and a click on 2 or Esc calls OnCancel
    // unless the screen binds them itself.
    void OnClicked(int id, std::function<void()> handler);
    void OnSelChange(int listId, std::function<void()> handler);  // user's changes only
    void OnDblClk(int listId, std::function<void()> handler);

    virtual void OnInitDialog() {}
    virtual void OnOK() { EndDialog(IDOK); }
    virtual void OnCancel() { EndDialog(IDCANCEL); }

    // Placed as every screen is (PlaceBelowCaption), this many pixels under the caption height,
    // or at the top of the screen when taller than it and this says so.
    virtual int GapBelowCaption() const { return 10; }
    virtual bool TopWhenTaller() const { return false; }
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override;  // Esc and the window's close go to OnCancel
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The constructor's steps.
    void SetUpWindow(const DialogTemplate& tmpl);
    QWidget* MakeControl(const ControlSpec& control);
    void AssignAccessKeys();
    // Runs OnInitDialog the first time the screen is shown; false when it ended the screen.
    bool InitOnce();
    // What a click on button `id` (or Esc for 2, Enter for 1) does: its handler, else OnOK or
    // OnCancel for 1 and 2.
    void Command(int id);
    // Enter: the focused push button, else the default button, else the OK command.
    void PressDefaultButton();
    // Unless OnInitDialog chose one, the first control that takes the focus gets it.
    void FocusFirstControl();
    void NameControls();

    struct Impl;
    Impl* d;
};

}  // namespace ovelle
