#pragma once
// Playback windows for screen tests: instead of playing a file, a fake window "plays" for a
// set number of milliseconds on the test's virtual clock, or reports the error it was given,
// and records what it was asked to play, with which parent and where it stood. Installed for
// the lifetime of the object; the real player is back afterwards.

#include <QPointer>
#include <QRect>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "media/PlaybackWindow.h"
#include "platform/Clock.h"

namespace ovelle::test {

class FakePlaybackWindow;

class FakePlayers : public PlayerFactory {
public:
    explicit FakePlayers(const Clock& clock);
    ~FakePlayers() override;
    FakePlayers(const FakePlayers&) = delete;
    FakePlayers& operator=(const FakePlayers&) = delete;

    // How long a file plays (by its name, without directory); others play `DefaultMs`.
    void SetLength(const std::string& name, std::int64_t ms) { m_lengths[name] = ms; }
    static constexpr std::int64_t kDefaultMs = 1000;
    // The next file opened cannot be played: the player reports `error` once it has started.
    void FailNext(const std::string& error) { m_failNext = error; }
    // No window can be made for the next file.
    void RefuseNext() { m_refuseNext = true; }
    // Whether windows are made ahead when a screen prepares a clip (off: none is, as before).
    void PrepareAhead(bool on) { m_prepareAhead = on; }

    struct Play {
        std::string file;    // as opened
        std::string name;    // as the title shows it
        QWidget* parent;     // the window's owner
        QRect geometry;      // where it stood when it started
        bool topmost;        // above all other windows
        std::int64_t start;  // clock tick at the start
        bool prepared;       // made ahead by Prepare, not when asked for
    };
    const std::vector<Play>& Plays() const { return m_plays; }
    // The names of the files prepared ahead, in order.
    const std::vector<std::string>& Prepared() const { return m_prepared; }
    // The window made last; empty once it is closed.
    FakePlaybackWindow* Last() const { return m_last.data(); }

    PlaybackWindow* Create(const std::string& file, const std::string& name,
                           QWidget* parent) override;
    PlaybackWindow* Prepare(const std::string& file, const std::string& name,
                            QWidget* parent) override;

private:
    friend class FakePlaybackWindow;

    const Clock& m_clock;
    std::map<std::string, std::int64_t> m_lengths;
    std::optional<std::string> m_failNext;
    bool m_refuseNext = false;
    bool m_prepareAhead = false;
    std::vector<Play> m_plays;
    std::vector<std::string> m_prepared;
    QPointer<FakePlaybackWindow> m_last;
};

class FakePlaybackWindow : public PlaybackWindow {
public:
    FakePlaybackWindow(FakePlayers& players, std::string file, std::string name,
                       std::int64_t lengthMs, std::optional<std::string> error, QWidget* parent);

    void Play() override;
    bool AtEnd() const override;

    bool Started() const { return m_start.has_value(); }
    bool MadeAhead() const { return m_madeAhead; }
    // The close button of its title bar.
    void CloseByUser() { close(); }

private:
    friend class FakePlayers;

    FakePlayers& m_players;
    std::string m_file;
    std::string m_name;
    std::int64_t m_length;
    std::optional<std::string> m_error;
    std::optional<std::int64_t> m_start;
    bool m_madeAhead = false;
};

}  // namespace ovelle::test
