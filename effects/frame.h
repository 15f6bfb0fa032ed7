#pragma once
// The pixels one frame works on, and the few plain tools the effects share. This library is
// built natively, for WebAssembly and for Windows from the same source, so it includes nothing
// beyond fixed-width integers: no I/O, no threads, no exceptions; memory comes from `new`.
#include <stddef.h>
#include <stdint.h>

namespace velmix::fx {

// Three pictures of the same size, 32-bit pixels (RGB32 or premultiplied ARGB32, every channel
// mixed alike); rows are addressed through their own strides.
struct Frame {
    const uint32_t* from;
    const uint32_t* to;
    uint32_t* out;
    ptrdiff_t fromStride; // in pixels
    ptrdiff_t toStride;
    ptrdiff_t outStride;
    int width;
    int height;
    double progress; // strictly between 0 and 1

    const uint32_t* fromRow(int y) const { return from + y * fromStride; }
    const uint32_t* toRow(int y) const { return to + y * toStride; }
    uint32_t* outRow(int y) const { return out + y * outStride; }
};

template <typename T> constexpr T min(T a, T b) {
    return b < a ? b : a;
}
template <typename T> constexpr T max(T a, T b) {
    return a < b ? b : a;
}
template <typename T> constexpr T clamp(T v, T lo, T hi) {
    return v < lo ? lo : (hi < v ? hi : v);
}
template <typename T> void fill(T* begin, T* end, T value) {
    for (; begin != end; ++begin)
        *begin = value;
}
inline void copyPixels(uint32_t* to, const uint32_t* from, int count) {
    if (count > 0)
        __builtin_memcpy(to, from, size_t(count) * 4);
}

// Working memory of plain values kept from frame to frame (fresh memory is slow to touch the
// first time): it only grows, and its contents are not kept when it does.
template <typename T> class Buffer {
public:
    Buffer() = default;
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;
    ~Buffer() { delete[] data_; }

    // Room for n values (their contents unspecified when it grew).
    T* resize(size_t n) {
        if (n > capacity_) {
            delete[] data_;
            data_ = new T[n];
            capacity_ = n;
        }
        size_ = n;
        return data_;
    }
    T* data() { return data_; }
    const T* data() const { return data_; }
    size_t size() const { return size_; }
    T& operator[](size_t i) { return data_[i]; }
    const T& operator[](size_t i) const { return data_[i]; }
    void swap(Buffer& other) {
        T* d = data_;
        data_ = other.data_;
        other.data_ = d;
        const size_t s = size_, c = capacity_;
        size_ = other.size_;
        capacity_ = other.capacity_;
        other.size_ = s;
        other.capacity_ = c;
    }

private:
    T* data_ = nullptr;
    size_t size_ = 0;
    size_t capacity_ = 0;
};

} // namespace velmix::fx
