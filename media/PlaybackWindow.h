#pragma once
// The window a sound or video plays in: one file, its own play bar, a title with the file
// name and the play mode, closed by the screen that owns it or by the user. The real one plays
// through GStreamer; screen tests install a factory that makes fake ones.

#include <QWidget>
#include <string>

namespace ovelle {

class PlaybackWindow : public QWidget {
public:
    // A top-level window, owned by `parent` when there is one. It deletes itself when closed,
    // so the screen's handle to it empties.
    explicit PlaybackWindow(QWidget* parent);

    // Starts playing from the beginning.
    virtual void Play() = 0;
    // True once the position has reached the end, or the file could not be played.
    virtual bool AtEnd() const = 0;

    bool Failed() const { return m_failed; }

protected:
    // The player could not play the file: its own message is shown and playing is over.
    void Fail(const std::string& message);

private:
    bool m_failed = false;
};

// Makes playback windows. The program uses the GStreamer one.
class PlayerFactory {
public:
    virtual ~PlayerFactory() = default;
    // A window for `file` (shown in the title as `name`), not yet shown or playing; nullptr
    // when no window can be made.
    virtual PlaybackWindow* Create(const std::string& file, const std::string& name,
                                   QWidget* parent) = 0;
    // A window as Create makes it, with its player built on the file and made ready to
    // start, neither shown nor heard; Play then only starts it. Errors wait until Play.
    // nullptr when this factory does not prepare ahead (the clip is then made when asked for).
    virtual PlaybackWindow* Prepare(const std::string& file, const std::string& name,
                                    QWidget* parent) {
        (void)file, (void)name, (void)parent;
        return nullptr;
    }
};

// The factory PlayMedia uses: the one installed last, or the GStreamer one when none is.
// Installed once at start-up (tests: once per test; nullptr puts the GStreamer one back).
PlayerFactory& Players();
void InstallPlayerFactory(PlayerFactory* factory);

}  // namespace ovelle
