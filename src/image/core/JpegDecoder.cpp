#include "image/core/JpegDecoder.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include <jpeglib.h>

#include "image/core/ExifOrientation.h"

// libjpeg reports fatal errors through error_exit, which must not return:
// it jumps back to the setjmp of the call that is running. Only plain data
// lives in the functions that set the jump point.
namespace {

// The library's error manager first, so a pointer to it is one to this.
struct ErrorManager {
    jpeg_error_mgr mgr{};
    jmp_buf jump{};
    char message[JMSG_LENGTH_MAX]{};
};

}  // namespace

// The progress hook the library calls while it takes in the scans of a
// progressive file and while it puts out rows: a set cancel flag ends the
// decode there through the error jump, so a dropped load stops at once
// even inside jpeg_start_decompress.
struct ProgressManager {
    jpeg_progress_mgr mgr{};
    const std::atomic<bool>* cancelled = nullptr;
    bool stopped = false;
};

struct TJpegDecoder::State {
    jpeg_decompress_struct cinfo{};
    ErrorManager err;
    ProgressManager progress;
    std::span<const uint8_t> data;
    // One row of inks for a CMYK picture (empty otherwise).
    std::vector<uint8_t> cmykRow;
    bool created = false;
    bool started = false;
};

namespace {

void ErrorExit(j_common_ptr cinfo)
{
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    longjmp(err->jump, 1);
}

// Warnings (a premature end, a damaged segment) are counted by the library
// and read back; nothing goes to stderr.
void OutputMessage(j_common_ptr) {}

void ProgressMonitor(j_common_ptr cinfo)
{
    auto* progress = reinterpret_cast<ProgressManager*>(cinfo->progress);
    if (progress->cancelled && progress->cancelled->load(std::memory_order_relaxed)) {
        progress->stopped = true;
        auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
        std::strcpy(err->message, "cancelled");
        longjmp(err->jump, 1);
    }
}

}  // namespace

TJpegDecoder::TJpegDecoder(std::span<const uint8_t> data) : state_(std::make_unique<State>())
{
    jpeg_decompress_struct& cinfo = state_->cinfo;
    cinfo.err = jpeg_std_error(&state_->err.mgr);
    state_->err.mgr.error_exit = ErrorExit;
    state_->err.mgr.output_message = OutputMessage;
    jpeg_create_decompress(&cinfo);
    state_->created = true;
    state_->data = data;
}

TJpegDecoder::~TJpegDecoder()
{
    if (state_->created)
        jpeg_destroy_decompress(&state_->cinfo);
}

bool TJpegDecoder::ReadHeader()
{
    jpeg_decompress_struct& cinfo = state_->cinfo;
    if (setjmp(state_->err.jump)) {
        error_ = state_->err.message;
        return false;
    }
    if (state_->data.empty()) {
        error_ = "the file is empty";
        return false;
    }
    // Set here, not in the constructor: the library reports a bad source
    // through the jump, which needs this frame.
    jpeg_mem_src(&cinfo, state_->data.data(), static_cast<unsigned long>(state_->data.size()));
    jpeg_save_markers(&cinfo, JPEG_APP0 + 1, 0xFFFF);
    if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK) {
        error_ = "no picture in the data";
        return false;
    }
    info_.width = static_cast<int>(cinfo.image_width);
    info_.height = static_cast<int>(cinfo.image_height);
    info_.progressive = jpeg_has_multiple_scans(&cinfo);
    for (jpeg_saved_marker_ptr m = cinfo.marker_list; m; m = m->next) {
        if (m->marker != JPEG_APP0 + 1)
            continue;
        const int orientation = ExifOrientationFromApp1(std::span<const uint8_t>(m->data, m->data_length));
        if (orientation != 1) {
            info_.orientation = orientation;
            break;
        }
    }
    return true;
}

int TJpegDecoder::CoveringScale(int width, int height, int fitWidth, int fitHeight)
{
    if (width <= 0 || height <= 0 || fitWidth <= 0 || fitHeight <= 0)
        return 1;
    // The fitted picture is the source times min(fw / w, fh / h); a scale of
    // 1/d covers it when w / d and h / d are at least that size.
    for (int d : {8, 4, 2}) {
        const bool covers = static_cast<long long>(width) * fitHeight <= static_cast<long long>(height) * fitWidth
                                     ? ScaledExtent(height, d) >= fitHeight
                                     : ScaledExtent(width, d) >= fitWidth;
        if (covers)
            return d;
    }
    return 1;
}

namespace {

// Adobe's CMYK JPEGs store the inks inverted; others store them plainly.
void CmykRowToRgb(const uint8_t* cmyk, uint32_t* out, unsigned width, bool inverted)
{
    for (unsigned x = 0; x < width; ++x, cmyk += 4) {
        unsigned c = cmyk[0], m = cmyk[1], y = cmyk[2], k = cmyk[3];
        if (!inverted) {
            c = 255 - c;
            m = 255 - m;
            y = 255 - y;
            k = 255 - k;
        }
        out[x] = 0xFF000000u | ((c * k / 255) << 16) | ((m * k / 255) << 8) | (y * k / 255);
    }
}

}  // namespace

bool TJpegDecoder::ReadRows(uint8_t* pixels, size_t stride, const std::atomic<bool>* cancelled,
                           const TJpegProgress* progress, volatile unsigned& rows)
{
    jpeg_decompress_struct& cinfo = state_->cinfo;
    const bool cmyk = !state_->cmykRow.empty();
    const bool report = progress && progress->rows && progress->due;
    while (cinfo.output_scanline < cinfo.output_height) {
        if ((rows & 15) == 0 && cancelled && cancelled->load(std::memory_order_relaxed))
            return false;
        uint8_t* row = pixels + stride * cinfo.output_scanline;
        JSAMPROW target = cmyk ? state_->cmykRow.data() : row;
        if (jpeg_read_scanlines(&cinfo, &target, 1) != 1)
            break;
        if (cmyk)
            CmykRowToRgb(state_->cmykRow.data(), reinterpret_cast<uint32_t*>(row), cinfo.output_width,
                         cinfo.saw_Adobe_marker);
        rows = rows + 1;
        if (report && progress->due())
            progress->rows(static_cast<int>(rows));
    }
    return true;
}

bool TJpegDecoder::Decode(int denominator, uint8_t* pixels, size_t stride, const std::atomic<bool>* cancelled,
                          const TJpegProgress* progress)
{
    jpeg_decompress_struct& cinfo = state_->cinfo;
    // Rows are counted in volatiles so the jump back still knows them.
    volatile unsigned rows = 0;
    volatile unsigned scanRows = 0;
    state_->progress.mgr.progress_monitor = ProgressMonitor;
    state_->progress.cancelled = cancelled;
    cinfo.progress = &state_->progress.mgr;
    if (setjmp(state_->err.jump)) {
        error_ = state_->err.message;
        rowsDecoded_ = static_cast<int>(rows);
        if (rows == 0 || state_->progress.stopped)
            return false;
        truncated_ = true;
        return true;
    }
    cinfo.scale_num = 1;
    cinfo.scale_denom = static_cast<unsigned>(denominator);
    const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRX;
    // A progressive file shown as it goes is read scan by scan; otherwise
    // the library takes in all scans at once and puts out the final rows.
    const bool byScans = progress && progress->due && progress->scanBuffer && progress->scan &&
                         jpeg_has_multiple_scans(&cinfo);
    cinfo.buffered_image = byScans ? TRUE : FALSE;
    // The coarse pictures between scans are drawn plain: smoothing their
    // blocks would cost several times the decode of a step. The final pass
    // smooths as a decode without steps does (it matters only where a
    // damaged file lacks the last scans).
    const boolean smoothing = cinfo.do_block_smoothing;
    if (byScans)
        cinfo.do_block_smoothing = FALSE;
    jpeg_start_decompress(&cinfo);
    state_->started = true;
    if (cmyk)
        state_->cmykRow.resize(static_cast<size_t>(cinfo.output_width) * 4);
    bool whole = true;
    if (byScans) {
        for (;;) {
            const int got = jpeg_consume_input(&cinfo);
            if (got == JPEG_REACHED_EOI || got == JPEG_SUSPENDED)
                break;
            if (cancelled && cancelled->load(std::memory_order_relaxed)) {
                whole = false;
                break;
            }
            if (got != JPEG_SCAN_COMPLETED || !progress->due())
                continue;
            size_t scanStride = 0;
            uint8_t* buffer = progress->scanBuffer(scanStride);
            if (!buffer)
                continue;
            jpeg_start_output(&cinfo, cinfo.input_scan_number);
            scanRows = 0;
            whole = ReadRows(buffer, scanStride, cancelled, nullptr, scanRows);
            jpeg_finish_output(&cinfo);
            if (!whole)
                break;
            progress->scan();
        }
        if (whole) {
            cinfo.do_block_smoothing = smoothing;
            jpeg_start_output(&cinfo, cinfo.input_scan_number);
            whole = ReadRows(pixels, stride, cancelled, nullptr, rows);
            if (whole && cinfo.output_scanline >= cinfo.output_height)
                jpeg_finish_output(&cinfo);
        }
    } else {
        whole = ReadRows(pixels, stride, cancelled, progress, rows);
    }
    if (!whole) {
        jpeg_abort_decompress(&cinfo);
        error_ = "cancelled";
        return false;
    }
    rowsDecoded_ = static_cast<int>(rows);
    truncated_ = cinfo.err->num_warnings > 0 || cinfo.output_scanline < cinfo.output_height;
    if (cinfo.output_scanline < cinfo.output_height)
        jpeg_abort_decompress(&cinfo);
    else
        jpeg_finish_decompress(&cinfo);
    return true;
}
