#pragma once
// The dialog service for tests: a queue of expected requests with their answers. A request
// that does not match the head of the queue, or comes when the queue is empty, fails the
// test; every queued expectation must be used by the time the object is destroyed.

#include <cstdint>
#include <deque>
#include <optional>
#include <string>

#include "platform/DialogService.h"

namespace ovelle::test {

class ScriptedDialogs : public DialogService {
public:
    ~ScriptedDialogs() override;  // fails the test when expectations are left over

    // A message box with exactly this text (and, when given, these buttons); answered so.
    ScriptedDialogs& ExpectMessage(const std::string& text, MsgAnswer answer = MsgAnswer::Ok);
    ScriptedDialogs& ExpectMessage(const std::string& text, MsgButtons buttons, MsgIcon icon,
                                   MsgAnswer answer);
    // A message box whose text starts with `prefix` (for texts that hold a path or a date).
    ScriptedDialogs& ExpectMessageStartingWith(const std::string& prefix,
                                               MsgAnswer answer = MsgAnswer::Ok);
    // A file dialog (open or save as given); `choice` nullopt answers Cancel. The request is
    // kept for inspection in LastFileRequest().
    ScriptedDialogs& ExpectFileDialog(bool save, std::optional<std::string> choice);
    ScriptedDialogs& ExpectColorDialog(std::optional<std::uint32_t> choice);
    ScriptedDialogs& ExpectFontDialog(std::optional<LogFont> choice);

    MsgAnswer Message(const std::string& text, MsgButtons buttons, MsgIcon icon) override;
    std::optional<std::string> ChooseFile(const FileDialogRequest& request) override;
    std::optional<std::uint32_t> ChooseColor(std::uint32_t initial) override;
    std::optional<LogFont> ChooseFont(const LogFont& initial) override;
    void SetWaitCursor(bool) override {}

    bool AllUsed() const { return m_queue.empty(); }
    const FileDialogRequest& LastFileRequest() const { return m_lastFileRequest; }
    std::uint32_t LastColorInitial() const { return m_lastColorInitial; }
    const LogFont& LastFontInitial() const { return m_lastFontInitial; }
    // Messages shown so far, in order (for tests that only look afterwards).
    const std::deque<std::string>& Shown() const { return m_shown; }

private:
    enum class Kind { Message, MessagePrefix, File, Color, Font };
    struct Expectation {
        Kind kind;
        std::string text;
        std::optional<MsgButtons> buttons;
        std::optional<MsgIcon> icon;
        MsgAnswer answer = MsgAnswer::Ok;
        bool save = false;
        std::optional<std::string> file;
        std::optional<std::uint32_t> color;
        std::optional<LogFont> font;
    };
    std::deque<Expectation> m_queue;
    std::deque<std::string> m_shown;
    FileDialogRequest m_lastFileRequest;
    std::uint32_t m_lastColorInitial = 0;
    LogFont m_lastFontInitial;
};

}  // namespace ovelle::test
