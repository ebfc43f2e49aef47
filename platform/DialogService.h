#pragma once
// Every message box and common dialog the program shows goes through this one service. The
// program installs the Qt implementation; tests install a scripted one that checks each
// request against a queue of expected ones.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/LogFont.h"

namespace ovelle {

enum class MsgButtons { Ok, YesNo };
enum class MsgIcon { None, Information, Question, Exclamation, Stop };
enum class MsgAnswer { Ok, Yes, No };

struct FileDialogRequest {
    bool save = false;              // save dialog, else open dialog
    std::string filter;             // "Description|*.ext|Other|*.x||", first pair shown first
    std::string defaultExt;         // added to a typed name without extension; "" for none
    std::string initialDir;         // "" for the platform's choice
    std::string initialName;        // proposed file name, may be a pattern such as "*.sdz"
    bool mustExist = false;         // open dialogs: the chosen file must exist
    bool askBeforeReplace = false;  // save dialogs: confirm replacing an existing file
};

class DialogService {
public:
    virtual ~DialogService() = default;

    // `text` is bytes as the program holds them (UTF-8, or Windows-1252 from old files).
    virtual MsgAnswer Message(const std::string& text, MsgButtons buttons, MsgIcon icon) = 0;
    // The chosen full path, or nullopt on Cancel.
    virtual std::optional<std::string> ChooseFile(const FileDialogRequest& request) = 0;
    // 0x00BBGGRR colours; the dialog opens fully, custom colours shown.
    virtual std::optional<std::uint32_t> ChooseColor(std::uint32_t initial) = 0;
    virtual std::optional<LogFont> ChooseFont(const LogFont& initial) = 0;
    virtual void SetWaitCursor(bool on) = 0;

    // Shorthands for the two kinds the screens use most.
    void Tell(const std::string& text, MsgIcon icon = MsgIcon::None) {
        Message(text, MsgButtons::Ok, icon);
    }
    bool AskYes(const std::string& text, MsgIcon icon = MsgIcon::None) {
        return Message(text, MsgButtons::YesNo, icon) == MsgAnswer::Yes;
    }
};

}  // namespace ovelle
