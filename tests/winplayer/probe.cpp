// A Windows helper the tests run under wine beside the show program: it finds the show's window
// and presses a key, clicks a bar button, or copies the window's slide area to a file.
//   probe key VK | probe click ID | probe shot OUT (u32 width, u32 height, then BGRA rows)
#include <stdio.h>
#include <windows.h>

namespace {

HWND findShow() {
    for (int i = 0; i < 200; ++i) { // at most 10 s
        if (HWND w = FindWindowW(L"VelmixShowWindow", nullptr))
            return w;
        Sleep(50);
    }
    return nullptr;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 3)
        return 64;
    HWND show = findShow();
    if (!show)
        return 3;
    if (!wcscmp(argv[1], L"key")) {
        const WPARAM key = WPARAM(_wtoi(argv[2]));
        PostMessageW(show, WM_KEYDOWN, key, 0);
        PostMessageW(show, WM_KEYUP, key, LPARAM(0xC0000001));
        return 0;
    }
    if (!wcscmp(argv[1], L"click")) {
        HWND button = GetDlgItem(show, _wtoi(argv[2]));
        if (!button)
            return 4;
        PostMessageW(button, BM_CLICK, 0, 0);
        return 0;
    }
    if (!wcscmp(argv[1], L"shot")) {
        RECT client;
        GetClientRect(show, &client);
        const int w = client.right, h = client.bottom;
        HDC screen = GetDC(show);
        HDC memory = CreateCompatibleDC(screen);
        BITMAPINFO bmi = {};
        bmi.bmiHeader.biSize = sizeof bmi.bmiHeader;
        bmi.bmiHeader.biWidth = w;
        bmi.bmiHeader.biHeight = -h;
        bmi.bmiHeader.biPlanes = 1;
        bmi.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        HBITMAP bitmap = CreateDIBSection(screen, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
        SelectObject(memory, bitmap);
        BitBlt(memory, 0, 0, w, h, screen, 0, 0, SRCCOPY);
        FILE* out = _wfopen(argv[2], L"wb");
        if (!out)
            return 5;
        const unsigned size[2] = {unsigned(w), unsigned(h)};
        fwrite(size, sizeof size, 1, out);
        fwrite(bits, 4, size_t(w) * size_t(h), out);
        fclose(out);
        return 0;
    }
    return 64;
}
