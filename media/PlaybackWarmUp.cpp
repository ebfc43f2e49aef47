#include "media/PlaybackWarmUp.h"

#include <gst/gst.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdint>
#include <string>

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
// How long the dry run may take to preroll before it is given up.
constexpr GstClockTime kDryRunLimit = 5 * GST_SECOND;

// A tenth of a second of silence as a WAV file: 8 kHz, mono, 8 bits.
std::string SilentWav() {
    constexpr std::uint32_t kSamples = 800;
    std::string wav = "RIFF";
    const auto put = [&wav](std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            wav.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
        }
    };
    put(36 + kSamples, 4);
    wav += "WAVEfmt ";
    put(16, 4);
    put(1, 2);     // PCM
    put(1, 2);     // mono
    put(8000, 4);  // samples a second
    put(8000, 4);  // bytes a second
    put(1, 2);     // block
    put(8, 2);     // bits
    wav += "data";
    put(kSamples, 4);
    wav.append(kSamples, static_cast<char>(0x80));
    return wav;
}

// The path of a clip run once through playbin into a sink that plays nothing: the type
// finders, the WAV reader and the converters are loaded and their first-use costs paid here
// rather than when the learner presses a key.
void DryRun() {
    GstElement* playbin = gst_element_factory_make("playbin", nullptr);
    GstElement* silent = gst_element_factory_make("fakesink", nullptr);
    if (!playbin || !silent) {
        if (playbin) {
            gst_object_unref(gst_object_ref_sink(playbin));
        }
        if (silent) {
            gst_object_unref(gst_object_ref_sink(silent));
        }
        return;
    }
    gst_object_ref_sink(playbin);
    const std::string wav = SilentWav();
    gchar* data = g_base64_encode(reinterpret_cast<const guchar*>(wav.data()), wav.size());
    const std::string uri = std::string("data:audio/x-wav;base64,") + data;
    g_free(data);
    g_object_set(playbin, "uri", uri.c_str(), "audio-sink", silent, "flags", 0x2 /* audio */,
                 nullptr);
    if (gst_element_set_state(playbin, GST_STATE_PAUSED) != GST_STATE_CHANGE_FAILURE) {
        gst_element_get_state(playbin, nullptr, nullptr, kDryRunLimit);
    }
    gst_element_set_state(playbin, GST_STATE_NULL);
    gst_object_unref(playbin);
}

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
        DryRun();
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
