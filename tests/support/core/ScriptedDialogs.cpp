#include "tests/support/core/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

namespace ovelle::test {

namespace {

// Texts quoted with their line breaks and tabs visible, so a failure shows exactly what
// differed.
std::string Quote(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        switch (c) {
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    char hex[8];
                    std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned char>(c));
                    out += hex;
                } else {
                    out += c;
                }
        }
    }
    return out + "\"";
}

const char* ButtonsName(MsgButtons b) {
    return b == MsgButtons::Ok ? "OK" : "Yes/No";
}

const char* IconName(MsgIcon i) {
    switch (i) {
        case MsgIcon::None:
            return "no icon";
        case MsgIcon::Information:
            return "information icon";
        case MsgIcon::Question:
            return "question icon";
        case MsgIcon::Exclamation:
            return "exclamation icon";
        case MsgIcon::Stop:
            return "stop icon";
    }
    return "?";
}

const char* AnswerName(MsgAnswer a) {
    switch (a) {
        case MsgAnswer::Ok:
            return "OK";
        case MsgAnswer::Yes:
            return "Yes";
        case MsgAnswer::No:
            return "No";
    }
    return "?";
}

std::string MessageBox(const std::string& text, MsgButtons buttons, MsgIcon icon) {
    return std::string("message box ") + Quote(text) + " (" + ButtonsName(buttons) + ", " +
           IconName(icon) + ")";
}

// The answer that does no harm: OK for a message, No for a question.
MsgAnswer SafeAnswer(MsgButtons buttons) {
    return buttons == MsgButtons::Ok ? MsgAnswer::Ok : MsgAnswer::No;
}

bool AnswerFits(MsgAnswer answer, MsgButtons buttons) {
    return buttons == MsgButtons::Ok ? answer == MsgAnswer::Ok : answer != MsgAnswer::Ok;
}

}  // namespace

ScriptedDialogs::~ScriptedDialogs() {
    if (m_queue.empty()) {
        return;
    }
    std::ostringstream list;
    for (const Expectation& e : m_queue) {
        list << "\n  ";
        switch (e.kind) {
            case Kind::Message:
                list << "message box " << Quote(e.text);
                if (e.buttons) {
                    list << " (" << ButtonsName(*e.buttons) << ", " << IconName(*e.icon) << ")";
                }
                list << " answered " << AnswerName(e.answer);
                break;
            case Kind::MessagePrefix:
                list << "message box starting with " << Quote(e.text) << " answered "
                     << AnswerName(e.answer);
                break;
            case Kind::File:
                list << (e.save ? "save" : "open") << " file dialog answered "
                     << (e.file ? Quote(*e.file) : std::string("Cancel"));
                break;
            case Kind::Color:
                list << "colour dialog";
                break;
            case Kind::Font:
                list << "font dialog";
                break;
        }
    }
    ADD_FAILURE() << m_queue.size() << " expected dialog(s) never came:" << list.str();
}

ScriptedDialogs& ScriptedDialogs::ExpectMessage(const std::string& text, MsgAnswer answer) {
    Expectation e{};
    e.kind = Kind::Message;
    e.text = text;
    e.answer = answer;
    m_queue.push_back(std::move(e));
    return *this;
}

ScriptedDialogs& ScriptedDialogs::ExpectMessage(const std::string& text, MsgButtons buttons,
                                                MsgIcon icon, MsgAnswer answer) {
    Expectation e{};
    e.kind = Kind::Message;
    e.text = text;
    e.buttons = buttons;
    e.icon = icon;
    e.answer = answer;
    m_queue.push_back(std::move(e));
    return *this;
}

ScriptedDialogs& ScriptedDialogs::ExpectMessageStartingWith(const std::string& prefix,
                                                            MsgAnswer answer) {
    Expectation e{};
    e.kind = Kind::MessagePrefix;
    e.text = prefix;
    e.answer = answer;
    m_queue.push_back(std::move(e));
    return *this;
}

ScriptedDialogs& ScriptedDialogs::ExpectFileDialog(bool save, std::optional<std::string> choice) {
    Expectation e{};
    e.kind = Kind::File;
    e.save = save;
    e.file = std::move(choice);
    m_queue.push_back(std::move(e));
    return *this;
}

ScriptedDialogs& ScriptedDialogs::ExpectColorDialog(std::optional<std::uint32_t> choice) {
    Expectation e{};
    e.kind = Kind::Color;
    e.color = choice;
    m_queue.push_back(std::move(e));
    return *this;
}

ScriptedDialogs& ScriptedDialogs::ExpectFontDialog(std::optional<LogFont> choice) {
    Expectation e{};
    e.kind = Kind::Font;
    e.font = std::move(choice);
    m_queue.push_back(std::move(e));
    return *this;
}

// A request that does not match the head of the queue fails the test and leaves the queue as
// it is: the usual fault is one dialog too many, and the rest of the script still lines up.

MsgAnswer ScriptedDialogs::Message(const std::string& text, MsgButtons buttons, MsgIcon icon) {
    m_shown.push_back(text);
    const std::string actual = MessageBox(text, buttons, icon);
    if (m_queue.empty()) {
        ADD_FAILURE() << "Unexpected " << actual << "; no dialog was expected";
        return SafeAnswer(buttons);
    }
    const Expectation& e = m_queue.front();
    bool matches = false;
    std::string expected;
    if (e.kind == Kind::Message) {
        matches = e.text == text && (!e.buttons || (*e.buttons == buttons && *e.icon == icon));
        expected =
            e.buttons ? MessageBox(e.text, *e.buttons, *e.icon) : "message box " + Quote(e.text);
    } else if (e.kind == Kind::MessagePrefix) {
        matches = text.compare(0, e.text.size(), e.text) == 0;
        expected = "message box starting with " + Quote(e.text);
    } else {
        expected = "a file, colour or font dialog";
    }
    if (!matches) {
        ADD_FAILURE() << "Unexpected " << actual << "\n  expected: " << expected;
        return SafeAnswer(buttons);
    }
    const MsgAnswer answer = e.answer;
    m_queue.pop_front();
    if (!AnswerFits(answer, buttons)) {
        ADD_FAILURE() << "The script answers " << AnswerName(answer) << " to the "
                      << ButtonsName(buttons) << " " << actual;
        return SafeAnswer(buttons);
    }
    return answer;
}

std::optional<std::string> ScriptedDialogs::ChooseFile(const FileDialogRequest& request) {
    m_lastFileRequest = request;
    const char* actual = request.save ? "save file dialog" : "open file dialog";
    if (m_queue.empty()) {
        ADD_FAILURE() << "Unexpected " << actual << " (filter " << Quote(request.filter)
                      << "); no dialog was expected";
        return std::nullopt;
    }
    const Expectation& e = m_queue.front();
    if (e.kind != Kind::File || e.save != request.save) {
        ADD_FAILURE() << "Unexpected " << actual << " (filter " << Quote(request.filter)
                      << "); the script expected something else next";
        return std::nullopt;
    }
    std::optional<std::string> choice = e.file;
    m_queue.pop_front();
    return choice;
}

std::optional<std::uint32_t> ScriptedDialogs::ChooseColor(std::uint32_t initial) {
    m_lastColorInitial = initial;
    if (m_queue.empty() || m_queue.front().kind != Kind::Color) {
        ADD_FAILURE() << "Unexpected colour dialog";
        return std::nullopt;
    }
    std::optional<std::uint32_t> choice = m_queue.front().color;
    m_queue.pop_front();
    return choice;
}

std::optional<LogFont> ScriptedDialogs::ChooseFont(const LogFont& initial) {
    m_lastFontInitial = initial;
    if (m_queue.empty() || m_queue.front().kind != Kind::Font) {
        ADD_FAILURE() << "Unexpected font dialog";
        return std::nullopt;
    }
    std::optional<LogFont> choice = m_queue.front().font;
    m_queue.pop_front();
    return choice;
}

}  // namespace ovelle::test
