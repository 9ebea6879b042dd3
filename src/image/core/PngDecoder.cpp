/*
 * Drives libpng's progressive reader: the constructor creates the read structures and registers
 * Header, Row and End as callbacks, and each Feed passes one chunk to png_process_data, which
 * calls them once enough bytes are there. Header reads the image header, sets libpng's transforms
 * so every colour type and depth comes out as 4-byte B, G, R, A pixels, then asks OnHeader for the
 * target buffer. Row copies each row into that buffer, or for Adam7 merges a pass into it, and
 * reports progress. A libpng error stores its message and longjmps back into Feed, which marks the
 * decoder failed for good. The decoder writes into the caller's buffer but does not own it.
 */
#include "image/core/PngDecoder.h"

#include <algorithm>
#include <bit>
#include <csetjmp>
#include <cstring>

#include <png.h>

// The rows are asked of libpng as B, G, R, A bytes, which is 0xAARRGGBB as
// a 32-bit word only on a little-endian machine.
static_assert(std::endian::native == std::endian::little, "PNG rows are laid out for a little-endian machine");

// libpng's handles, kept out of the header so png.h stays private to this file; `message` carries
// Error's text to Feed across the longjmp.
struct TPngDecoder::State {
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::string message;
};

// libpng's callbacks, with access to the decoder. They run inside
// png_process_data; an error leaves through png_longjmp to Feed.
struct TPngCallbacks {
    // libpng needs its error handler not to return, so this jumps back to the setjmp in Feed; the
    // error pointer is the decoder passed to png_create_read_struct.
    static void Error(png_structp png, png_const_charp message)
    {
        auto* self = static_cast<TPngDecoder*>(png_get_error_ptr(png));
        self->state_->message = message ? message : "damaged data";
        png_longjmp(png, 1);
    }

    // Warnings (an unknown chunk, extra data) change nothing we show.
    static void Warning(png_structp, png_const_charp) {}

    static void Header(png_structp png, png_infop info)
    {
        auto* self = static_cast<TPngDecoder*>(png_get_progressive_ptr(png));
        png_uint_32 w = 0, h = 0;
        int depth = 0, colorType = 0, interlace = 0;
        png_get_IHDR(png, info, &w, &h, &depth, &colorType, &interlace, nullptr, nullptr);
        // A tRNS chunk gives a palette or a single colour transparency without an alpha channel.
        const bool transparentColour = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
        TPngInfo& out = self->info_;
        out.width = static_cast<int>(w);
        out.height = static_cast<int>(h);
        // tRNS also counts as alpha because png_set_tRNS_to_alpha below adds a real alpha channel
        // to the rows.
        out.alpha = (colorType & PNG_COLOR_MASK_ALPHA) != 0 || transparentColour;
        out.interlaced = interlace != PNG_INTERLACE_NONE;
        // Taken before png_read_update_info, so it is the stored layout: an 8-bit palette picture
        // gives 8 × 1 = 8, a 16-bit RGBA one 16 × 4 = 64.
        out.sourceBitsPerPixel = depth * png_get_channels(png, info);
        // Every kind of PNG becomes 8-bit B, G, R, A.
        if (colorType == PNG_COLOR_TYPE_PALETTE)
            png_set_palette_to_rgb(png);
        if (colorType == PNG_COLOR_TYPE_GRAY && depth < 8)
            png_set_expand_gray_1_2_4_to_8(png);
        if (transparentColour)
            png_set_tRNS_to_alpha(png);
        if (depth == 16)
            png_set_strip_16(png);
        if ((colorType & PNG_COLOR_MASK_COLOR) == 0)
            png_set_gray_to_rgb(png);
        // Swaps R and B so each pixel is B, G, R in memory.
        png_set_bgr(png);
        // Pictures without alpha get a 0xFF fourth byte, so every kind ends at four bytes per
        // pixel.
        if (!out.alpha)
            png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
        // Needed for libpng to hand out the rows of each Adam7 pass so png_progressive_combine_row
        // can merge them.
        if (out.interlaced)
            png_set_interlace_handling(png);
        // Applies the transforms to `info`, so the row size checked next is the output size.
        png_read_update_info(png, info);
        // The transforms above should always give width × 4 bytes (400 for a 100-pixel row);
        // anything else stops the decode through Error.
        if (png_get_rowbytes(png, info) != static_cast<size_t>(w) * 4)
            png_error(png, "unsupported pixel layout");
        // Set before OnHeader is called, so Info() is valid even when the buffer is refused and
        // the decode fails.
        self->headerRead_ = true;
        size_t stride = 0;
        uint8_t* pixels = self->OnHeader ? self->OnHeader(out, stride) : nullptr;
        // A stride shorter than one output row would let consecutive rows overwrite each other, so
        // it is refused like a missing buffer.
        if (!pixels || stride < static_cast<size_t>(w) * 4)
            png_error(png, "no memory for the picture");
        self->pixels_ = pixels;
        self->stride_ = stride;
        // One flag per row, used only for interlaced pictures to count each row once over all
        // seven passes.
        if (out.interlaced)
            self->touched_.assign(h, false);
    }

    // Called for every row of a plain picture, and for every row of every pass of an interlaced
    // one.
    static void Row(png_structp png, png_bytep row, png_uint_32 y, int)
    {
        auto* self = static_cast<TPngDecoder*>(png_get_progressive_ptr(png));
        // Rows a pass of an interlaced picture does not reach come without data.
        if (!row || y >= static_cast<png_uint_32>(self->info_.height))
            return;
        uint8_t* target = self->pixels_ + self->stride_ * y;
        if (self->info_.interlaced) {
            // Merges this pass's pixels into what the buffer already holds, which is why OnHeader
            // must hand over filled rows for an interlaced picture.
            png_progressive_combine_row(png, target, row);
            if (!self->touched_[y]) {
                self->touched_[y] = true;
                // A row is counted the first time any pass reaches it, so RowsDecoded never
                // exceeds the height.
                ++self->rowsDecoded_;
                self->rowsReached_ = std::max(self->rowsReached_, static_cast<int>(y) + 1);
            }
            if (self->OnInterlacedRow)
                self->OnInterlacedRow();
            return;
        }
        // Plain rows arrive top to bottom, once each, so y + 1 is the number of final rows: after
        // row 9 is copied, rows 0..9 are ready.
        std::memcpy(target, row, static_cast<size_t>(self->info_.width) * 4);
        self->rowsDecoded_ = static_cast<int>(y) + 1;
        if (self->OnRows)
            self->OnRows(self->rowsDecoded_);
    }

    // Once set, Feed ignores any further data, such as trailing bytes after the end of the
    // picture.
    static void End(png_structp png, png_infop)
    {
        static_cast<TPngDecoder*>(png_get_progressive_ptr(png))->finished_ = true;
    }
};

// The decoder's own address goes to libpng as both the error pointer and the progressive pointer,
// which is why it cannot be copied.
TPngDecoder::TPngDecoder() : state_(std::make_unique<State>())
{
    state_->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, this, TPngCallbacks::Error, TPngCallbacks::Warning);
    if (state_->png)
        state_->info = png_create_info_struct(state_->png);
    // A failed allocation leaves the decoder failed from the start: every Feed returns false with
    // this message.
    if (!state_->png || !state_->info) {
        failed_ = true;
        error_ = "not enough memory";
        return;
    }
    png_set_progressive_read_fn(state_->png, this, TPngCallbacks::Header, TPngCallbacks::Row, TPngCallbacks::End);
}

TPngDecoder::~TPngDecoder()
{
    // The info structure is destroyed together with the read structure, and only when it was
    // created.
    if (state_->png)
        png_destroy_read_struct(&state_->png, state_->info ? &state_->info : nullptr, nullptr);
}

bool TPngDecoder::Feed(std::span<const uint8_t> bytes)
{
    if (failed_)
        return false;
    if (finished_ || bytes.empty())
        return true;
    // Error's png_longjmp lands here with a non-zero value, so the failure branch runs and
    // png_process_data never returns normally.
    if (setjmp(png_jmpbuf(state_->png))) {
        failed_ = true;
        error_ = state_->message;
        return false;
    }
    // png_process_data takes a non-const pointer; the bytes are not written through it. True here
    // means no error so far, not that the picture is complete.
    png_process_data(state_->png, state_->info, const_cast<png_bytep>(bytes.data()), bytes.size());
    return true;
}

void TPngDecoder::FillDown(const uint8_t* pixels, size_t stride, uint8_t* out, size_t outStride) const
{
    const size_t rowBytes = static_cast<size_t>(info_.width) * 4;
    const uint8_t* last = nullptr;
    for (int y = 0; y < info_.height; ++y) {
        const uint8_t* row = pixels + stride * static_cast<size_t>(y);
        if (!info_.interlaced || RowTouched(y) || !last)
            last = row;
        uint8_t* target = out + outStride * static_cast<size_t>(y);
        // Skips the copy when `out` is `pixels` and the row is its own source, avoiding a memcpy
        // onto itself.
        if (target != last)
            std::memcpy(target, last, rowBytes);
    }
}
