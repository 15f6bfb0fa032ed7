/*
 * Decodes slides ahead on one worker thread with a single slot, coordinated through lock_ and
 * changed_. prepare() records a wish in wanted_; run() moves it to working_, decodes outside the
 * lock, then publishes it as ready_. take() waits until the thread is idle and swaps the slot's
 * buffers with the caller's. start() blocks until the thread reports whether its decoder started,
 * and finish() sets quit_ and joins the thread.
 */
#include "slideloader.h"

#include <new>
#include <objbase.h>
#include <stdio.h>

void decodeSlide(const velmix::winshow::Package& package, PictureDecoder& decoder,
                 const velmix::winshow::ShowInfo& show, int index, uint32_t* pixels,
                 MovingLayers& layers) {
    // "slides/" plus at most eleven characters for any int fits in 32 bytes; the name matches the
    // package's "slides/%04d" entries, so slide 7 is "slides/0007".
    char name[32];
    snprintf(name, sizeof name, "slides/%04d", index);
    velmix::winshow::Entry entry;
    const char* error = nullptr;
    if (!package.find(name, &entry) ||
        !decoder.decode(entry.data, entry.size, show.width, show.height, pixels, &error)) {
        // A missing or unreadable picture leaves an opaque black frame of the show's size.
        for (size_t i = 0, c = size_t(show.width) * size_t(show.height); i < c; ++i)
            pixels[i] = 0xff000000u;
    }
    // When load reports layers for this slide, they are drawn at time 0 over the still frame.
    if (layers.load(package, decoder, show, index))
        layers.draw(0.0, pixels);
}

bool SlideLoader::start(const velmix::winshow::Package& package,
                        const velmix::winshow::ShowInfo& show) {
    package_ = &package;
    show_ = &show;
    // nothrow so a failed allocation returns false instead of throwing.
    pixels_ = new (std::nothrow) uint32_t[size_t(show.width) * size_t(show.height)];
    if (!pixels_)
        return false;
    thread_ = CreateThread(nullptr, 0, &SlideLoader::main, this, 0, nullptr);
    if (!thread_)
        return false;
    // Ready once its imaging component has started (or failed to).
    AcquireSRWLockExclusive(&lock_);
    // run() sets started_ or, when its decoder fails, quit_; either ends the wait.
    while (!started_ && !quit_)
        SleepConditionVariableSRW(&changed_, &lock_, INFINITE, 0);
    const bool ok = started_;
    ReleaseSRWLockExclusive(&lock_);
    return ok;
}

void SlideLoader::prepare(int index) {
    AcquireSRWLockExclusive(&lock_);
    // A slide already being decoded or already in the slot is not asked for again; otherwise it
    // replaces any earlier wish not yet begun.
    if (started_ && index != working_ && index != ready_) {
        wanted_ = index;
        WakeAllConditionVariable(&changed_);
    }
    ReleaseSRWLockExclusive(&lock_);
}

bool SlideLoader::take(int index, uint32_t** pixels, MovingLayers** layers) {
    AcquireSRWLockExclusive(&lock_);
    // The loop ends when the thread moves the wish to working_, or when started_ drops because the
    // thread ended.
    if (wanted_ == index) { // not begun yet: waiting for it is no slower than decoding it here
        while (wanted_ == index && started_)
            SleepConditionVariableSRW(&changed_, &lock_, INFINITE, 0);
    } else {
        // Clearing the wish also keeps the thread from beginning another slide, so the wait below
        // ends with it idle.
        wanted_ = -1; // a wish for another slide is no use any more
    }
    // Waits even for a different slide, since the slot may only be handed over while the thread is
    // idle.
    while (working_ >= 0)
        SleepConditionVariableSRW(&changed_, &lock_, INFINITE, 0);
    // index >= 0 keeps take(-1) from matching the empty slot's -1.
    const bool have = ready_ == index && index >= 0;
    if (have) {
        // The caller's buffer becomes the slot for the next decode, and the loader owns it from
        // now on; finish() deletes whatever buffer the slot then holds.
        uint32_t* p = *pixels;
        *pixels = pixels_;
        pixels_ = p;
        MovingLayers* l = *layers;
        *layers = layers_;
        layers_ = l;
        ready_ = -1;
    }
    ReleaseSRWLockExclusive(&lock_);
    return have;
}

void SlideLoader::finish() {
    if (thread_) {
        AcquireSRWLockExclusive(&lock_);
        // quit_ is checked only between slides, so the join below waits for any decode in
        // progress.
        quit_ = true;
        WakeAllConditionVariable(&changed_);
        ReleaseSRWLockExclusive(&lock_);
        WaitForSingleObject(thread_, INFINITE);
        CloseHandle(thread_);
        thread_ = nullptr;
    }
    delete[] pixels_;
    pixels_ = nullptr;
}

DWORD WINAPI SlideLoader::main(void* self) {
    static_cast<SlideLoader*>(self)->run();
    return 0;
}

void SlideLoader::run() {
    // The imaging component is created on this thread, so COM is initialised here rather than by
    // the caller.
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    {
        PictureDecoder decoder;
        const bool started = decoder.start();
        AcquireSRWLockExclusive(&lock_);
        // A failed start sets quit_, so start() returns false and the loop below exits at once.
        started_ = started;
        if (!started)
            quit_ = true;
        WakeAllConditionVariable(&changed_);
        for (;;) {
            while (wanted_ < 0 && !quit_)
                SleepConditionVariableSRW(&changed_, &lock_, INFINITE, 0);
            if (quit_)
                break;
            working_ = wanted_;
            wanted_ = -1;
            // The slot is about to be overwritten, so it no longer holds a ready slide.
            ready_ = -1;
            const int index = working_;
            // Decoding runs outside the lock so prepare() can still record a new wish meanwhile.
            ReleaseSRWLockExclusive(&lock_);

            decodeSlide(*package_, decoder, *show_, index, pixels_, *layers_);

            AcquireSRWLockExclusive(&lock_);
            working_ = -1;
            ready_ = index;
            WakeAllConditionVariable(&changed_);
        }
        // Wakes any take() waiting on a wish that will now never be begun.
        started_ = false;
        WakeAllConditionVariable(&changed_);
        ReleaseSRWLockExclusive(&lock_);
    } // the decoder goes before COM
    CoUninitialize();
}
