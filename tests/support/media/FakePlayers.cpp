/*
 * Registers itself as the global player factory for its lifetime; Create and Prepare build fake
 * windows whose length comes from SetLength by name or kDefaultMs, and each window writes into its
 * factory's records when played and asks the factory's clock whether it has ended.
 */
#include "tests/support/media/FakePlayers.h"

#include <QTimer>
#include <utility>

namespace ovelle::test {

FakePlayers::FakePlayers(const Clock& clock) : m_clock(clock) {
    InstallPlayerFactory(this);
}

FakePlayers::~FakePlayers() {
    InstallPlayerFactory(nullptr);
}

PlaybackWindow* FakePlayers::Create(const std::string& file, const std::string& name,
                                    QWidget* parent) {
    // std::exchange consumes the one-shot flags, so they affect just the next Create; a refused
    // call leaves a pending FailNext for the one after.
    if (std::exchange(m_refuseNext, false)) {
        return nullptr;
    }
    const auto length = m_lengths.find(name);
    auto* window = new FakePlaybackWindow(*this, file, name,
                                          length == m_lengths.end() ? kDefaultMs : length->second,
                                          std::exchange(m_failNext, std::nullopt), parent);
    m_last = window;
    return window;
}

PlaybackWindow* FakePlayers::Prepare(const std::string& file, const std::string& name,
                                     QWidget* parent) {
    // Windows made here never receive FailNext's error and are not Last until they are played.
    if (!m_prepareAhead) {
        return nullptr;
    }
    const auto length = m_lengths.find(name);
    auto* window = new FakePlaybackWindow(*this, file, name,
                                          length == m_lengths.end() ? kDefaultMs : length->second,
                                          std::nullopt, parent);
    window->m_madeAhead = true;
    m_prepared.push_back(name);
    return window;
}

FakePlaybackWindow::FakePlaybackWindow(FakePlayers& players, std::string file, std::string name,
                                       std::int64_t lengthMs, std::optional<std::string> error,
                                       QWidget* parent)
    : PlaybackWindow(parent),
      m_players(players),
      m_file(std::move(file)),
      m_name(std::move(name)),
      m_length(lengthMs),
      m_error(std::move(error)) {
    resize(320, 40);
    setWindowTitle(QString::fromStdString(m_name));
}

void FakePlaybackWindow::Play() {
    // Play, not construction, makes a prepared window the last one and starts its timing.
    m_players.m_last = this;
    m_start = m_players.m_clock.TickMs();
    m_players.m_plays.push_back({m_file, m_name, parentWidget(), QRect(pos(), size()),
                                 windowFlags().testFlag(Qt::WindowStaysOnTopHint), *m_start,
                                 m_madeAhead});
    if (m_error) {
        // As a real player does: the error comes from its event loop, after play began.
        QTimer::singleShot(0, this, [this] { Fail(*m_error); });
    }
}

bool FakePlaybackWindow::AtEnd() const {
    // A window given an error ends only once it has failed, however much time passes.
    if (m_error) {
        return Failed();
    }
    // Example: started at tick 5000 with the default 1000 ms, AtEnd is false at 5999 and true from
    // 6000; a window never played never ends.
    return m_start && m_players.m_clock.TickMs() >= *m_start + m_length;
}

}  // namespace ovelle::test
