#pragma once
// Makes the first sound come as quickly as the later ones. GStreamer's first start reads its
// plugin registry and loads the plugins a clip needs, which takes seconds on a cold machine;
// done on a thread of its own at program start, it is over before the learner reaches a fact.
// An audio sink is then kept open with the sound server for the rest of the run (no stream,
// nothing heard), so every clip's sink joins a connection that is already there.

#include <memory>
#include <thread>

namespace ovelle {

struct KeptSink;

class PlaybackWarmUp {
public:
    // Starts the work on its own thread, below the screens' priority; returns at once.
    PlaybackWarmUp();
    // Waits for the work to end and closes the kept sink.
    ~PlaybackWarmUp();
    PlaybackWarmUp(const PlaybackWarmUp&) = delete;
    PlaybackWarmUp& operator=(const PlaybackWarmUp&) = delete;

private:
    std::unique_ptr<KeptSink> m_sink;
    std::thread m_thread;
};

}  // namespace ovelle
