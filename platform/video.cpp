#include "platform/video.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavformat/avio.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <mutex>
#include <string_view>
#include <utility>

namespace korv::platform {

namespace {

// Packets read for one frame before the decoder counts as stuck.
std::atomic<int32_t> packet_bound{TVideoFile::kPacketBound};

// FFmpeg's AVI reader when head starts with an AVI file's RIFF header (as
// that reader's own probe takes it), else null: the container is then found
// by asking every reader FFmpeg has, which costs more than opening a small
// AVI file.
const AVInputFormat* AviByHeader(std::string_view head) {
    if (!TVideoFile::HasAviHeader(head)) return nullptr;
    static const AVInputFormat* const avi = av_find_input_format("avi");
    return avi;
}

// A scaler and what it converts.
struct TScaler {
    SwsContext* sws = nullptr;
    int32_t width = 0, height = 0;
    AVPixelFormat from = AV_PIX_FMT_NONE, to = AV_PIX_FMT_NONE;
};

// The scaler of the video closed last, kept for the next video that
// converts the same picture size and formats: making a scaler (its filters
// and colour tables) costs more than opening a small video and converting
// its first frame. Videos may be opened and closed on several threads.
class TSpareScaler {
public:
    // The kept scaler when it converts as asked (the caller then owns it),
    // else null.
    SwsContext* Take(int32_t width, int32_t height, AVPixelFormat from, AVPixelFormat to) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (spare_.sws == nullptr || spare_.width != width || spare_.height != height || spare_.from != from ||
            spare_.to != to)
            return nullptr;
        return std::exchange(spare_.sws, nullptr);
    }
    // Keeps s in place of the scaler kept before.
    void Keep(const TScaler& s) {
        SwsContext* old = nullptr;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            old = std::exchange(spare_, s).sws;
        }
        sws_freeContext(old);
    }

private:
    std::mutex mutex_;
    TScaler spare_;
};

// Never destroyed: a video may close after static destruction began.
TSpareScaler& Spare() {
    static TSpareScaler* const spare = new TSpareScaler;
    return *spare;
}

class TFfmpegVideo final : public TVideoFile {
public:
    ~TFfmpegVideo() override {
        av_freep(&converted_[0]);
        if (scaler_.sws != nullptr) Spare().Keep(scaler_);
        av_frame_free(&frame_);
        av_packet_free(&packet_);
        avcodec_free_context(&codec_);
        avformat_close_input(&format_);
        if (io_ != nullptr) av_freep(&io_->buffer);
        avio_context_free(&io_);
    }

    bool Init(const std::string& path, std::string& error) {
        char head[12] = {};
        std::ifstream in(path, std::ios::binary);
        in.read(head, sizeof head);
        const AVInputFormat* avi = AviByHeader(std::string_view(head, static_cast<size_t>(in.gcount())));
        in.close();
        if (avformat_open_input(&format_, path.c_str(), avi, nullptr) < 0) return Fail(error, "cannot open");
        return InitStream(error, TVideoAnalysis::Full);
    }

    // Opens bytes held in memory: FFmpeg reads and seeks in them through
    // the callbacks below as it would in a file.
    bool InitBytes(std::string bytes, std::string& error, TVideoAnalysis analysis) {
        bytes_ = std::move(bytes);
        format_ = avformat_alloc_context();
        auto* buffer = static_cast<unsigned char*>(av_malloc(kIoBuffer));
        if (format_ == nullptr || buffer == nullptr) {
            av_free(buffer);
            return Fail(error, "cannot open");
        }
        io_ = avio_alloc_context(buffer, kIoBuffer, 0, this, &TFfmpegVideo::ReadBytes, nullptr,
                                 &TFfmpegVideo::SeekBytes);
        if (io_ == nullptr) {
            av_free(buffer);
            return Fail(error, "cannot open");
        }
        format_->pb = io_;
        // On failure the format context is freed and format_ set to null;
        // io_ stays ours.
        if (avformat_open_input(&format_, nullptr, AviByHeader(bytes_), nullptr) < 0) return Fail(error, "cannot open");
        return InitStream(error, analysis);
    }

    // True when the container's header gave the first video stream's
    // picture size, frame rate and frame count.
    bool HeaderGivesTheStream() const {
        for (unsigned i = 0; i < format_->nb_streams; ++i) {
            const AVStream* s = format_->streams[i];
            if (s->codecpar->codec_type != AVMEDIA_TYPE_VIDEO) continue;
            return s->codecpar->width > 0 && s->codecpar->height > 0 && s->avg_frame_rate.num > 0 &&
                   s->avg_frame_rate.den > 0 && s->nb_frames > 0;
        }
        return false;
    }

    // Finds the first video stream of the opened input and its decoder.
    bool InitStream(std::string& error, TVideoAnalysis analysis) {
        const bool analyse = analysis == TVideoAnalysis::Full || !HeaderGivesTheStream();
        if (analyse && analysis == TVideoAnalysis::HeaderFirst) {
            // The smallest analysis FFmpeg makes: 2 KB and a tenth of a
            // second of the stream, the frame rate from one frame.
            format_->probesize = 2048;
            format_->max_analyze_duration = AV_TIME_BASE / 10;
            format_->fps_probe_size = 1;
        }
        if (analyse && avformat_find_stream_info(format_, nullptr) < 0) return Fail(error, "no stream information");
        stream_ = av_find_best_stream(format_, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        // The first video stream, as the AVI reader takes it.
        for (unsigned i = 0; i < format_->nb_streams; ++i)
            if (format_->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) {
                stream_ = static_cast<int>(i);
                break;
            }
        if (stream_ < 0) return Fail(error, "no video stream");
        AVStream* s = format_->streams[stream_];
        AVRational fr = s->avg_frame_rate.num > 0 && s->avg_frame_rate.den > 0 ? s->avg_frame_rate : s->r_frame_rate;
        info_.rate = fr.num, info_.scale = fr.den;
        if (info_.rate <= 0 || info_.scale <= 0) return Fail(error, "frame rate 0");
        int64_t n = s->nb_frames;
        if (n <= 0 && s->duration > 0)
            n = av_rescale_q(s->duration, s->time_base, AVRational{fr.den, fr.num});
        if (n <= 0 && format_->duration > 0)
            n = av_rescale_q(format_->duration, AVRational{1, AV_TIME_BASE}, AVRational{fr.den, fr.num});
        if (n <= 0) return Fail(error, "no frames");
        info_.length = static_cast<int32_t>(std::min<int64_t>(n, std::numeric_limits<int32_t>::max()));
        info_.width = s->codecpar->width, info_.height = s->codecpar->height;
        if (info_.width <= 0 || info_.height <= 0 || info_.width > kMaxSide || info_.height > kMaxSide)
            return Fail(error, "picture size out of range");
        const AVCodec* c = avcodec_find_decoder(s->codecpar->codec_id);
        if (c == nullptr) return Fail(error, "no decoder");
        codec_ = avcodec_alloc_context3(c);
        if (codec_ == nullptr || avcodec_parameters_to_context(codec_, s->codecpar) < 0) return Fail(error, "no decoder");
        codec_->thread_count = 1;
        // A frame is converted only when it has the stream's picture size
        // (Convert), so the decoder refuses a larger one before it allocates
        // it: a damaged file that declares a small picture cannot make the
        // decoder take a frame of a few gigabytes.
        codec_->max_pixels = int64_t{info_.width} * info_.height;
        if (avcodec_open2(codec_, c, nullptr) < 0) return Fail(error, "decoder does not open");
        frame_ = av_frame_alloc();
        packet_ = av_packet_alloc();
        return frame_ != nullptr && packet_ != nullptr;
    }

    const TVideoStreamInfo& Info() const override { return info_; }

    TVideoFrameResult Frame(int32_t n, uint16_t* pixels, int32_t pitch, bool is565) override {
        if (n < 0 || n >= info_.length) return TVideoFrameResult::End;
        if (have_ && n == decoded_) return Convert(pixels, pitch, is565) ? TVideoFrameResult::Ok : TVideoFrameResult::Failed;
        if (n < decoded_ || int64_t{n} > int64_t{decoded_} + 64) {
            if (!Seek(n)) return TVideoFrameResult::Failed;
        }
        int32_t packets = 0;
        while (decoded_ < n || !have_) {
            const int r = NextFrame(packets);
            // The stream's end, unless the decoder refused every packet it
            // was given since the last seek: a video whose pictures do not
            // decode has failed, not ended.
            if (r == 0) return ended_ && (have_ || !refused_) ? TVideoFrameResult::End : TVideoFrameResult::Failed;
        }
        return Convert(pixels, pitch, is565) ? TVideoFrameResult::Ok : TVideoFrameResult::Failed;
    }

private:
    static constexpr int kIoBuffer = 4096;

    static int ReadBytes(void* opaque, uint8_t* buffer, int size) {
        auto* self = static_cast<TFfmpegVideo*>(opaque);
        const size_t left = self->bytes_.size() - self->at_;
        if (left == 0) return AVERROR_EOF;
        const size_t n = std::min(left, static_cast<size_t>(std::max(size, 0)));
        std::memcpy(buffer, self->bytes_.data() + self->at_, n);
        self->at_ += n;
        return static_cast<int>(n);
    }

    static int64_t SeekBytes(void* opaque, int64_t offset, int whence) {
        auto* self = static_cast<TFfmpegVideo*>(opaque);
        const auto size = static_cast<int64_t>(self->bytes_.size());
        int64_t to = 0;
        switch (whence & ~AVSEEK_FORCE) {
        case AVSEEK_SIZE: return size;
        case SEEK_SET: to = offset; break;
        case SEEK_CUR: to = static_cast<int64_t>(self->at_) + offset; break;
        case SEEK_END: to = size + offset; break;
        default: return AVERROR(EINVAL);
        }
        if (to < 0 || to > size) return AVERROR(EINVAL);
        self->at_ = static_cast<size_t>(to);
        return to;
    }

    static bool Fail(std::string& error, const char* what) {
        error = what;
        return false;
    }

    int32_t IndexOf(const AVFrame* f) const {
        const AVStream* s = format_->streams[stream_];
        int64_t pts = f->best_effort_timestamp;
        if (pts == AV_NOPTS_VALUE) return decoded_ + 1;
        if (s->start_time != AV_NOPTS_VALUE) pts -= s->start_time;
        const double t = static_cast<double>(pts) * av_q2d(s->time_base);
        // A damaged time stamp may lie far outside the stream: one past its
        // end counts as the end.
        const double index = std::nearbyint(t * info_.rate / info_.scale);
        if (!(index > -1)) return -1;
        if (index > info_.length) return info_.length;
        return static_cast<int32_t>(index);
    }

    bool Seek(int32_t n) {
        const AVStream* s = format_->streams[stream_];
        int64_t ts = av_rescale_q(n, AVRational{info_.scale, info_.rate}, s->time_base);
        if (s->start_time != AV_NOPTS_VALUE) ts += s->start_time;
        if (av_seek_frame(format_, stream_, ts, AVSEEK_FLAG_BACKWARD) < 0 &&
            av_seek_frame(format_, stream_, 0, AVSEEK_FLAG_BACKWARD | AVSEEK_FLAG_BYTE) < 0)
            return false;
        avcodec_flush_buffers(codec_);
        decoded_ = -1;
        have_ = false;
        ended_ = false;
        refused_ = false;
        flushing_ = false;
        return true;
    }

    // One decoded frame into frame_: 1, or 0 at the end or when stuck.
    int NextFrame(int32_t& packets) {
        for (;;) {
            const int r = avcodec_receive_frame(codec_, frame_);
            if (r == 0) {
                decoded_ = std::max(decoded_ + 1, IndexOf(frame_));
                have_ = true;
                return 1;
            }
            if (r == AVERROR_EOF) {
                ended_ = true;
                return 0;
            }
            if (r != AVERROR(EAGAIN) || flushing_) return 0;
            if (++packets > packet_bound.load(std::memory_order_relaxed)) return 0;
            const int rr = av_read_frame(format_, packet_);
            if (rr < 0) {
                flushing_ = true;
                avcodec_send_packet(codec_, nullptr);
                continue;
            }
            if (packet_->stream_index == stream_) {
                const int sent = avcodec_send_packet(codec_, packet_);
                if (sent < 0 && sent != AVERROR(EAGAIN)) refused_ = true;
                if (sent == AVERROR(EINVAL)) {
                    // A picture size the decoder may not take (one past
                    // max_pixels): the frames after it are no better.
                    av_packet_unref(packet_);
                    return 0;
                }
            }
            av_packet_unref(packet_);
        }
    }

    bool Convert(uint16_t* pixels, int32_t pitch, bool is565) {
        const AVPixelFormat want = is565 ? AV_PIX_FMT_RGB565LE : AV_PIX_FMT_RGB555LE;
        if (frame_->width != info_.width || frame_->height != info_.height) return false;
        const auto from = static_cast<AVPixelFormat>(frame_->format);
        // The scaler is kept while the formats stay; a new one is the spare
        // of the video closed last when that converts the same (above).
        // (sws_getCachedContext compares with the format the scaler keeps,
        // which for the full-range JPEG formats is another one, and so made
        // a new scaler for every frame of such a video.)
        if (scaler_.sws == nullptr || from != scaler_.from || want != scaler_.to) {
            sws_freeContext(scaler_.sws);
            scaler_ = {Spare().Take(info_.width, info_.height, from, want), info_.width, info_.height, from, want};
            if (scaler_.sws == nullptr)
                scaler_.sws = sws_getContext(info_.width, info_.height, from, info_.width, info_.height, want,
                                             SWS_POINT, nullptr, nullptr, nullptr);
        }
        if (scaler_.sws == nullptr) return false;
        // The scaler writes whole blocks of pixels, past the end of a row
        // whose width is not a multiple of the block: it writes into rows
        // of its own with room to spare, and only the picture's pixels are
        // copied out.
        if (converted_[0] == nullptr &&
            av_image_alloc(converted_, convertedPitch_, info_.width, info_.height, AV_PIX_FMT_RGB565LE, 64) < 0)
            return false;
        if (sws_scale(scaler_.sws, frame_->data, frame_->linesize, 0, frame_->height, converted_, convertedPitch_) !=
            info_.height)
            return false;
        av_image_copy_plane(reinterpret_cast<uint8_t*>(pixels), pitch, converted_[0], convertedPitch_[0],
                            info_.width * 2, info_.height);
        return true;
    }

    std::string bytes_; // the video in memory (OpenBytes)
    size_t at_ = 0;     // where the next read starts in bytes_
    AVIOContext* io_ = nullptr;
    AVFormatContext* format_ = nullptr;
    AVCodecContext* codec_ = nullptr;
    AVFrame* frame_ = nullptr;
    AVPacket* packet_ = nullptr;
    TScaler scaler_;
    uint8_t* converted_[4] = {};   // the scaler's rows of 16-bit pixels
    int convertedPitch_[4] = {};
    int stream_ = -1;
    TVideoStreamInfo info_;
    int32_t decoded_ = -1;
    bool have_ = false, ended_ = false, flushing_ = false;
    bool refused_ = false; // a packet the decoder refused since the last seek
};

// The video when init opens it, else null with where and the reason in error.
template <class Init>
std::unique_ptr<TVideoFile> OpenWith(const std::string& where, std::string* error, Init init) {
    av_log_set_level(AV_LOG_QUIET);
    auto v = std::make_unique<TFfmpegVideo>();
    std::string why;
    if (!init(*v, why)) {
        if (error) *error = where + ": " + why;
        return nullptr;
    }
    return v;
}

} // namespace

bool TVideoFile::HasAviHeader(std::string_view head) {
    if (head.size() < 12 || head.substr(0, 4) != "RIFF") return false;
    const std::string_view form = head.substr(8, 4);
    return form == "AVI " || form == "AVIX" || form == std::string_view("AVI\x19", 4);
}

void TVideoFile::SetPacketBound(int32_t packets) { packet_bound = std::max(packets, 1); }

std::unique_ptr<TVideoFile> TVideoFile::Open(const std::string& path, std::string* error) {
    return OpenWith(path, error, [&](TFfmpegVideo& v, std::string& why) { return v.Init(path, why); });
}

std::unique_ptr<TVideoFile> TVideoFile::OpenBytes(std::string bytes, std::string* error, TVideoAnalysis analysis) {
    return OpenWith("video in memory", error,
                    [&](TFfmpegVideo& v, std::string& why) { return v.InitBytes(std::move(bytes), why, analysis); });
}

} // namespace korv::platform
