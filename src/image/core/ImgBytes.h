// Bounds-checked reading of little- and big-endian fields from a byte span,
// shared by our own picture readers. A read past the end leaves the reader
// "failed" and returns zeros, so a parser checks Failed() once after a group
// of fields instead of after each one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

class TImgByteReader {
public:
    explicit TImgByteReader(std::span<const uint8_t> data) : data_(data) {}

    size_t Pos() const { return pos_; }
    size_t Size() const { return data_.size(); }
    size_t Left() const { return pos_ <= data_.size() ? data_.size() - pos_ : 0; }
    bool Failed() const { return failed_; }

    // Moves to `pos`; past the end fails.
    void Seek(size_t pos) {
        if (pos > data_.size()) failed_ = true;
        else pos_ = pos;
    }
    void Skip(size_t n) {
        if (n > Left()) failed_ = true;
        else pos_ += n;
    }
    uint8_t U8() { const uint8_t* p = Take(1); return p ? p[0] : 0; }
    uint16_t U16LE() { const uint8_t* p = Take(2); return p ? uint16_t(p[0] | p[1] << 8) : 0; }
    uint16_t U16BE() { const uint8_t* p = Take(2); return p ? uint16_t(p[0] << 8 | p[1]) : 0; }
    uint32_t U32LE() {
        const uint8_t* p = Take(4);
        return p ? uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24 : 0;
    }
    uint32_t U32BE() {
        const uint8_t* p = Take(4);
        return p ? uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]) : 0;
    }
    int16_t I16BE() { return int16_t(U16BE()); }
    int32_t I32LE() { return int32_t(U32LE()); }
    // `n` bytes in place (not copied); an empty span and failure when fewer
    // are left.
    std::span<const uint8_t> Bytes(size_t n) {
        const uint8_t* p = Take(n);
        return p ? std::span<const uint8_t>(p, n) : std::span<const uint8_t>();
    }

private:
    const uint8_t* Take(size_t n) {
        if (failed_ || n > Left()) {
            failed_ = true;
            return nullptr;
        }
        const uint8_t* p = data_.data() + pos_;
        pos_ += n;
        return p;
    }

    std::span<const uint8_t> data_;
    size_t pos_ = 0;
    bool failed_ = false;
};
