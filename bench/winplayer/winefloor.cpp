// Wine's own floor for a start: a Windows program with the show program's imports (KERNEL32,
// USER32, GDI32, ole32, msvcrt) that opens a window, paints it once, writes "slide 0" and ends.
// Nothing of a show is read or decoded.
#include <windows.h>
// After windows.h, which it builds on.
#include <objbase.h>

namespace {

// Taking the function's address keeps ole32 in the import table, as in the show program.
void* volatile imports[] = {reinterpret_cast<void*>(&CoInitializeEx)};

LRESULT CALLBACK windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        FillRect(dc, &ps.rcPaint, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        EndPaint(hwnd, &ps);
        DWORD written;
        WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), "slide 0\n", 8, &written, nullptr);
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = windowProc;
    wc.hInstance = instance;
    wc.lpszClassName = L"VelmixFloorWindow";
    RegisterClassExW(&wc);
    HWND window = CreateWindowExW(0, wc.lpszClassName, L"floor", WS_OVERLAPPEDWINDOW, 0, 0, 800,
                                  600, nullptr, nullptr, instance, nullptr);
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0)
        DispatchMessageW(&msg);
    return imports[0] ? 0 : 1;
}
