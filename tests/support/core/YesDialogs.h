#pragma once
// A dialog service that answers without asking anyone: every question Yes, every message OK,
// every file, colour and font dialog cancelled. For runs that must not stop on a message (the
// benchmarks); tests script their answers with ScriptedDialogs instead.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/DialogService.h"

namespace ovelle::test {

class YesDialogs final : public DialogService {
public:
    MsgAnswer Message(const std::string&, MsgButtons buttons, MsgIcon) override {
        return buttons == MsgButtons::YesNo ? MsgAnswer::Yes : MsgAnswer::Ok;
    }
    std::optional<std::string> ChooseFile(const FileDialogRequest&) override { return {}; }
    std::optional<std::uint32_t> ChooseColor(std::uint32_t) override { return {}; }
    std::optional<LogFont> ChooseFont(const LogFont&) override { return {}; }
    void SetWaitCursor(bool) override {}
};

}  // namespace ovelle::test
