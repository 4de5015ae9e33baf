// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/sdl_sound/ffmpeg_decoder.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>

#include "platform/desktop/sound_device.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}
#include "platform/sdl_sound/sdlsound_layer.h"

namespace jig::sdlsound {

namespace {

// Turns a whole in-memory sound file into mix-format samples in one blocking call. libavformat
// pulls bytes through the read and seek callbacks, which share this cursor; packets of the chosen
// stream go to the codec, and drain() passes its frames to a PcmSink that resamples and collects
// them. At the end the codec is drained first and the resampler flushed second, because the
// codec's last frames still have to pass through the resampler. The deleters below release the
// FFmpeg objects when a step throws part way.
struct FfmpegMemoryReader {
  const uint8_t* data;
  size_t size;
  size_t pos;
};

int readMem(void* opaque, uint8_t* buf, int n) {
  auto* r = static_cast<FfmpegMemoryReader*>(opaque);
  const size_t left = r->size - r->pos;
  // FFmpeg expects AVERROR_EOF at the end of the data, not a zero count.
  if (left == 0) return AVERROR_EOF;
  const size_t count = std::min<size_t>(left, static_cast<size_t>(std::max(n, 0)));
  std::memcpy(buf, r->data + r->pos, count);
  r->pos += count;
  return static_cast<int>(count);
}

int64_t seekMem(void* opaque, int64_t offset, int whence) {
  auto* r = static_cast<FfmpegMemoryReader*>(opaque);
  if (whence & AVSEEK_SIZE) return static_cast<int64_t>(r->size);
  int64_t base = 0;
  switch (whence & ~AVSEEK_FORCE) {
    case SEEK_SET:
      base = 0;
      break;
    case SEEK_CUR:
      base = static_cast<int64_t>(r->pos);
      break;
    case SEEK_END:
      base = static_cast<int64_t>(r->size);
      break;
    default:
      return -1;
  }
  // Compares offset with the bounds instead of adding first, so a huge offset cannot overflow.
  // With size 1000 and pos 400, SEEK_CUR by -500 fails as -500 < -400, while +600 lands on 1000,
  // the end, where the next read reports EOF.
  if (offset < -base || offset > static_cast<int64_t>(r->size) - base) return -1;
  r->pos = static_cast<size_t>(base + offset);
  return static_cast<int64_t>(r->pos);
}

struct IoFree {
  void operator()(AVIOContext* io) const {
    // libavformat may have replaced the buffer it was given, so the one to free is the context's
    // current one; avio_context_free() leaves it alone.
    av_freep(&io->buffer);
    avio_context_free(&io);
  }
};
struct FormatFree {
  void operator()(AVFormatContext* f) const { avformat_close_input(&f); }
};
struct CodecFree {
  void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct SwrFree {
  void operator()(SwrContext* s) const { swr_free(&s); }
};
struct FrameFree {
  void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketFree {
  void operator()(AVPacket* p) const { av_packet_free(&p); }
};

// Resamples decoded frames into the mix format, appending to the output, never past the cap.
class PcmSink {
 public:
  explicit PcmSink(int64_t maxFrames) : m_max(maxFrames) {}

  // Rate, sample format or channel count may change mid-stream. The old converter's held-back
  // samples are then flushed out before a new one replaces it, so they keep their place in the
  // output.
  void add(const AVFrame* frame) {
    if (frame->sample_rate <= 0 || frame->ch_layout.nb_channels <= 0 || frame->nb_samples <= 0) return;
    if (!m_swr || frame->sample_rate != m_inRate || frame->format != m_inFormat ||
        frame->ch_layout.nb_channels != m_inChannels) {
      flush();
      configure(frame);
    }
    convert(const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
  }

  void flush() {
    // Null input makes swresample give out the samples it still holds back; without a converter no
    // frame has been accepted yet.
    if (m_swr) convert(nullptr, 0);
  }

  std::vector<int16_t> take() { return std::move(m_pcm); }

 private:
  void configure(const AVFrame* frame) {
    AVChannelLayout in{};
    AVChannelLayout out{};
    if (frame->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
      av_channel_layout_default(&in, frame->ch_layout.nb_channels);
    else if (av_channel_layout_copy(&in, &frame->ch_layout) < 0)
      throw SoundError("The sound could not be decoded");
    av_channel_layout_default(&out, kMixChannels);
    SwrContext* swr = nullptr;
    const int rc =
        swr_alloc_set_opts2(&swr, &out, AV_SAMPLE_FMT_S16, kMixRate, &in,
                            static_cast<AVSampleFormat>(frame->format), frame->sample_rate, 0, nullptr);
    av_channel_layout_uninit(&in);
    av_channel_layout_uninit(&out);
    m_swr.reset(swr);
    // A mono clip goes to both sides at full level, as the mixer's own loaders do (the default
    // matrix would take 3 dB off).
    static const double kMonoToStereo[kMixChannels] = {1.0, 1.0};
    // The matrix has to be in place before swr_init(), which builds the mixing from it.
    if (rc >= 0 && frame->ch_layout.nb_channels == 1) swr_set_matrix(swr, kMonoToStereo, 1);
    if (rc < 0 || swr_init(swr) < 0) throw SoundError("The sound's sample format cannot be converted");
    m_inRate = frame->sample_rate;
    m_inFormat = frame->format;
    m_inChannels = frame->ch_layout.nb_channels;
  }

  void convert(const uint8_t** in, int count) {
    const int64_t have = static_cast<int64_t>(m_pcm.size()) / kMixChannels;
    // One frame of room past the cap tells an overlong clip apart from one that just fits.
    const int64_t room = m_max - have + 1;
    // An upper bound that includes samples held back from earlier calls, not the exact count; the
    // vector is sized for it and then trimmed to what was really written.
    const int bound = swr_get_out_samples(m_swr.get(), count);
    if (bound <= 0) return;
    // With a cap of 100 and 98 frames held, a bound of 10 is cut to 3: writing 2 ends at 100 and
    // passes, writing 3 makes 101 and throws.
    const int space = static_cast<int>(std::min<int64_t>(bound, room));
    m_pcm.resize(static_cast<size_t>(have + space) * kMixChannels);
    auto* out = reinterpret_cast<uint8_t*>(m_pcm.data() + have * kMixChannels);
    const int got = swr_convert(m_swr.get(), &out, space, in, count);
    m_pcm.resize(static_cast<size_t>(have + std::max(got, 0)) * kMixChannels);
    if (have + got > m_max) throw SoundError("The sound is longer than 10 minutes");
  }

  int64_t m_max;
  std::vector<int16_t> m_pcm;
  std::unique_ptr<SwrContext, SwrFree> m_swr;
  int m_inRate = 0;
  int m_inFormat = -1;
  int m_inChannels = 0;
};

void drain(AVCodecContext* codec, AVFrame* frame, PcmSink& sink, bool& decoded) {
  // One packet can yield several frames or none. Any nonzero result ends the loop, whether the
  // codec wants more input, is finished or failed.
  while (avcodec_receive_frame(codec, frame) == 0) {
    sink.add(frame);
    decoded = true;
    av_frame_unref(frame);
  }
}

}  // namespace

std::vector<int16_t> avDecodeToPcm(const uint8_t* data, size_t size, FfmpegContainer container,
                                   int64_t maxFrames) {
  static std::once_flag quiet;
  std::call_once(quiet, [] { av_log_set_level(AV_LOG_QUIET); });

  // The callbacks keep a pointer to this local, so it is declared before the objects that use it
  // and outlives them.
  FfmpegMemoryReader reader{data, size, 0};
  constexpr int kIoBuffer = 4096;
  auto* ioBuffer = static_cast<uint8_t*>(av_malloc(kIoBuffer));
  if (!ioBuffer) throw SoundError("Out of memory decoding the sound");
  AVIOContext* rawIo = avio_alloc_context(ioBuffer, kIoBuffer, 0, &reader, readMem, nullptr, seekMem);
  if (!rawIo) {
    av_free(ioBuffer);
    throw SoundError("Out of memory decoding the sound");
  }
  std::unique_ptr<AVIOContext, IoFree> io(rawIo);

  AVFormatContext* rawFormat = avformat_alloc_context();
  if (!rawFormat) throw SoundError("Out of memory decoding the sound");
  rawFormat->pb = io.get();
  // Keeps closing the format from freeing pb, which the io pointer owns.
  rawFormat->flags |= AVFMT_FLAG_CUSTOM_IO;
  // The container is named, never probed: a clip labelled WMA is read as ASF and nothing else.
  const AVInputFormat* input = av_find_input_format(container == FfmpegContainer::Wav ? "wav" : "asf");
  if (avformat_open_input(&rawFormat, nullptr, input, nullptr) < 0)  // frees the context on failure
    throw SoundError("The sound file could not be read");
  // Wrapped only now, since a failed open has already freed the context. Being declared after io,
  // it is closed before io goes away.
  std::unique_ptr<AVFormatContext, FormatFree> format(rawFormat);
  if (avformat_find_stream_info(format.get(), nullptr) < 0)
    throw SoundError("The sound file could not be read");

  const AVCodec* decoder = nullptr;
  const int stream = av_find_best_stream(format.get(), AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
  if (stream < 0 || !decoder) throw SoundError("The sound file holds no audio that can be decoded");
  std::unique_ptr<AVCodecContext, CodecFree> codec(avcodec_alloc_context3(decoder));
  if (!codec) throw SoundError("Out of memory decoding the sound");
  if (avcodec_parameters_to_context(codec.get(), format->streams[stream]->codecpar) < 0 ||
      avcodec_open2(codec.get(), decoder, nullptr) < 0)
    throw SoundError("The sound's codec could not be opened");

  std::unique_ptr<AVPacket, PacketFree> packet(av_packet_alloc());
  std::unique_ptr<AVFrame, FrameFree> frame(av_frame_alloc());
  if (!packet || !frame) throw SoundError("Out of memory decoding the sound");

  PcmSink sink(maxFrames);
  bool decoded = false;
  while (av_read_frame(format.get(), packet.get()) >= 0) {
    if (packet->stream_index == stream && avcodec_send_packet(codec.get(), packet.get()) >= 0)
      drain(codec.get(), frame.get(), sink, decoded);
    av_packet_unref(packet.get());
  }
  // A null packet puts the codec into draining mode, which releases the frames it was still
  // delaying.
  if (avcodec_send_packet(codec.get(), nullptr) >= 0) drain(codec.get(), frame.get(), sink, decoded);
  sink.flush();
  std::vector<int16_t> pcm = sink.take();
  // decoded is set even for a frame the sink ignored, so the sample count is checked as well.
  if (!decoded || pcm.empty()) throw SoundError("The sound file holds no audio that can be decoded");
  return pcm;
}

}  // namespace jig::sdlsound
