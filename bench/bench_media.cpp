// SPDX-License-Identifier: GPL-2.0-or-later
// Decoding long clips and loading a package's worth of sounds, on the sound device over SDL's disk
// driver. The clips are made at start with FFmpeg's own encoders (LAME for MP3, WMA v2, IMA ADPCM)
// from a synthesised tone, so nothing large is checked in.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/sdl_sound/gui_task_queue.h"
#include "platform/sdl_sound/sdl_sound_device.h"
#include "sound/sound_player.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}
#include "app/all_layers.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Times the opening of long MP3 and WMA clips and the loading of ten mixed sounds, all built in
// memory once. media() constructs the shared fixture on first use: its constructor sends SDL's
// output to the null device, starts a sound device and calls encode(), pcmWave() and midiTune()
// for the data. encode() has the muxer write into a MemoryWriter through writeMem() and seekMem();
// pos can stand before the end of data, because a muxer may go back to patch its header. The
// benchmarks read the fixture's bytes without changing them.
struct MemoryWriter {
  Bytes data;
  size_t pos = 0;
};

// Grows the buffer just when a write passes its end, so a patch after a seek overwrites in place:
// 4 bytes at pos 4 of a 100-byte buffer leave the size at 100.
int writeMem(void* opaque, uint8_t* buf, int n) {
  auto* w = static_cast<MemoryWriter*>(opaque);
  if (w->pos + n > w->data.size()) w->data.resize(w->pos + n);
  std::memcpy(w->data.data() + w->pos, buf, n);
  w->pos += n;
  return n;
}

// AVSEEK_SIZE asks for the size and must not move pos; AVSEEK_FORCE is a flag, masked off before
// whence is compared. A target before the start gives -1 and leaves pos alone. One past the end is
// accepted, and the next write zero-fills the gap.
int64_t seekMem(void* opaque, int64_t offset, int whence) {
  auto* w = static_cast<MemoryWriter*>(opaque);
  if (whence & AVSEEK_SIZE) return static_cast<int64_t>(w->data.size());
  const int64_t base = (whence & ~AVSEEK_FORCE) == SEEK_CUR   ? static_cast<int64_t>(w->pos)
                       : (whence & ~AVSEEK_FORCE) == SEEK_END ? static_cast<int64_t>(w->data.size())
                                                              : 0;
  if (base + offset < 0) return -1;
  w->pos = static_cast<size_t>(base + offset);
  return static_cast<int64_t>(w->pos);
}

// FFmpeg reports failure as a negative code. Positive results must pass too, as
// avformat_write_header() can return 1 on success.
void check(int rc, const char* what) {
  if (rc < 0) throw std::runtime_error(std::string("encoding the clip failed at ") + what);
}

// A tone with a slow vibrato of the given length, encoded in memory.
Bytes encode(const char* encoder, const char* muxer, double seconds, int rate, int channels,
             int64_t bitRate) {
  const AVCodec* codec = avcodec_find_encoder_by_name(encoder);
  if (!codec) throw std::runtime_error(std::string("no encoder ") + encoder);
  AVCodecContext* ctx = avcodec_alloc_context3(codec);
  ctx->sample_rate = rate;
  av_channel_layout_default(&ctx->ch_layout, channels);
  ctx->sample_fmt = AV_SAMPLE_FMT_NONE;
  // Takes the encoder's first listed format among the four that the sample switch below can write;
  // a new format needs a case there as well.
  for (const AVSampleFormat* f = codec->sample_fmts; f && *f != AV_SAMPLE_FMT_NONE; ++f)
    if (*f == AV_SAMPLE_FMT_S16 || *f == AV_SAMPLE_FMT_S16P || *f == AV_SAMPLE_FMT_FLT ||
        *f == AV_SAMPLE_FMT_FLTP) {
      ctx->sample_fmt = *f;
      break;
    }
  if (ctx->sample_fmt == AV_SAMPLE_FMT_NONE)
    throw std::runtime_error(std::string("no usable sample format for ") + encoder);
  ctx->bit_rate = bitRate;
  ctx->time_base = {1, rate};
  AVFormatContext* out = nullptr;
  check(avformat_alloc_output_context2(&out, nullptr, muxer, nullptr), "muxer");
  // Has to be set before avcodec_open2(), which is when the encoder decides where its headers go.
  if (out->oformat->flags & AVFMT_GLOBALHEADER) ctx->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  check(avcodec_open2(ctx, codec, nullptr), "encoder");
  AVStream* stream = avformat_new_stream(out, nullptr);
  // Copied after the open, since opening fills in fields such as the extradata that the muxer
  // needs.
  check(avcodec_parameters_from_context(stream->codecpar, ctx), "parameters");
  stream->time_base = ctx->time_base;

  MemoryWriter writer;
  auto* ioBuffer = static_cast<uint8_t*>(av_malloc(4096));
  out->pb = avio_alloc_context(ioBuffer, 4096, 1, &writer, nullptr, writeMem, seekMem);
  check(avformat_write_header(out, nullptr), "header");

  AVFrame* frame = av_frame_alloc();
  AVPacket* packet = av_packet_alloc();
  const int frameSize = ctx->frame_size > 0 ? ctx->frame_size : 1152;
  const int64_t total = static_cast<int64_t>(seconds * rate);
  auto drain = [&] {
    while (avcodec_receive_packet(ctx, packet) == 0) {
      // avformat_write_header() may replace the stream's time base, so timestamps counted in
      // samples are converted to whatever it chose.
      av_packet_rescale_ts(packet, ctx->time_base, stream->time_base);
      packet->stream_index = stream->index;
      check(av_interleaved_write_frame(out, packet), "write");
    }
  };
  for (int64_t at = 0; at < total; at += frameSize) {
    frame->nb_samples = static_cast<int>(std::min<int64_t>(frameSize, total - at));
    // A fixed-size encoder gets a full last frame, so the clip can run slightly over. With
    // 1152-sample frames, 7,938,000 samples take 6891 frames, which is 432 samples extra.
    if (!(codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE) && ctx->frame_size > 0)
      frame->nb_samples = frameSize;
    frame->format = ctx->sample_fmt;
    frame->sample_rate = rate;
    check(av_channel_layout_copy(&frame->ch_layout, &ctx->ch_layout), "layout");
    check(av_frame_get_buffer(frame, 0), "frame");
    const bool planar = av_sample_fmt_is_planar(ctx->sample_fmt);
    for (int i = 0; i < frame->nb_samples; ++i) {
      // Time runs from the start of the clip, not of the frame, so the wave has no jump at frame
      // borders.
      const double t = double(at + i) / rate;
      const double v =
          0.3 * std::sin(2 * std::numbers::pi * (440 + 40 * std::sin(2 * std::numbers::pi * 0.5 * t)) * t);
      for (int c = 0; c < channels; ++c) {
        // Planar formats keep one plane per channel; the others interleave in plane 0, where
        // sample 10 of the second stereo channel is at index 10 * 2 + 1 = 21.
        const int plane = planar ? c : 0, index = planar ? i : i * channels + c;
        switch (ctx->sample_fmt) {
          case AV_SAMPLE_FMT_S16:
          case AV_SAMPLE_FMT_S16P:
            reinterpret_cast<int16_t*>(frame->data[plane])[index] = static_cast<int16_t>(v * 32767);
            break;
          case AV_SAMPLE_FMT_FLT:
          case AV_SAMPLE_FMT_FLTP:
            reinterpret_cast<float*>(frame->data[plane])[index] = static_cast<float>(v);
            break;
          default:
            break;
        }
      }
    }
    frame->pts = at;
    check(avcodec_send_frame(ctx, frame), "send");
    // Drops this frame's buffer and resets its fields, which is why format, rate and layout are
    // set again on each turn.
    av_frame_unref(frame);
    drain();
  }
  // A null frame makes the encoder give up the packets it still holds; they must be written before
  // the trailer.
  check(avcodec_send_frame(ctx, nullptr), "flush");
  drain();
  check(av_write_trailer(out), "trailer");
  av_packet_free(&packet);
  av_frame_free(&frame);
  // Freed through the context, not ioBuffer, because FFmpeg may have swapped the buffer. It goes
  // before the context that points to it.
  av_freep(&out->pb->buffer);
  avio_context_free(&out->pb);
  avformat_free_context(out);
  avcodec_free_context(&ctx);
  // A member of a local is not moved implicitly, so without std::move the whole clip would be
  // copied.
  return std::move(writer.data);
}

// A plain 16-bit mono wave of a short tone.
Bytes pcmWave(double seconds, int rate) {
  const auto samples = static_cast<uint32_t>(seconds * rate);
  Bytes b;
  auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  auto u16 = [&](uint16_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
  };
  b.insert(b.end(), {'R', 'I', 'F', 'F'});
  // The size counts what follows this field: 4 bytes of form type, 24 of format chunk and 8 of
  // data header, then the samples. Half a second at 22050 Hz gives 11025 samples and 36 + 22050 =
  // 22086.
  u32(36 + samples * 2);
  b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  u32(16);
  u16(1);
  u16(1);
  u32(rate);
  u32(rate * 2);
  u16(2);
  u16(16);
  b.insert(b.end(), {'d', 'a', 't', 'a'});
  u32(samples * 2);
  // Goes through int16_t first, since converting a negative double straight to an unsigned type is
  // undefined.
  for (uint32_t i = 0; i < samples; ++i)
    u16(static_cast<uint16_t>(int16_t(8000 * std::sin(2 * std::numbers::pi * 660.0 * i / rate))));
  return b;
}

// A MIDI tune of a minute: a note every quarter at 120 beats a minute.
Bytes midiTune() {
  Bytes track = {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, 0x00, 0xC0, 0x00};
  for (int i = 0; i < 120; ++i) {
    // Steps of 7 modulo 24 share no factor, so all 24 notes from 60 to 83 sound before one
    // repeats; i = 4 gives 60 + 28 % 24 = 64.
    const uint8_t note = static_cast<uint8_t>(60 + (i * 7) % 24);
    track.insert(track.end(), {0x00, 0x90, note, 100, 0x60, 0x80, note, 0});
  }
  track.insert(track.end(), {0x00, 0xFF, 0x2F, 0x00});
  Bytes b = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96, 'M', 'T', 'r', 'k'};
  const auto n = static_cast<uint32_t>(track.size());
  // MIDI lengths are big-endian, unlike the wave's. The track has 10 + 120 * 8 + 4 = 974 bytes,
  // stored as 00 00 03 CE.
  for (int shift = 24; shift >= 0; shift -= 8) b.push_back(static_cast<uint8_t>(n >> shift));
  for (uint8_t x : track) b.push_back(x);
  return b;
}

struct MediaFixture {
  // Declared before the device, so it is built first and destroyed last, outliving the device that
  // posts to it.
  GuiTaskQueue queue;
  std::unique_ptr<SdlSoundDevice> device;
  Bytes mp3, wma;                                       // three minutes each
  std::vector<std::pair<SoundFormat, Bytes>> package;  // a package's sounds

  MediaFixture() {
    // Both variables must be set before initialize() opens the disk driver.
    setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    setenv("SDL_DISKAUDIODELAY", "0", 1);
    device = std::make_unique<SdlSoundDevice>(SdlSoundOptions{queue.poster(), "disk"});
    device->initialize();
    mp3 = encode("libmp3lame", "mp3", 180, 44100, 2, 128000);
    wma = encode("wmav2", "asf", 180, 44100, 2, 128000);
    for (int i = 0; i < 6; ++i) package.emplace_back(SoundFormat::Wav, pcmWave(0.3 + 0.1 * i, 22050));
    for (int i = 0; i < 2; ++i) package.emplace_back(SoundFormat::Wav, encode("adpcm_ima_wav", "wav", 0.5, 22050, 1, 0));
    package.emplace_back(SoundFormat::Midi, midiTune());
    package.emplace_back(SoundFormat::Mp3, encode("libmp3lame", "mp3", 60, 44100, 2, 128000));
  }
};

// A local static, so the slow encoding happens once, in whichever benchmark calls first, and ahead
// of its timed loop.
MediaFixture& media() {
  static MediaFixture media;
  return media;
}

void decodeThreeMinutes(benchmark::State& state, const Bytes& bytes, ClipFormat format) {
  SdlSoundDevice& device = *media().device;
  int64_t ms = 0;
  for (auto _ : state) {
    // The clip dies at the end of each iteration, so its release is timed along with its opening.
    auto clip = device.openClip(bytes.data(), bytes.size(), format);
    ms = clip->length();
    benchmark::DoNotOptimize(ms);
  }
  state.counters["clip_s"] = static_cast<double>(ms) / 1000;
  state.counters["file_KiB"] = static_cast<double>(bytes.size()) / 1024;
}

void BM_DecodeMp3ThreeMinutes(benchmark::State& state) { decodeThreeMinutes(state, media().mp3, ClipFormat::Mp3); }
void BM_DecodeWmaThreeMinutes(benchmark::State& state) { decodeThreeMinutes(state, media().wma, ClipFormat::Wma); }

// What the main window does for a package: clear the players, add one per sound and load it; with
// the argument 1 also open each as its first play would (MP3 and WMA decode only then).
void BM_LoadPackageSounds(benchmark::State& state) {
  MediaFixture& m = media();
  EventSender window;
  // Each call makes a new device instead of lending the fixture's; all of them post to the
  // fixture's queue.
  SoundPlayerList players([&m] {
    return std::make_unique<SdlSoundDevice>(SdlSoundOptions{m.queue.poster(), "disk"});
  });
  players.setParent(&window);
  for (auto _ : state) {
    // Inside the timing: every round after the first also pays for tearing down the previous
    // round's players.
    players.clear();
    for (const auto& [format, bytes] : m.package) {
      SoundPlayer* p = players.append();
      p->setSoundFormat(format);
      MemoryStream stream(bytes);
      p->readFrom(stream);
      if (state.range(0)) p->openIfNeeded();
    }
  }
  state.counters["clips"] = static_cast<double>(m.package.size());
}

}  // namespace

BENCHMARK(BM_DecodeMp3ThreeMinutes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeWmaThreeMinutes)->Unit(benchmark::kMillisecond);
// The gap between the two runs is the cost of openIfNeeded() over the whole set.
BENCHMARK(BM_LoadPackageSounds)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
