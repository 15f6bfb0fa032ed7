#pragma once
// Slides decoded ahead on a thread of their own: the still frame (the show's size) and, for a
// slide that moves, its layers and their mip levels. Decoding a moving slide's whole photo takes
// long enough to stall a frame, so the window's thread only takes what is ready and draws.
//
//   loader.start(package, info);          // once; false: everything is decoded in take()
//   loader.prepare(next);                 // while the current slide shows
//   loader.take(next, &pixels, &layers);  // at the change: swaps the decoded slide in
//
// The thread has its own imaging component (COM on that thread). Only the slot the thread
// decodes into is shared, and only while it is idle is it handed over.
#include "movinglayers.h"
#include "pictures.h"
#include "winplayer/showinfo.h"
#include "winplayer/showpackage.h"

#include <windows.h>

// Slide `index` as a change into it starts: its frame of the show's size (black when its picture
// cannot be read: the show goes on) and, when it moves, its layers, drawn at its motion's start.
void decodeSlide(const velmix::winshow::Package& package, PictureDecoder& decoder,
                 const velmix::winshow::ShowInfo& show, int index, uint32_t* pixels,
                 MovingLayers& layers);

class SlideLoader {
public:
    SlideLoader() = default;
    SlideLoader(const SlideLoader&) = delete;
    SlideLoader& operator=(const SlideLoader&) = delete;
    ~SlideLoader() { finish(); }

    // Starts the thread. The package and the settings must outlive the loader. False when no
    // thread, buffer or imaging component could be had (take() then always says no).
    bool start(const velmix::winshow::Package& package, const velmix::winshow::ShowInfo& show);
    // Asks for slide `index` to be decoded ahead, in place of any earlier wish not yet begun.
    void prepare(int index);
    // When slide `index` has been (or is being) decoded ahead: waits for it, then swaps its
    // frame into *pixels (a buffer of the show's size, which the loader keeps in exchange) and
    // its layers into *layers, and returns true. False when it was not asked for: the caller
    // decodes it itself (decodeSlide).
    bool take(int index, uint32_t** pixels, MovingLayers** layers);
    // Ends the thread (after the slide it is decoding).
    void finish();

private:
    static DWORD WINAPI main(void* self);
    void run();

    const velmix::winshow::Package* package_ = nullptr;
    const velmix::winshow::ShowInfo* show_ = nullptr;
    HANDLE thread_ = nullptr;
    SRWLOCK lock_ = SRWLOCK_INIT;
    CONDITION_VARIABLE changed_ = CONDITION_VARIABLE_INIT;
    // Guarded by lock_:
    int wanted_ = -1;  // the slide asked for, not yet begun
    int working_ = -1; // the slide being decoded
    int ready_ = -1;   // the slide in the slot
    bool quit_ = false;
    bool started_ = false; // the thread runs with its imaging component
    // The slot: touched by the thread only while it decodes, by take() only while it is idle.
    uint32_t* pixels_ = nullptr;
    MovingLayers layerStore_;
    MovingLayers* layers_ = &layerStore_;
};
