#include "director/jpeg_picture.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <new>
#include <vector>

#include <jpeglib.h>

namespace mivo {
namespace {

// libjpeg reports a fatal error through error_exit, which must not return; it jumps
// back to the decoding function, whose locals are all plain. Damaged data (a stream that
// ends early, a corrupt scan) is only a warning to it, decoded as grey rows: it is
// counted, and such a picture is not taken.
struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf back;
    bool damaged = false;
};

void OnError(j_common_ptr info) { std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->back, 1); }

// Level -1 is a warning; the others are traces.
void OnMessage(j_common_ptr info, int level) {
    if (level < 0) reinterpret_cast<ErrorManager*>(info->err)->damaged = true;
}

// What libjpeg may allocate beyond the rows: a progressive picture holds all its
// coefficients, so a hostile header cannot ask for more than a generous multiple
// of the member's own picture.
long MemoryLimit(std::int64_t width, std::int64_t height) {
    constexpr std::int64_t kFloor = 64 << 20;
    return static_cast<long>(std::max(kFloor, 8 * 3 * width * height));
}

// The scanlines go through `scanline`, which the caller owns, so that nothing with a
// destructor lives in the frame that longjmp leaves.
bool Decode(jpeg_decompress_struct& info, ErrorManager& errors, std::span<const std::uint8_t> jpeg,
            std::vector<std::uint8_t>& scanline, std::uint8_t* pixels, std::int64_t stride, std::int64_t width,
            std::int64_t height) {
    if (setjmp(errors.back) != 0) return false;
    jpeg_create_decompress(&info);
    info.mem->max_memory_to_use = MemoryLimit(width, height);
    jpeg_mem_src(&info, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) return false;
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    if (info.output_components != 3) return false;
    scanline.resize(std::size_t{info.output_width} * 3);
    const std::int64_t columns = std::min<std::int64_t>(width, info.output_width);
    const std::int64_t rows = std::min<std::int64_t>(height, info.output_height);
    for (std::int64_t y = 0; y < rows; ++y) {
        JSAMPROW row = scanline.data();
        if (jpeg_read_scanlines(&info, &row, 1) != 1) return false;
        std::uint8_t* out = pixels + (height - 1 - y) * stride;
        for (std::int64_t x = 0; x < columns; ++x, out += 3) {
            out[0] = scanline[3 * x + 2];
            out[1] = scanline[3 * x + 1];
            out[2] = scanline[3 * x];
        }
    }
    // Rows below the member's picture are not decoded at all.
    jpeg_abort_decompress(&info);
    return true;
}

bool ReadHeader(jpeg_decompress_struct& info, ErrorManager& errors, std::span<const std::uint8_t> jpeg) {
    if (setjmp(errors.back) != 0) return false;
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
    return jpeg_read_header(&info, TRUE) == JPEG_HEADER_OK;
}

// A decompressor whose errors come back to the function that set its jump.
void Prepare(jpeg_decompress_struct& info, ErrorManager& errors) {
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = OnError;
    errors.base.emit_message = OnMessage;
}

}  // namespace

std::optional<JpegSize> ReadJpegSize(std::span<const std::uint8_t> jpeg) {
    if (jpeg.empty()) return std::nullopt;
    jpeg_decompress_struct info{};
    ErrorManager errors{};
    Prepare(info, errors);
    const bool read = ReadHeader(info, errors, jpeg);
    const JpegSize size{info.image_width, info.image_height};
    jpeg_destroy_decompress(&info);
    if (!read) return std::nullopt;
    return size;
}

JpegDecoded DecodeJpegIntoRows(std::span<const std::uint8_t> jpeg, std::uint8_t* pixels, std::int64_t stride,
                               std::int64_t width, std::int64_t height) {
    if (jpeg.empty()) return JpegDecoded::kUnreadable;
    jpeg_decompress_struct info{};
    ErrorManager errors{};
    Prepare(info, errors);
    std::vector<std::uint8_t> scanline;
    bool read = false;
    try {
        read = Decode(info, errors, jpeg, scanline, pixels, stride, width, height);
    } catch (const std::bad_alloc&) {
        read = false;
    }
    jpeg_destroy_decompress(&info);
    if (!read) return JpegDecoded::kUnreadable;
    return errors.damaged ? JpegDecoded::kDamaged : JpegDecoded::kWhole;
}

}  // namespace mivo
