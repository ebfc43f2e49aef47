#include "media/PlaybackWarmUp.h"

#include <gst/gst.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace ovelle {

namespace {

// What a clip of an old learning file goes through: playbin and its parts, the WAV and AVI
// readers, the decoders of the codings such files hold, the converters and the sinks. Loading
// a plugin is the slow part of making an element; a name this machine lacks is skipped.
constexpr const char* kElements[] = {
    "playbin",        "uridecodebin",   "decodebin",    "typefind",       "fdsrc",
    "filesrc",        "wavparse",       "avidemux",     "queue",          "multiqueue",
    "audioconvert",   "audioresample",  "volume",       "autoaudiosink",  "pulsesink",
    "mulawdec",       "alawdec",        "avdec_gsm_ms", "avdec_adpcm_ms", "avdec_adpcm_ima_wav",
    "mpegaudioparse", "avdec_mp3",      "capssetter",   "videoconvert",   "appsink",
    "avdec_cinepak",  "avdec_msvideo1", "jpegdec",      "avdec_mpeg4",
};

// Below the screens: the welcome screen and the first fact come first on a busy machine.
constexpr int kNiceness = 5;

}  // namespace

// A sink left in READY holds the program's connection to the sound server; the pulse sinks
// of later clips share it. It is opened only for a sound server: a sink that opened a sound
// card directly could keep the card from the clips' own sinks.
struct KeptSink {
    GstElement* sink = nullptr;

    ~KeptSink() {
        if (sink) {
            gst_element_set_state(sink, GST_STATE_NULL);
            gst_object_unref(sink);
        }
    }
};

PlaybackWarmUp::PlaybackWarmUp() : m_sink(new KeptSink) {
    m_thread = std::thread([sink = m_sink.get()] {
        setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), kNiceness);
        gst_init(nullptr, nullptr);
        for (const char* name : kElements) {
            if (GstElement* element = gst_element_factory_make(name, nullptr)) {
                gst_object_unref(gst_object_ref_sink(element));
            }
        }
        GstElement* pulse = gst_element_factory_make("pulsesink", nullptr);
        if (!pulse) {
            return;
        }
        gst_object_ref_sink(pulse);
        if (gst_element_set_state(pulse, GST_STATE_READY) == GST_STATE_CHANGE_FAILURE) {
            gst_element_set_state(pulse, GST_STATE_NULL);
            gst_object_unref(pulse);
            return;
        }
        sink->sink = pulse;
    });
}

PlaybackWarmUp::~PlaybackWarmUp() {
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

}  // namespace ovelle
