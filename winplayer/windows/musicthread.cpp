#include "musicthread.h"

#include "music.h"

#include <objbase.h>

namespace {

constexpr UINT kSlideChanged = WM_APP + 10;
constexpr wchar_t kNotifyClass[] = L"VelmixMusicNotify";

// MCI tells a window when a track ends: a message-only window of the music thread.
LRESULT CALLBACK notifyProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == MM_MCINOTIFY) {
        if (auto* music = reinterpret_cast<Music*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA)))
            music->notified(wParam, lParam);
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

} // namespace

bool MusicThread::start(const velmix::winshow::Package& package, int trackCount, bool loop,
                        bool sync, bool trace) {
    package_ = &package;
    trace_ = trace;
    trackCount_ = trackCount;
    loop_ = loop;
    sync_ = sync;
    ready_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!ready_)
        return false;
    thread_ = CreateThread(nullptr, 0, &MusicThread::main, this, 0, &threadId_);
    if (!thread_)
        return false;
    // Its message queue exists once it signals; a thread that never gets there is left alone.
    HANDLE both[2] = {ready_, thread_};
    return WaitForMultipleObjects(2, both, FALSE, 5000) == WAIT_OBJECT_0;
}

void MusicThread::post(UINT message) {
    if (thread_)
        PostThreadMessageW(threadId_, message, 0, 0);
}

void MusicThread::slideChanged() {
    post(kSlideChanged);
}

void MusicThread::finish() {
    if (thread_) {
        post(WM_QUIT);
        // A device stuck in a call is not waited for long: the process ends anyway.
        WaitForSingleObject(thread_, 3000);
        CloseHandle(thread_);
        thread_ = nullptr;
    }
    if (ready_) {
        CloseHandle(ready_);
        ready_ = nullptr;
    }
}

DWORD WINAPI MusicThread::main(void* self) {
    auto* t = static_cast<MusicThread*>(self);
    // DirectShow, behind MCI's "mpegvideo" device, wants COM on the thread that uses it.
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    MSG msg;
    PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE); // makes the thread's message queue
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = notifyProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = kNotifyClass;
    RegisterClassExW(&wc);
    HWND notify = CreateWindowExW(0, kNotifyClass, nullptr, 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                  wc.hInstance, nullptr);
    SetEvent(t->ready_);
    {
        Music music;
        SetWindowLongPtrW(notify, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&music));
        music.setTrace(t->trace_);
        music.load(*t->package_, t->trackCount_, notify, t->loop_, t->sync_);
        music.begin();
        // With one track per slide the first slide is already on show: its track starts now.
        music.slideChanged();
        while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
            if (!msg.hwnd && msg.message == kSlideChanged)
                music.slideChanged();
            else
                DispatchMessageW(&msg);
        }
        music.stopAll();
        SetWindowLongPtrW(notify, GWLP_USERDATA, 0);
    } // the devices close and the written tracks go
    if (notify)
        DestroyWindow(notify);
    CoUninitialize();
    return 0;
}
