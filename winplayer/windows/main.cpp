// The Windows show program: the player with a rendered show appended to its own file. It maps
// its file, finds the show from the end, and plays it as the Linux show program does: a window
// of the show's size (or the whole screen), the effect between slides, the timer, the title
// hold, restart or end, keys, the navigation bar and the music.
//
//   slideshow.exe                                  plays the show it carries
//   slideshow.exe --dump-frame SLIDE PROGRESS OUT  writes the frame of the change into SLIDE
//                                                  (raw 0xAARRGGBB pixels) and ends
//   --motion-time FROM TO   with --dump-frame: moving slides at these times of their motion
//                           (the slide changed from, the slide changed to; 0 unless given)
//   --show FILE      plays the show appended to FILE instead (tests)
//   --trace          writes "slide N" to the standard output as each slide is fully shown (the
//                    first once painted), and what becomes of each music track ("music N
//                    playing", "music N ended", "music N cannot be opened (MCI error E)")
//   --no-dialogs     errors go to the standard error only, with exit status 2
#include "barbuttons.h"
#include "dib.h"
#include "effects/effect.h"
#include "effects/showclock.h"
#include "movinglayers.h"
#include "musicthread.h"
#include "pictures.h"
#include "slideloader.h"
#include "winplayer/showinfo.h"
#include "winplayer/showpackage.h"

#include <commctrl.h>
#include <new>
#include <stdio.h>
#include <stdlib.h>
#include <windows.h>

using velmix::winshow::Entry;
using velmix::winshow::Package;
using velmix::winshow::ShowInfo;

namespace {

constexpr wchar_t kWindowClass[] = L"VelmixShowWindow";
constexpr UINT_PTR kSlideTimer = 1;
constexpr UINT_PTR kFrameTimer = 2;
constexpr int kBarHeight = 38;
constexpr UINT kAfterFirstPaint = WM_APP + 1;
constexpr int kButtonWidth = 33;
constexpr int kButtonHeight = 27;
constexpr int kButtonTop = 6;

enum ButtonId { First = 101, Previous, Pause, Next, Last, Stop };
struct ButtonInfo {
    int id;
    BarGlyph glyph;
    const wchar_t* hint; // also the button's name for screen readers
    int distance;        // from the bar's right edge to the button's right edge
};
constexpr ButtonInfo kButtons[] = {
    {First, BarGlyph::First, L"First Slide", 200},
    {Previous, BarGlyph::Previous, L"Previous Slide", 162},
    {Pause, BarGlyph::Pause, L"Pause", 124},
    {Next, BarGlyph::Next, L"Next Slide", 86},
    {Last, BarGlyph::Last, L"Last Slide", 48},
    {Stop, BarGlyph::Stop, L"Stop show and exit", 9},
};

bool quietErrors = false;
bool tracing = false;

void writeStd(DWORD which, const char* text) {
    DWORD written;
    HANDLE h = GetStdHandle(which);
    if (h && h != INVALID_HANDLE_VALUE)
        WriteFile(h, text, DWORD(strlen(text)), &written, nullptr);
}

int failWith(const char* why) {
    char line[600];
    snprintf(line, sizeof line, "This slide show cannot be played: %s.", why);
    writeStd(STD_ERROR_HANDLE, line);
    writeStd(STD_ERROR_HANDLE, "\n");
    if (!quietErrors)
        MessageBoxA(nullptr, line, "Velmix! show", MB_OK | MB_ICONERROR);
    return 2;
}

// The program's own file (or another), mapped read-only: the show is read in place.
struct MappedFile {
    HANDLE file = INVALID_HANDLE_VALUE;
    HANDLE mapping = nullptr;
    const uint8_t* bytes = nullptr;
    uint64_t size = 0;
    bool open(const wchar_t* path) {
        file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
        LARGE_INTEGER length;
        if (file == INVALID_HANDLE_VALUE || !GetFileSizeEx(file, &length) || length.QuadPart <= 0)
            return false;
        size = uint64_t(length.QuadPart);
        mapping = CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
        if (mapping)
            bytes = static_cast<const uint8_t*>(MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0));
        return bytes != nullptr;
    }
    ~MappedFile() {
        if (bytes)
            UnmapViewOfFile(bytes);
        if (mapping)
            CloseHandle(mapping);
        if (file != INVALID_HANDLE_VALUE)
            CloseHandle(file);
    }
};

class Show {
public:
    Package package;
    ShowInfo info;
    PictureDecoder decoder;
    uint32_t* shown = nullptr; // the slide on show
    uint32_t* next = nullptr;  // the slide being changed to
    uint32_t* out = nullptr;   // the frame between them
    const uint32_t* screen = nullptr;
    velmix::fx::Effect* changing = nullptr; // the effect of the latest change
    // The layers of the slide on show and of the one being changed to, when they move.
    MovingLayers layers[2];
    MovingLayers* shownLayers = &layers[0];
    MovingLayers* nextLayers = &layers[1];
    // Decodes the slide that comes next while this one shows; last, so it ends first.
    SlideLoader loader;

    ~Show() {
        loader.finish();
        delete[] shown;
        delete[] next;
        delete[] out;
        delete changing;
    }
    bool allocate() {
        const size_t count = size_t(info.width) * size_t(info.height);
        shown = new (std::nothrow) uint32_t[count];
        next = new (std::nothrow) uint32_t[count];
        out = new (std::nothrow) uint32_t[count];
        return shown && next && out;
    }
    bool decode(int slide, uint32_t* into, const char** error) {
        char name[32];
        snprintf(name, sizeof name, "slides/%04d", slide);
        Entry entry;
        if (!package.find(name, &entry)) {
            *error = "a slide's picture is missing";
            return false;
        }
        return decoder.decode(entry.data, entry.size, info.width, info.height, into, error);
    }
    // Slide `n` into `next` and `nextLayers` as its change begins: taken from the loader when it
    // decoded the slide ahead (the usual case), else decoded here.
    void load(int n) {
        if (!loader.take(n, &next, &nextLayers))
            decodeSlide(package, decoder, info, n, next, *nextLayers);
    }
    // The effect of the change into `slide`, started; null for a cut. Made for each change, as
    // each slide may run its own effect with its own settings.
    velmix::fx::Effect* changeEffect(int slide, int* milliseconds) {
        const velmix::winshow::ChangeEffect change = velmix::winshow::changeEffectOf(info, slide);
        delete changing;
        changing = nullptr;
        if (change.kind < 0)
            return nullptr;
        changing = velmix::fx::createEffect(velmix::fx::Kind(change.kind));
        if (change.valueCount > 0)
            changing->setValues(change.values, change.valueCount < velmix::fx::kMaxValues
                                                   ? change.valueCount
                                                   : velmix::fx::kMaxValues);
        changing->start();
        *milliseconds = change.milliseconds;
        return changing;
    }
    void render(velmix::fx::Effect* effect, double progress) {
        const ptrdiff_t w = info.width;
        const velmix::fx::Frame frame{shown, next, out, w, w, w, info.width, info.height, progress};
        effect->render(frame);
    }
};

Show* show = nullptr;
MusicThread* music = nullptr;
HWND window = nullptr;
HWND tooltip = nullptr;
HWND buttons[6] = {};
int current = 0;
bool titleHold = false;
bool slideTimerOn = false;
bool fullScreen = false;
bool paused = false;                   // the Pause button is held down
bool onScreen = false;                 // the first slide has been painted
velmix::fx::Effect* running = nullptr; // the change under way
double changeStart = 0.0;              // on the show's clock
int changeMilliseconds = 0;
int shownSlide = -1;             // the slide on show (or being changed from)
double shownSince = 0.0;         // when the change into it began, on the show's clock
double timerDue = 0.0;           // when the slide's timer fires, on the real clock
double pausedLeft = -1.0;        // what was left of the slide's time when paused; -1 for none
velmix::fx::ShowClock showClock; // stands still while paused
double msPerCount = 0.0;
UINT dpi = 96;

// Milliseconds of the performance counter: finer than the tick count's 16 ms steps.
double realMs() {
    LARGE_INTEGER count;
    QueryPerformanceCounter(&count);
    return double(count.QuadPart) * msPerCount;
}
// The show's time: motion and changes count it, so a pause freezes them where they are.
double showNow() {
    return showClock.at(realMs());
}

int scaled(int v) {
    return MulDiv(v, int(dpi), 96);
}
int barHeight() {
    return show->info.navBar ? scaled(kBarHeight) : 0;
}

// The timer of the slide on show: its own time, counted from the start of the change into it;
// `ms` what is left of it after a pause.
void enableTimer(double ms = -1.0) {
    const int seconds = velmix::winshow::slideSeconds(show->info, current);
    if (slideTimerOn || seconds <= 0)
        return;
    const UINT wait = ms >= 0.0 ? UINT(ms) : UINT(seconds) * 1000u;
    SetTimer(window, kSlideTimer, wait, nullptr);
    timerDue = realMs() + wait;
    slideTimerOn = true;
}
void stopTimer() {
    KillTimer(window, kSlideTimer);
    slideTimerOn = false;
}

void trace(int slide) {
    if (!tracing)
        return;
    char line[32];
    snprintf(line, sizeof line, "slide %d\n", slide);
    writeStd(STD_OUTPUT_HANDLE, line);
}

// The time fraction of the motion of the slide on show, now.
double shownMotionTime(double now) {
    return velmix::winshow::motionTimeOf(show->info, shownSlide, now - shownSince,
                                         titleHold && shownSlide == 0);
}

void finishChange() {
    if (!running)
        return;
    running = nullptr;
    KillTimer(window, kFrameTimer);
    uint32_t* t = show->shown;
    show->shown = show->next;
    show->next = t;
    MovingLayers* l = show->shownLayers;
    show->shownLayers = show->nextLayers;
    show->nextLayers = l;
    shownSlide = current;
    shownSince = changeStart;
    show->screen = show->shown;
    if (show->shownLayers->active()) { // it moves on until its motion ends
        show->shownLayers->draw(shownMotionTime(showNow()), show->shown);
        if (!showClock.paused())
            SetTimer(window, kFrameTimer, 10, nullptr);
    }
    InvalidateRect(window, nullptr, FALSE);
    if (onScreen) // the first slide is traced once painted
        trace(current);
}

void layout() {
    RECT client;
    GetClientRect(window, &client);
    const int bar = barHeight();
    for (int i = 0; i < 6; ++i) {
        if (!buttons[i])
            continue;
        const int right = client.right - scaled(kButtons[i].distance);
        MoveWindow(buttons[i], right - scaled(kButtonWidth),
                   client.bottom - bar + scaled(kButtonTop), scaled(kButtonWidth),
                   scaled(kButtonHeight), TRUE);
    }
}

// The window's client area: the show's size (plus the bar), or the whole monitor.
void applySize() {
    if (fullScreen) {
        MONITORINFO monitor = {};
        monitor.cbSize = sizeof monitor;
        GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), &monitor);
        const RECT& r = monitor.rcMonitor;
        SetWindowPos(window, HWND_TOP, r.left, r.top, r.right - r.left, r.bottom - r.top,
                     SWP_NOZORDER);
    } else {
        RECT r = {0, 0, show->info.width, show->info.height + barHeight()};
        AdjustWindowRectEx(&r, DWORD(GetWindowLongPtrW(window, GWL_STYLE)), FALSE,
                           DWORD(GetWindowLongPtrW(window, GWL_EXSTYLE)));
        SetWindowPos(window, nullptr, 0, 0, r.right - r.left, r.bottom - r.top,
                     SWP_NOMOVE | SWP_NOZORDER);
    }
    layout();
}

void showSlide(int n) {
    finishChange();
    stopTimer();
    music->slideChanged();
    show->load(n);
    // The one after it decodes on the loader's thread while this one shows.
    show->loader.prepare((n + 1) % show->info.slideCount);
    // The slide's time and its motion count from here: a slide stepped to before it was
    // decoded ahead takes a moment to decode, which must not shorten it.
    enableTimer();
    if (titleHold && n == 0)
        stopTimer();
    changeStart = showNow();
    velmix::fx::Effect* effect = show->changeEffect(n, &changeMilliseconds);
    if (!effect || !show->screen) {
        running = reinterpret_cast<velmix::fx::Effect*>(1); // swap without frames
        finishChange();
        return;
    }
    running = effect;
    if (!showClock.paused())
        SetTimer(window, kFrameTimer, 10, nullptr);
}

void frameTick() {
    const double now = showNow();
    if (!running) { // a moving slide on show
        if (!show->shownLayers->active())
            return;
        const double t = shownMotionTime(now);
        show->shownLayers->draw(t, show->shown);
        InvalidateRect(window, nullptr, FALSE);
        if (t >= 1.0)
            KillTimer(window, kFrameTimer);
        return;
    }
    const double progress = (now - changeStart) / changeMilliseconds;
    if (progress >= 1.0) {
        finishChange();
        return;
    }
    if (progress > 0.0) {
        // Each end of the change at its own motion time.
        if (show->shownLayers->active())
            show->shownLayers->draw(shownMotionTime(now), show->shown);
        if (show->nextLayers->active())
            show->nextLayers->draw(velmix::winshow::motionTimeOf(show->info, current,
                                                                 now - changeStart,
                                                                 titleHold && current == 0),
                                   show->next);
        show->render(running, progress);
        show->screen = show->out;
        InvalidateRect(window, nullptr, FALSE);
    }
}

// Pause freezes the show where it is: the change, the motion and what is left of the slide's
// time. Continue goes on from that moment.
void pauseShow() {
    if (showClock.paused())
        return;
    showClock.pause(realMs());
    // A moving slide keeps what was left of its time, so that its change out begins where the
    // frozen motion expects it; a still slide starts its whole time again on Continue.
    const bool moving = show->shownLayers->active();
    pausedLeft = moving && slideTimerOn ? (timerDue > realMs() ? timerDue - realMs() : 0.0) : -1.0;
    stopTimer();
    KillTimer(window, kFrameTimer);
}
void resumeShow() {
    const bool wasPaused = showClock.paused();
    showClock.resume(realMs());
    enableTimer(wasPaused ? pausedLeft : -1.0);
    pausedLeft = -1.0;
    if (running || show->shownLayers->active())
        SetTimer(window, kFrameTimer, 10, nullptr); // ends itself once the motion has
}

void step(int to, bool byKey) {
    // A step runs the show again, also while Pause stays down: the new slide moves.
    showClock.resume(realMs());
    pausedLeft = -1.0;
    stopTimer();
    const int count = show->info.slideCount;
    current = (to % count + count) % count;
    showSlide(current);
    enableTimer();
    if (byKey && titleHold && current == 0)
        titleHold = false;
}

void slideTimerTick() {
    ++current;
    if (current < show->info.slideCount) {
        showSlide(current);
    } else if (show->info.restart) {
        current = 0;
        showSlide(0);
    } else {
        finishChange();
        DestroyWindow(window);
    }
}

void setPauseHint(const wchar_t* hint) {
    SetWindowTextW(buttons[2], hint);
    if (!tooltip)
        return;
    TOOLINFOW tool = {};
    tool.cbSize = sizeof tool;
    tool.hwnd = window;
    tool.uId = reinterpret_cast<UINT_PTR>(buttons[2]);
    tool.lpszText = const_cast<wchar_t*>(hint);
    SendMessageW(tooltip, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
}

void command(int id) {
    const int last = show->info.slideCount - 1;
    switch (id) {
    case First:
        step(0, false);
        break;
    case Previous:
        step(current - 1, false);
        break;
    case Next:
        step(current + 1, false);
        break;
    case Last:
        step(last, false);
        break;
    case Stop:
        DestroyWindow(window);
        break;
    case Pause:
        paused = !paused;
        if (paused) {
            pauseShow();
            setPauseHint(L"Continue");
        } else {
            resumeShow();
            setPauseHint(L"Pause");
        }
        InvalidateRect(buttons[2], nullptr, FALSE);
        break;
    }
    SetFocus(window); // keys keep reaching the window after a click
}

void paint(HDC dc) {
    RECT client;
    GetClientRect(window, &client);
    const int areaW = client.right, areaH = client.bottom - barHeight();
    const BITMAPINFO bmi = topDownBitmap(show->info.width, show->info.height);
    int x = 0, y = 0, w = show->info.width, h = show->info.height;
    if (w != areaW || h != areaH) { // full screen or a resized window: fit, centred
        if (int64_t(areaW) * h <= int64_t(areaH) * w) {
            h = int(int64_t(areaW) * h / w);
            w = areaW;
        } else {
            w = int(int64_t(areaH) * w / h);
            h = areaH;
        }
        x = (areaW - w) / 2;
        y = (areaH - h) / 2;
        HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
        RECT area = {0, 0, areaW, areaH};
        ExcludeClipRect(dc, x, y, x + w, y + h);
        FillRect(dc, &area, black);
        SelectClipRgn(dc, nullptr);
        SetStretchBltMode(dc, HALFTONE);
    }
    if (show->screen)
        StretchDIBits(dc, x, y, w, h, 0, 0, show->info.width, show->info.height, show->screen, &bmi,
                      DIB_RGB_COLORS, SRCCOPY);
    const int bar = barHeight();
    for (int row = 0; row < bar; ++row) {
        HBRUSH brush = CreateSolidBrush(barRowColour(row, bar));
        RECT line = {0, areaH + row, client.right, areaH + row + 1};
        FillRect(dc, &line, brush);
        DeleteObject(brush);
    }
}

void drawButton(const DRAWITEMSTRUCT& item) {
    for (const ButtonInfo& b : kButtons)
        if (int(item.CtlID) == b.id) {
            const bool down = (item.itemState & ODS_SELECTED) || (b.id == Pause && paused);
            drawBarButton(item.hDC, item.rcItem, b.glyph, down, scaled(kButtonTop), barHeight(),
                          dpi);
        }
}

void afterFirstPaint();

LRESULT CALLBACK windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_TIMER:
        if (wParam == kFrameTimer)
            frameTick();
        else if (wParam == kSlideTimer)
            slideTimerTick();
        return 0;
    case WM_KEYUP:
        if (wParam == VK_ESCAPE)
            DestroyWindow(hwnd);
        else if (wParam == VK_SPACE || wParam == VK_RIGHT)
            step(current + 1, true);
        else if (wParam == VK_LEFT)
            step(current - 1, true);
        return 0;
    case WM_COMMAND:
        if (HIWORD(wParam) == BN_CLICKED)
            command(LOWORD(wParam));
        return 0;
    case kAfterFirstPaint:
        afterFirstPaint();
        return 0;
    case WM_DRAWITEM:
        drawButton(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return TRUE;
    case WM_SIZE:
        layout();
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case 0x02E0: { // WM_DPICHANGED: the suggested place keeps the show sharp on that monitor
        dpi = HIWORD(wParam);
        const RECT* r = reinterpret_cast<const RECT*>(lParam);
        if (!fullScreen)
            SetWindowPos(hwnd, nullptr, r->left, r->top, r->right - r->left, r->bottom - r->top,
                         SWP_NOZORDER);
        applySize();
        return 0;
    }
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        paint(dc);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_DESTROY:
        KillTimer(hwnd, kFrameTimer);
        stopTimer();
        music->finish();
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// Sharp on a 150 % screen: one show pixel per screen pixel on every monitor. Asked for by
// name, so the program still starts where the call does not exist.
void becomeDpiAware() {
    HMODULE user = GetModuleHandleW(L"user32.dll");
    using SetContext = BOOL(WINAPI*)(HANDLE);
    auto set = reinterpret_cast<SetContext>(
        reinterpret_cast<void*>(GetProcAddress(user, "SetProcessDpiAwarenessContext")));
    if (set && set(reinterpret_cast<HANDLE>(-4))) // per monitor, version 2
        return;
    using SetAware = BOOL(WINAPI*)();
    auto aware = reinterpret_cast<SetAware>(
        reinterpret_cast<void*>(GetProcAddress(user, "SetProcessDPIAware")));
    if (aware)
        aware();
}

UINT windowDpi(HWND hwnd) {
    HMODULE user = GetModuleHandleW(L"user32.dll");
    using GetDpi = UINT(WINAPI*)(HWND);
    auto get =
        reinterpret_cast<GetDpi>(reinterpret_cast<void*>(GetProcAddress(user, "GetDpiForWindow")));
    const UINT value = get ? get(hwnd) : 96;
    return value ? value : 96;
}

// The bar's buttons draw their own pictures (barbuttons.h); their text names them for screen
// readers.
void makeButtons(HINSTANCE instance) {
    for (int i = 0; i < 6; ++i)
        buttons[i] =
            CreateWindowExW(0, L"BUTTON", kButtons[i].hint, WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, 0,
                            0, kButtonWidth, kButtonHeight, window,
                            reinterpret_cast<HMENU>(intptr_t(kButtons[i].id)), instance, nullptr);
}

// The buttons' tool tips. The common controls' DLL is loaded by name once the first slide is on
// show: as an import it would be loaded before the program starts.
void makeToolTips() {
    HMODULE common = LoadLibraryW(L"comctl32.dll");
    using InitControls = BOOL(WINAPI*)(const INITCOMMONCONTROLSEX*);
    auto init = reinterpret_cast<InitControls>(
        reinterpret_cast<void*>(GetProcAddress(common, "InitCommonControlsEx")));
    if (!init)
        return;
    INITCOMMONCONTROLSEX controls = {};
    controls.dwSize = sizeof controls;
    controls.dwICC = ICC_WIN95_CLASSES;
    init(&controls);
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    tooltip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP,
                              CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, window,
                              nullptr, instance, nullptr);
    for (int i = 0; i < 6 && tooltip; ++i) {
        TOOLINFOW tool = {};
        tool.cbSize = sizeof tool;
        tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        tool.hwnd = window;
        tool.uId = reinterpret_cast<UINT_PTR>(buttons[i]);
        tool.lpszText = const_cast<wchar_t*>(i == 2 && paused ? L"Continue" : kButtons[i].hint);
        SendMessageW(tooltip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    }
}

// What the first picture need not wait for: the tool tips and the music (on its own thread,
// where writing out and opening a big track holds up nothing).
void afterFirstPaint() {
    if (show->info.navBar)
        makeToolTips();
    if (show->info.trackCount > 0)
        music->start(show->package, show->info.trackCount, show->info.musicLoop,
                     show->info.musicSync, tracing);
}

// The frame of the change into `slide` at `progress`; moving slides at the motion times given
// for the slide changed from and the slide changed to.
int dumpFrame(Show& s, const wchar_t* slideText, const wchar_t* progressText, const wchar_t* path,
              double fromTime, double toTime) {
    const int slide = _wtoi(slideText);
    const double progress = _wtof(progressText);
    const int count = s.info.slideCount;
    if (slide < 0 || slide >= count)
        return failWith("the slide to dump is out of range");
    const char* error = nullptr;
    const int before = (slide + count - 1) % count;
    if (!s.decode(before, s.shown, &error) || !s.decode(slide, s.next, &error))
        return failWith(error);
    if (s.shownLayers->load(s.package, s.decoder, s.info, before))
        s.shownLayers->draw(fromTime, s.shown);
    if (s.nextLayers->load(s.package, s.decoder, s.info, slide))
        s.nextLayers->draw(toTime, s.next);
    const uint32_t* frame = progress <= 0.0 ? s.shown : s.next;
    if (progress > 0.0 && progress < 1.0) {
        int milliseconds = 0;
        if (velmix::fx::Effect* effect = s.changeEffect(slide, &milliseconds)) {
            s.render(effect, progress);
            frame = s.out;
        }
    }
    HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    const DWORD bytes = DWORD(size_t(s.info.width) * size_t(s.info.height) * 4);
    DWORD written = 0;
    const bool ok = file != INVALID_HANDLE_VALUE &&
                    WriteFile(file, frame, bytes, &written, nullptr) && written == bytes;
    if (file != INVALID_HANDLE_VALUE)
        CloseHandle(file);
    return ok ? 0 : failWith("the frame cannot be written");
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    // The C runtime's own split of the command line: no shell DLL to load before the first slide.
    const int argc = __argc;
    wchar_t** argv = __wargv;
    const wchar_t* showFile = nullptr;
    const wchar_t** dump = nullptr;
    double motionTimes[2] = {0.0, 0.0};
    for (int i = 1; argv && i < argc; ++i) {
        if (!wcscmp(argv[i], L"--no-dialogs"))
            quietErrors = true;
        else if (!wcscmp(argv[i], L"--trace"))
            tracing = true;
        else if (!wcscmp(argv[i], L"--show") && i + 1 < argc)
            showFile = argv[++i];
        else if (!wcscmp(argv[i], L"--dump-frame") && i + 3 < argc) {
            dump = const_cast<const wchar_t**>(argv + i + 1);
            i += 3;
        } else if (!wcscmp(argv[i], L"--motion-time") && i + 2 < argc) {
            motionTimes[0] = _wtof(argv[i + 1]);
            motionTimes[1] = _wtof(argv[i + 2]);
            i += 2;
        }
    }
    becomeDpiAware();
    wchar_t self[32768];
    if (!showFile) {
        const DWORD n = GetModuleFileNameW(nullptr, self, 32768);
        if (n == 0 || n >= 32768)
            return failWith("the program cannot find its own file");
        showFile = self;
    }
    MappedFile mapped;
    if (!mapped.open(showFile))
        return failWith("the program cannot read its own file");
    static Show s;
    show = &s;
    if (!s.package.open(mapped.bytes, mapped.size))
        return failWith(s.package.error());
    Entry settings;
    const char* error = "the show's settings are missing";
    if (!s.package.find("show.json", &settings) || settings.size > (1u << 26) ||
        !velmix::winshow::readShowInfo(reinterpret_cast<const char*>(settings.data),
                                       size_t(settings.size), &s.info, &error))
        return failWith(error);
    if (!s.allocate())
        return failWith("there is not enough memory for the show's size");
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    if (!s.decoder.start())
        return failWith("Windows' imaging component cannot be started");
    if (dump)
        return dumpFrame(s, dump[0], dump[1], dump[2], motionTimes[0], motionTimes[1]);
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    msPerCount = 1000.0 / double(frequency.QuadPart);
    // Every slide is checked before the show starts: a cut file is reported, never played.
    for (int i = 0; i < s.info.slideCount; ++i) {
        char name[32];
        snprintf(name, sizeof name, "slides/%04d", i);
        Entry entry;
        if (!s.package.find(name, &entry) || entry.size == 0)
            return failWith("a slide's picture is missing");
    }
    // The first slide decodes while the window is made; without the thread each slide is
    // decoded when its change begins.
    if (s.loader.start(s.package, s.info))
        s.loader.prepare(0);

    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = windowProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    wc.hIcon = LoadIconW(nullptr, reinterpret_cast<LPCWSTR>(IDI_APPLICATION));
    wc.lpszClassName = kWindowClass;
    RegisterClassExW(&wc);
    wchar_t title[512];
    if (!MultiByteToWideChar(CP_UTF8, 0, s.info.title, -1, title, 512) || !title[0])
        wcscpy(title, L"Velmix! show");
    for (int i = 1; argv && i < argc; ++i)
        if (!wcscmp(argv[i], L"--full-screen"))
            fullScreen = true;
    if (s.info.fullScreen)
        fullScreen = true;
    const DWORD style = fullScreen ? WS_POPUP : (WS_OVERLAPPEDWINDOW & ~WS_MAXIMIZEBOX);
    window = CreateWindowExW(fullScreen ? 0 : WS_EX_TOOLWINDOW, kWindowClass, title, style,
                             CW_USEDEFAULT, CW_USEDEFAULT, s.info.width, s.info.height, nullptr,
                             nullptr, instance, nullptr);
    if (!window)
        return failWith("the show's window cannot be made");
    dpi = windowDpi(window);
    if (s.info.navBar)
        makeButtons(instance);
    applySize();
    if (!fullScreen) { // centred on its screen
        RECT r, work;
        GetWindowRect(window, &r);
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
        SetWindowPos(window, nullptr, work.left + (work.right - work.left - (r.right - r.left)) / 2,
                     work.top + (work.bottom - work.top - (r.bottom - r.top)) / 2, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER);
    }
    static MusicThread m;
    music = &m;
    titleHold = s.info.titleHold;
    ShowWindow(window, SW_SHOW);
    current = 0;
    showSlide(0);
    UpdateWindow(window); // paints the first slide now
    onScreen = true;
    trace(current);
    PostMessageW(window, kAfterFirstPaint, 0, 0);

    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    s.loader.finish(); // before the process's exit: its thread ends while the program runs
    return 0;
}
