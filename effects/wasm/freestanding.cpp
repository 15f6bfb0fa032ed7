// What C++ needs without a library, for every freestanding WebAssembly module built from the
// effects (the web show's page, the digest program): a memory allocator, memcpy/memset and the
// pure-virtual trap. The host may allocate and release through the exported functions.
using Size = decltype(sizeof 0);

namespace {

// First fit over a list of freed blocks, else more from the end of memory. Each block starts
// with its size; blocks are 16-byte aligned.
struct FreeBlock {
    Size size;
    FreeBlock* next;
};
extern "C" unsigned char __heap_base;
unsigned char* heapEnd = nullptr;
FreeBlock* freeList = nullptr;
constexpr Size kHeader = 16;

void* allocate(Size bytes) {
    bytes = (bytes + kHeader + 15) & ~Size(15);
    for (FreeBlock** link = &freeList; *link; link = &(*link)->next)
        if ((*link)->size >= bytes) {
            FreeBlock* block = *link;
            *link = block->next;
            return reinterpret_cast<unsigned char*>(block) + kHeader;
        }
    if (!heapEnd)
        heapEnd = reinterpret_cast<unsigned char*>((Size(&__heap_base) + 15) & ~Size(15));
    const Size end = Size(heapEnd) + bytes;
    const Size have = __builtin_wasm_memory_size(0) * 65536;
    if (end > have && __builtin_wasm_memory_grow(0, (end - have + 65535) / 65536) == Size(-1))
        __builtin_trap();
    FreeBlock* block = reinterpret_cast<FreeBlock*>(heapEnd);
    block->size = bytes;
    heapEnd += bytes;
    return reinterpret_cast<unsigned char*>(block) + kHeader;
}

void release(void* p) {
    if (!p)
        return;
    FreeBlock* block = reinterpret_cast<FreeBlock*>(static_cast<unsigned char*>(p) - kHeader);
    block->next = freeList;
    freeList = block;
}

} // namespace

void* operator new(Size n) {
    return allocate(n);
}
void* operator new[](Size n) {
    return allocate(n);
}
void operator delete(void* p) noexcept {
    release(p);
}
void operator delete[](void* p) noexcept {
    release(p);
}
void operator delete(void* p, Size) noexcept {
    release(p);
}
void operator delete[](void* p, Size) noexcept {
    release(p);
}

extern "C" {
void __cxa_pure_virtual() {
    __builtin_trap();
}
void* memcpy(void* to, const void* from, Size n) {
    auto* d = static_cast<unsigned char*>(to);
    const auto* s = static_cast<const unsigned char*>(from);
    while (n--)
        *d++ = *s++;
    return to;
}
void* memset(void* to, int value, Size n) {
    auto* d = static_cast<unsigned char*>(to);
    while (n--)
        *d++ = static_cast<unsigned char>(value);
    return to;
}
__attribute__((export_name("allocate"))) void* exportedAllocate(Size bytes) {
    return allocate(bytes);
}
__attribute__((export_name("release"))) void exportedRelease(void* p) {
    release(p);
}
}
