/*
 * Decodes a sound held in memory with a GStreamer pipeline that ends in an appsink fixed to 16-bit
 * mono samples at kWavRate. The samples are gathered behind a placeholder WAV header, which is
 * rewritten once their number is known. decodebin's sound pad is linked from its streaming thread,
 * and the pulling loop reads the Pads flags. The loop polls the sink and checks the bus between
 * samples. It stops at end of stream, an error, a missing sound, the length limit or a long stall.
 */
#include "media/sound/SoundToWav.h"

#include <gst/app/gstappsink.h>
#include <gst/app/gstappsrc.h>
#include <gst/gst.h>

#include <atomic>
#include <memory>

namespace ovelle {
namespace {

// Deleter for the unique_ptrs: the bus and each element taken from the bin by name hold a
// reference of their own, released here.
struct GstUnref {
    void operator()(gpointer p) const { gst_object_unref(p); }
};
using Element = std::unique_ptr<GstElement, GstUnref>;

// How often the bus is looked at while no sample comes, and how long without one means the
// pipeline is stuck (never seen; a safeguard against a decoder that hangs).
constexpr GstClockTime kPoll = 5 * GST_MSECOND;
constexpr GstClockTime kStall = 20 * GST_SECOND;

// Appends the low `size` bytes of `value`, least significant first, as WAV needs; 16 with size 4
// gives the bytes 10 00 00 00.
void Put(std::string& out, std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i) {
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
    }
}

// The error the pipeline posted, if any, in GStreamer's words.
std::string BusError(GstBus* bus) {
    std::string text;
    // Drains every error message so none is left on the bus, keeping only the first one's text.
    while (GstMessage* message = gst_bus_pop_filtered(bus, GST_MESSAGE_ERROR)) {
        GError* error = nullptr;
        gst_message_parse_error(message, &error, nullptr);
        if (text.empty() && error != nullptr) {
            text = error->message;
        }
        g_clear_error(&error);
        gst_message_unref(message);
    }
    return text;
}

// decodebin's pads as they appear, from its streaming thread.
struct Pads {
    GstElement* convert;
    // Atomic because the pad callbacks run on decodebin's streaming thread while the loop reads
    // the flags.
    std::atomic<bool> linked{false};
    std::atomic<bool> noSound{false};
};

void PadAdded(GstElement*, GstPad* pad, gpointer data) {
    auto* pads = static_cast<Pads*>(data);
    // The caps may not be fixed yet when the pad appears; the query gives the ones it can produce.
    GstCaps* caps = gst_pad_get_current_caps(pad);
    if (caps == nullptr) {
        caps = gst_pad_query_caps(pad, nullptr);
    }
    const bool sound =
        caps != nullptr && gst_caps_get_size(caps) > 0 &&
        g_str_has_prefix(gst_structure_get_name(gst_caps_get_structure(caps, 0)), "audio/");
    if (caps != nullptr) {
        gst_caps_unref(caps);
    }
    // Only the first sound pad is linked; video and other pads stay unlinked.
    if (!sound || pads->linked) {
        return;
    }
    GstPad* sink = gst_element_get_static_pad(pads->convert, "sink");
    // A failed link leaves `linked` false, so a later sound pad can still be tried.
    pads->linked = gst_pad_link(pad, sink) == GST_PAD_LINK_OK;
    gst_object_unref(sink);
}

void NoMorePads(GstElement*, gpointer data) {
    auto* pads = static_cast<Pads*>(data);
    // With all pads out and none linked, the pulling loop reports that the file holds no sound.
    pads->noSound = !pads->linked;
}

}  // namespace

std::string WavHeader(std::uint32_t samples) {
    const std::uint32_t dataBytes = samples * 2;
    std::string out = "RIFF";
    // The RIFF size is the whole file less its first 8 bytes: the 36 header bytes after them plus
    // the samples; 100 samples give 200 data bytes and a size of 236.
    Put(out, 36 + dataBytes, 4);
    out += "WAVEfmt ";
    Put(out, 16, 4);
    Put(out, 1, 2);  // PCM
    Put(out, 1, 2);  // mono
    Put(out, kWavRate, 4);
    Put(out, kWavRate * 2, 4);
    Put(out, 2, 2);
    Put(out, 16, 2);
    out += "data";
    Put(out, dataBytes, 4);
    return out;
}

std::optional<std::string> ConvertSoundToWav(std::string_view bytes, std::string& why) {
    if (bytes.empty()) {
        why = "the file is empty";
        return std::nullopt;
    }
    GError* error = nullptr;
    if (!gst_init_check(nullptr, nullptr, &error)) {
        why = std::string("GStreamer cannot start: ") + (error ? error->message : "");
        g_clear_error(&error);
        return std::nullopt;
    }
    // decodebin picks the decoder by the bytes; its first sound pad is linked once it appears.
    Element pipeline(gst_parse_launch(
        "appsrc name=in stream-type=stream format=bytes ! decodebin name=decode  audioconvert "
        "name=convert ! "
        "audioresample ! audio/x-raw,format=S16LE,channels=1,rate=22050,layout=interleaved ! "
        "appsink name=out sync=false",
        &error));
    if (!pipeline || error != nullptr) {
        why = std::string("GStreamer cannot decode sounds: ") + (error ? error->message : "");
        g_clear_error(&error);
        return std::nullopt;
    }
    Element in(gst_bin_get_by_name(GST_BIN(pipeline.get()), "in"));
    Element out(gst_bin_get_by_name(GST_BIN(pipeline.get()), "out"));
    Element decode(gst_bin_get_by_name(GST_BIN(pipeline.get()), "decode"));
    Element convert(gst_bin_get_by_name(GST_BIN(pipeline.get()), "convert"));
    Pads pads{convert.get()};
    // The pipeline text leaves decodebin unlinked from audioconvert; these handlers link them when
    // the sound pad appears.
    g_signal_connect(decode.get(), "pad-added", G_CALLBACK(PadAdded), &pads);
    g_signal_connect(decode.get(), "no-more-pads", G_CALLBACK(NoMorePads), &pads);
    gst_app_src_set_size(GST_APP_SRC(in.get()), static_cast<gint64>(bytes.size()));
    gst_element_set_state(pipeline.get(), GST_STATE_PLAYING);
    // The whole file at once, in one buffer that copies it: appsrc queues it and ends there.
    GstBuffer* buffer = gst_buffer_new_memdup(bytes.data(), bytes.size());
    gst_app_src_push_buffer(GST_APP_SRC(in.get()), buffer);
    gst_app_src_end_of_stream(GST_APP_SRC(in.get()));

    // The placeholder keeps 44 bytes ahead of the samples, so the size less 44 is always the
    // sample bytes held so far.
    std::string wav = WavHeader(0);
    bool tooLong = false;
    std::string failed;
    GstClockTime waited = 0;
    std::unique_ptr<GstBus, GstUnref> bus(gst_element_get_bus(pipeline.get()));
    while (!gst_app_sink_is_eos(GST_APP_SINK(out.get()))) {
        GstSample* sample = gst_app_sink_try_pull_sample(GST_APP_SINK(out.get()), kPoll);
        if (sample == nullptr) {
            // An error does not wake the sink: the bus says whether one came.
            failed = BusError(bus.get());
            if (failed.empty() && pads.noSound) {
                failed = "it holds no sound";
            }
            // Only time without samples counts toward kStall, which is 4000 empty polls in a row;
            // a sample resets it.
            waited += kPoll;
            if (!failed.empty() || waited >= kStall) {
                break;
            }
            continue;
        }
        waited = 0;
        GstBuffer* pcm = gst_sample_get_buffer(sample);
        GstMapInfo map;
        if (pcm != nullptr && gst_buffer_map(pcm, &map, GST_MAP_READ)) {
            // Refuses the buffer that would pass kMaxWavSamples, 22050 × 60 × 30 = 39,690,000
            // samples, counting the bytes already held plus this buffer's.
            if ((wav.size() - 44 + map.size) / 2 > kMaxWavSamples) {
                tooLong = true;
            } else {
                // An odd trailing byte is dropped so the data holds whole 16-bit samples.
                wav.append(reinterpret_cast<const char*>(map.data), map.size & ~gsize{1});
            }
            gst_buffer_unmap(pcm, &map);
        }
        gst_sample_unref(sample);
        if (tooLong) {
            break;
        }
    }
    // Read before the pipeline is stopped, which would change what the sink reports.
    const bool ended = gst_app_sink_is_eos(GST_APP_SINK(out.get()));
    gst_element_set_state(pipeline.get(), GST_STATE_NULL);
    if (failed.empty()) {
        failed = BusError(bus.get());
    }
    if (tooLong) {
        why = "it is longer than 30 minutes";
        return std::nullopt;
    }
    // With no error and no end of stream, the loop gave up after kStall.
    if (!failed.empty() || !ended) {
        why = failed.empty() ? "GStreamer stopped decoding it"
                             : "GStreamer cannot decode it (" + failed + ")";
        return std::nullopt;
    }
    const auto samples = static_cast<std::uint32_t>((wav.size() - 44) / 2);
    if (samples == 0) {
        why = "it holds no sound";
        return std::nullopt;
    }
    // The real header has the same 44 bytes, so it replaces the placeholder in place.
    wav.replace(0, 44, WavHeader(samples));
    return wav;
}

}  // namespace ovelle
