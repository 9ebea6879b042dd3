// PNG decoding with libpng's progressive reader into 32-bit rows: the file
// is fed in pieces, rows come out as their data arrives, so a picture can be
// shown while it decodes and a truncated file still gives the rows that
// were complete.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

struct TPngInfo {
    int width = 0, height = 0;
    bool alpha = false;       // the rows carry alpha (an alpha channel or a transparent colour)
    bool interlaced = false;  // Adam7: seven passes over the whole picture
    int sourceBitsPerPixel = 0;  // bit depth times channels as stored
};

class TPngDecoder {
public:
    TPngDecoder();
    ~TPngDecoder();
    TPngDecoder(const TPngDecoder&) = delete;
    TPngDecoder& operator=(const TPngDecoder&) = delete;

    // Called once the header is read. Returns where the rows go: `height`
    // rows of `width` 32-bit pixels (0xAARRGGBB in the machine's word
    // order, alpha 0xFF when the picture has none), `stride` bytes apart;
    // for an interlaced picture the rows must be filled already (passes
    // after the first combine with them). Null stops the decode with the
    // error "no memory for the picture" (a too large picture, say).
    std::function<uint8_t*(const TPngInfo& info, size_t& stride)> OnHeader;
    // Called after each row of a plain (not interlaced) picture: rows
    // [0, rowsReady) are final.
    std::function<void(int rowsReady)> OnRows;
    // Called after each row of an interlaced picture (every pass writes
    // over the whole picture, so no row is final before the end).
    std::function<void()> OnInterlacedRow;

    // Feeds the next piece of the file. False once the data is damaged
    // (Error() says how); rows already written stay. Feeding after the
    // end or after an error does nothing and gives the earlier result.
    bool Feed(std::span<const uint8_t> bytes);

    // True when the picture's end was read.
    bool Finished() const { return finished_; }
    // True when the header was read (Info() holds it).
    bool HeaderRead() const { return headerRead_; }
    const TPngInfo& Info() const { return info_; }
    // Rows written from the top of a plain picture; for an interlaced one
    // the rows that got data from any pass, in RowTouched().
    int RowsDecoded() const { return rowsDecoded_; }
    bool RowTouched(int y) const { return y >= 0 && static_cast<size_t>(y) < touched_.size() && touched_[static_cast<size_t>(y)]; }
    // One past the lowest row any pass reached: the rows below it have no
    // data at all (the whole height once the first pass is through).
    int RowsReached() const { return info_.interlaced ? rowsReached_ : rowsDecoded_; }
    const std::string& Error() const { return error_; }

    // Fills the rows of an interlaced picture that got no data yet with the
    // nearest row above that did (the early passes repeat their rows over
    // the block below, so only the rows the running pass has not reached
    // are missing), so the picture looks complete, only coarse. `pixels`/`stride` as
    // OnHeader gave them; `out` gets the result (`outStride` apart) and may
    // be `pixels` itself.
    void FillDown(const uint8_t* pixels, size_t stride, uint8_t* out, size_t outStride) const;

private:
    struct State;
    friend struct TPngCallbacks;
    std::unique_ptr<State> state_;
    TPngInfo info_;
    uint8_t* pixels_ = nullptr;
    size_t stride_ = 0;
    std::vector<bool> touched_;
    int rowsDecoded_ = 0;
    int rowsReached_ = 0;
    bool headerRead_ = false, finished_ = false, failed_ = false;
    std::string error_;
};
