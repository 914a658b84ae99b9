/*
 * Converts between JPEG data in memory and packed 8-bit RGB rows by driving libjpeg one scanline
 * at a time. Both directions share one error scheme: a fatal library error jumps back into the
 * converting function, which destroys the codec object and returns an empty result instead of
 * letting libjpeg end the process. The jump target is therefore set before the codec object is
 * created.
 */
#include "platform/jpeg.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

namespace korv::platform {
namespace {

// Manager stays the first member: libjpeg hands back only a pointer to it, and OnJpegError casts
// that pointer to the whole struct to reach Jump.
struct TJpegError {
    jpeg_error_mgr Manager;
    std::jmp_buf Jump;
};

void OnJpegError(j_common_ptr info) {
    TJpegError* e = reinterpret_cast<TJpegError*>(info->err);
    std::longjmp(e->Jump, 1);
}

// Replaces libjpeg's default handler, which prints warnings and errors to stderr.
void NoJpegMessage(j_common_ptr) {}

} // namespace

bool DecodeJpeg(const uint8_t* data, size_t size, TRgbPicture& picture, size_t maxPixels) {
    picture = TRgbPicture{};
    if (!data || size < 4)
        return false;
    jpeg_decompress_struct info;
    TJpegError error;
    info.err = jpeg_std_error(&error.Manager);
    error.Manager.error_exit = OnJpegError;
    error.Manager.output_message = NoJpegMessage;
    // Everything the jump can skip lives in the picture, outside this frame.
    if (setjmp(error.Jump)) {
        jpeg_destroy_decompress(&info);
        picture = TRgbPicture{};
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    // Set after the header is read, which picks a default output colour space, and before
    // decompression starts, which settles the size and component count checked below.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    const size_t pixels = static_cast<size_t>(info.output_width) * info.output_height;
    if (info.output_components != 3 || pixels == 0 || pixels > maxPixels) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    picture.Width = static_cast<int32_t>(info.output_width);
    picture.Height = static_cast<int32_t>(info.output_height);
    picture.Rgb.resize(pixels * 3);
    while (info.output_scanline < info.output_height) {
        // A picture 10 pixels wide has 30 bytes a row, so scanline 2 starts at byte 60.
        JSAMPROW row = picture.Rgb.data() + static_cast<size_t>(info.output_scanline) * picture.Width * 3;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

std::vector<uint8_t> EncodeJpeg(const TRgbPicture& picture, int quality) {
    std::vector<uint8_t> out;
    if (picture.Width <= 0 || picture.Height <= 0 ||
        picture.Rgb.size() != static_cast<size_t>(picture.Width) * picture.Height * 3)
        return out;
    jpeg_compress_struct info;
    TJpegError error;
    info.err = jpeg_std_error(&error.Manager);
    error.Manager.error_exit = OnJpegError;
    error.Manager.output_message = NoJpegMessage;
    unsigned char* buffer = nullptr;
    unsigned long length = 0;
    if (setjmp(error.Jump)) {
        jpeg_destroy_compress(&info);
        std::free(buffer);
        return {};
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &buffer, &length);
    info.image_width = static_cast<JDIMENSION>(picture.Width);
    info.image_height = static_cast<JDIMENSION>(picture.Height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(picture.Rgb.data() + static_cast<size_t>(info.next_scanline) *
                                                                     picture.Width * 3);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // Given a null buffer, jpeg_mem_dest lets the library allocate and grow the memory itself.
    // Buffer and length are final only after jpeg_finish_compress, and the memory outlives the
    // compressor, so it is copied and freed here.
    out.assign(buffer, buffer + length);
    std::free(buffer);
    return out;
}

} // namespace korv::platform
