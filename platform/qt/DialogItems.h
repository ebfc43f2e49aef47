#pragma once
// Inside Dialog: the controls as the table made them. Shared by the files Dialog is split
// into (building from the table, names and access keys, the rest); no screen includes it.

#include <QString>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/qt/Dialog.h"

class QPushButton;

namespace ovelle {

struct DialogItem {
    int id;
    Ctl kind;
    unsigned style;
    QWidget* widget;
    std::string bytes;  // what the program (or the template) last put there
};

struct Dialog::Impl {
    std::vector<DialogItem> items;  // in template order, which is also the tab order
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
    bool typedAsWindows1252 = false;  // how typed text is stored: see StoreTypedAsWindows1252

    DialogItem* Find(int id) {
        auto it = byId.find(id);
        return it == byId.end() ? nullptr : &items[it->second];
    }
    const DialogItem* Find(int id) const {
        auto it = byId.find(id);
        return it == byId.end() ? nullptr : &items[it->second];
    }
};

// Labels without a control to jump to show their caption without the access-key marks.
QString StripMnemonic(const QString& text);
// Paints a cue box in the colour 0x00BBGGRR.
void PaintCue(QWidget* box, std::uint32_t bgr);

}  // namespace ovelle
