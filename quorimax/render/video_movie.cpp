/*
 * Turns pictures of colour numbers into an encoded movie file. open_video makes the sink, and open
 * sets up the file writer, encoder, muxer and scaler. Each add then converts a picture to YUV and
 * hands it to encode, whose packets go to the muxer; the muxer's bytes reach the file writer
 * through write_packet and seek. finish drains the encoder, writes the trailer and commits the
 * file, so it must follow the last add. A movie dropped before that is abandoned by its
 * destructor.
 */
#include "video_movie.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "output_place.h"
#include "pc_writer/file_writer.h"

namespace quorimax::render {

namespace {

std::string av_message(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

// Only frames above this count as large: 2560 x 1440 itself does not, 3840 x 2160 does.
constexpr long kLargeFramePixels = 2560L * 1440;
constexpr int kIoBufferBytes = 1 << 16;

class VideoMovie : public MovieSink {
 public:
  ~VideoMovie() override { abandon(); }

  bool open(const std::string& path, const MovieFormat& format, bool replace, int width, int height,
            const std::vector<Rgb>& colours) {
    path_ = path;
    const bool webm = format.kind == MovieFormat::webm;
    if (const std::string missing = missing_directory(path); !missing.empty()) return fail(missing);
    if (!writer_.open(path, replace ? pc::writer::Existing::replace : pc::writer::Existing::keep))
      return fail(open_failure(writer_, path));
    const char* encoder_name = webm ? "libvpx-vp9" : "libx264";
    const AVCodec* codec = avcodec_find_encoder_by_name(encoder_name);
    if (codec == nullptr) return fail(std::string("this FFmpeg has no ") + encoder_name + " encoder");
    if (avformat_alloc_output_context2(&format_, nullptr, webm ? "webm" : "mp4", nullptr) < 0)
      return fail("cannot make a " + std::string(webm ? "WebM" : "MP4") + " file");
    stream_ = avformat_new_stream(format_, nullptr);
    codec_ = avcodec_alloc_context3(codec);
    frame_ = av_frame_alloc();
    packet_ = av_packet_alloc();
    if (stream_ == nullptr || codec_ == nullptr || frame_ == nullptr || packet_ == nullptr)
      return fail("out of memory");
    codec_->width = width;
    codec_->height = height;
    codec_->pix_fmt = AV_PIX_FMT_YUV420P;
    codec_->time_base = AVRational{1, format.fps};
    codec_->framerate = AVRational{format.fps, 1};
    codec_->gop_size = 10 * format.fps;
    // An encoder keeps frames of its own to look ahead at and to refer
    // back to, more with more threads: some 40 MB each at 3840 x 2160, so
    // large frames get fewer of both to stay within a gigabyte with the
    // drawing.
    const bool large = static_cast<long>(width) * height > kLargeFramePixels;
    codec_->thread_count = large ? std::min(format.threads, webm ? 6 : 2) : format.threads;
    codec_->color_range = AVCOL_RANGE_MPEG;
    codec_->colorspace = AVCOL_SPC_SMPTE170M;
    codec_->color_primaries = AVCOL_PRI_SMPTE170M;
    codec_->color_trc = AVCOL_TRC_SMPTE170M;
    // Some containers keep the encoder's headers once in the file header instead of in the
    // packets. The encoder must know before avcodec_open2.
    if (format_->oformat->flags & AVFMT_GLOBALHEADER) codec_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    AVDictionary* options = nullptr;
    const std::string crf = std::to_string(format.crf);
    av_dict_set(&options, "crf", crf.c_str(), 0);
    if (webm) {
      // Constant quality, quick enough to keep up with the drawing: rows
      // of tiles encoded side by side on every thread.
      codec_->bit_rate = 0;
      av_dict_set(&options, "deadline", "good", 0);
      av_dict_set(&options, "cpu-used", "4", 0);
      av_dict_set(&options, "row-mt", "1", 0);
      av_dict_set(&options, "tile-columns", std::to_string(tile_columns(width)).c_str(), 0);
      av_dict_set(&options, "lag-in-frames", large ? "4" : "16", 0);
    } else {
      av_dict_set(&options, "preset", "medium", 0);
      av_dict_set(&options, "rc-lookahead", large ? "8" : "20", 0);
      av_dict_set(&options, "profile", "high", 0);
    }
    const int opened = avcodec_open2(codec_, codec, &options);
    // avcodec_open2 leaves the options it did not take in the dictionary, so it is freed whether
    // or not the encoder started.
    av_dict_free(&options);
    if (opened < 0) return fail(std::string("cannot start the ") + encoder_name + " encoder: " + av_message(opened));
    if (avcodec_parameters_from_context(stream_->codecpar, codec_) < 0) return fail("cannot describe the stream");
    stream_->time_base = codec_->time_base;
    stream_->avg_frame_rate = codec_->framerate;
    // The muxer writes through the tree's file writer: forward, and back
    // over what it wrote to complete a header.
    auto* buffer = static_cast<unsigned char*>(av_malloc(kIoBufferBytes));
    if (buffer == nullptr) return fail("out of memory");
    format_->pb =
        avio_alloc_context(buffer, kIoBufferBytes, 1, this, nullptr, &VideoMovie::write_packet, &VideoMovie::seek);
    if (format_->pb == nullptr) {
      // Until the context exists nothing else owns the buffer; afterwards release frees it through
      // pb.
      av_free(buffer);
      return fail("out of memory");
    }
    format_->flags |= AVFMT_FLAG_CUSTOM_IO;
    const int r = avformat_write_header(format_, nullptr);
    if (r < 0) return write_failure(r);
    frame_->format = codec_->pix_fmt;
    frame_->width = width;
    frame_->height = height;
    if (av_frame_get_buffer(frame_, 0) < 0) return fail("out of memory");
    // The colour numbers as a palette picture, which swscale turns into
    // YUV with the BT.601 matrix it uses by default.
    for (std::size_t i = 0; i < colours.size() && i < 256; ++i)
      palette_[i] = 0xFF000000u | static_cast<std::uint32_t>(colours[i].r) << 16 |
                    static_cast<std::uint32_t>(colours[i].g) << 8 | colours[i].b;
    scaler_ = sws_getContext(width, height, AV_PIX_FMT_PAL8, width, height, AV_PIX_FMT_YUV420P, SWS_POINT, nullptr,
                             nullptr, nullptr);
    if (scaler_ == nullptr) return fail("cannot convert the frames to YUV");
    return true;
  }

  bool add(const IndexedPicture& picture) override {
    // The encoder may still hold the last picture's buffer to look ahead. This gives the frame a
    // buffer of its own before sws_scale overwrites it.
    if (av_frame_make_writable(frame_) < 0) return fail("out of memory");
    const std::uint8_t* source[4] = {picture.pixels.data(), reinterpret_cast<const std::uint8_t*>(palette_), nullptr,
                                     nullptr};
    const int stride[4] = {picture.width, 0, 0, 0};
    sws_scale(scaler_, source, stride, 0, picture.height, frame_->data, frame_->linesize);
    // Counted in units of 1/fps, so pts 50 at 25 frames a second is shown at two seconds.
    frame_->pts = next_pts_++;
    return encode(frame_);
  }

  bool finish(bool) override {
    // A null frame tells the encoder that no more will come, and encode then collects the packets
    // it held back. They must reach the muxer before the trailer.
    if (!encode(nullptr)) return false;
    const int r = av_write_trailer(format_);
    if (r < 0) return write_failure(r);
    avio_flush(format_->pb);
    // Buffered bytes may fail only at the flush, which returns nothing, so the error is read from
    // the context.
    if (format_->pb->error < 0 || failed_) return write_failure(format_->pb->error);
    release();
    if (!writer_.commit()) {
      if (writer_.error() == EEXIST) return fail(path_ + " exists: add --force to overwrite it");
      return fail("cannot write " + path_ + ": " + writer_.reason());
    }
    return true;
  }

  void abandon() override {
    release();
    writer_.abandon();
  }

  void remove_now() const noexcept override { writer_.remove_temporary(); }

 private:
  // Tile columns of VP9, at least 256 pixels wide each, which its threads
  // share.
  static int tile_columns(int width) {
    // The encoder takes the base-2 logarithm of the number of columns. Width 1920 stops at 2,
    // since 256 << 3 is 2048, and so gets four columns of 480.
    int log2 = 0;
    while (log2 < 6 && (256 << (log2 + 1)) <= width) ++log2;
    return log2;
  }

  // What the muxer writes, at the place it last sought to.
  static int write_packet(void* opaque, std::uint8_t* data, int size) {  // not const before FFmpeg 6.1
    auto* self = static_cast<VideoMovie*>(opaque);
    const auto n = static_cast<std::uint64_t>(size);
    bool written;
    if (self->position_ == self->size_) {
      written = self->writer_.write(data, n);
    } else if (self->position_ + n <= self->size_) {
      written = self->writer_.write_at(self->position_, data, n);
    } else {
      // Over the end: the part already written, then the rest appended.
      const std::uint64_t inside = self->size_ - self->position_;
      // With size_ 100 and position_ 90, 30 bytes split into 10 written over and 20 appended,
      // which leaves both at 120.
      written = self->writer_.write_at(self->position_, data, inside) && self->writer_.write(data + inside, n - inside);
    }
    if (!written) {
      // Remembered because the muxer is told only EIO, while write_failure can then give the
      // writer's own reason.
      self->failed_ = true;
      return AVERROR(EIO);
    }
    self->position_ += n;
    self->size_ = std::max(self->size_, self->position_);
    return size;
  }

  static std::int64_t seek(void* opaque, std::int64_t offset, int whence) {
    auto* self = static_cast<VideoMovie*>(opaque);
    std::int64_t to;
    switch (whence & ~AVSEEK_FORCE) {
      // libavformat asks for the size this way; the position must not move.
      case AVSEEK_SIZE: return static_cast<std::int64_t>(self->size_);
      case SEEK_SET: to = offset; break;
      case SEEK_CUR: to = static_cast<std::int64_t>(self->position_) + offset; break;
      case SEEK_END: to = static_cast<std::int64_t>(self->size_) + offset; break;
      default: return AVERROR(EINVAL);
    }
    // The writer writes only where it has written or at the end.
    if (to < 0 || static_cast<std::uint64_t>(to) > self->size_) return AVERROR(EINVAL);
    self->position_ = static_cast<std::uint64_t>(to);
    return to;
  }

  bool write_failure(int code) {
    if (failed_) return fail("cannot write " + path_ + ": " + writer_.reason());
    return fail("cannot write " + path_ + ": " + av_message(code));
  }

  // Sends one frame, or null to drain, and passes on the packets that are ready. One frame may
  // give none or several. EAGAIN means the encoder wants more input and EOF that draining is
  // complete; both are success. Emptying the encoder each time leaves it room for the next frame.
  bool encode(AVFrame* frame) {
    int r = avcodec_send_frame(codec_, frame);
    if (r < 0) return fail("cannot encode " + path_ + ": " + av_message(r));
    for (;;) {
      r = avcodec_receive_packet(codec_, packet_);
      if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
      if (r < 0) return fail("cannot encode " + path_ + ": " + av_message(r));
      // avformat_write_header may have changed the stream's time base from 1/fps. If it is now
      // milliseconds, frame 3 at 25 a second becomes 120.
      av_packet_rescale_ts(packet_, codec_->time_base, stream_->time_base);
      packet_->stream_index = stream_->index;
      r = av_interleaved_write_frame(format_, packet_);
      if (r < 0) return write_failure(r);
    }
  }

  // Can run again after finish or a failed open: each pointer freed here is null afterwards, and
  // the free calls accept null. It does not flush, so finish writes the trailer and flushes first.
  void release() {
    sws_freeContext(scaler_);
    scaler_ = nullptr;
    av_packet_free(&packet_);
    av_frame_free(&frame_);
    avcodec_free_context(&codec_);
    if (format_ != nullptr) {
      if (format_->pb != nullptr) {
        // libavformat may have replaced the buffer given to avio_alloc_context, so the context's
        // current one is freed, and before the context itself.
        av_freep(&format_->pb->buffer);
        avio_context_free(&format_->pb);
      }
      avformat_free_context(format_);
      format_ = nullptr;
    }
  }

  std::string path_;
  pc::writer::FileWriter writer_;
  // position_ never passes size_: seek refuses places beyond the end, and write_packet raises
  // size_ along with it.
  std::uint64_t position_ = 0, size_ = 0;  // where the muxer writes, and how much it wrote
  bool failed_ = false;                    // the writer refused a write
  AVFormatContext* format_ = nullptr;
  // Owned by format_ and freed with it, so release does not free it separately.
  AVStream* stream_ = nullptr;
  AVCodecContext* codec_ = nullptr;
  AVFrame* frame_ = nullptr;
  AVPacket* packet_ = nullptr;
  SwsContext* scaler_ = nullptr;
  // Opaque 0xAARRGGBB entries in native byte order, as AV_PIX_FMT_PAL8 expects: red 255, green
  // 128, blue 0 is 0xFFFF8000. Entries past the given colours stay 0.
  std::uint32_t palette_[256] = {};
  std::int64_t next_pts_ = 0;
};

}  // namespace

// Returns null with error set on failure; the partly opened movie is then destroyed, which
// abandons its file.
std::unique_ptr<MovieSink> open_video(const std::string& path, const MovieFormat& format, bool replace, int width,
                                      int height, const std::vector<Rgb>& colours, std::string& error) {
  // The encoders' statistics and notes are not the user's business; their
  // errors are told in the movie's own words.
  av_log_set_level(AV_LOG_QUIET);
  auto movie = std::make_unique<VideoMovie>();
  if (!movie->open(path, format, replace, width, height, colours)) {
    error = movie->error();
    return nullptr;
  }
  return movie;
}

}  // namespace quorimax::render
