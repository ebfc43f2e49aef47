#pragma once
// The program's dialog service: Qt message boxes and Qt's file, colour and font dialogs,
// each modal over the screen on top, and the wait cursor.

#include "platform/DialogService.h"

namespace ovelle {

class QtDialogService : public DialogService {
public:
    // Title "Ovelle"; the text is shown as plain text (decoded UTF-8 or Windows-1252).
    MsgAnswer Message(const std::string& text, MsgButtons buttons, MsgIcon icon) override;
    // The chosen path as UTF-8 bytes; the default extension is added to a name without one.
    std::optional<std::string> ChooseFile(const FileDialogRequest& request) override;
    std::optional<std::uint32_t> ChooseColor(std::uint32_t initial) override;
    std::optional<LogFont> ChooseFont(const LogFont& initial) override;
    // Calls nest: the cursor goes back once every "on" has had its "off".
    void SetWaitCursor(bool on) override;

private:
    int m_waitDepth = 0;
};

}  // namespace ovelle
