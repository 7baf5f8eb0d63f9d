// What a program's pump costs between two pieces of its own work: an empty
// look at the queue, a client DC taken and given back, and the whole step
// of a conversion run (two blocks locked, a DC, the pump, a caption now and
// then), on the headless host; the repaint of a menu bar and of controls
// with mnemonics, for the cost of the text and the look; and the handle
// tables' own cost: a brush made, selected and deleted, and a global block
// allocated, locked and freed.
#include <benchmark/benchmark.h>

#include <iterator>
#include <vector>

#include "w16/sjis.h"
#include "w16/session.h"
#include "w16/windows.h"

namespace {

LRESULT plainProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// A session with one main window as a picture viewer makes it, painted and idle.
class Session {
public:
    Session() {
        W16StartSession(W16_HOST_HEADLESS);
        WNDCLASS wc{};
        wc.style = CS_HREDRAW | CS_VREDRAW;
        wc.lpfnWndProc = plainProc;
        wc.hbrBackground = HBRUSH(COLOR_WINDOW + 1);
        wc.lpszClassName = "BENCH";
        RegisterClass(&wc);
        window = CreateWindow("BENCH", "Bench", WS_OVERLAPPEDWINDOW | WS_HSCROLL | WS_VSCROLL | WS_CLIPCHILDREN,
                              CW_USEDEFAULT, 0, 530, 459, HWND(), HMENU(), HINSTANCE(), nullptr);
        ShowWindow(window, SW_SHOWNORMAL);
        drain();
    }
    ~Session() { W16EndSession(); }
    void drain() {
        MSG msg;
        while (PeekMessage(&msg, HWND(), 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }
    HWND window;
};

void emptyPeek(benchmark::State& state) {
    Session session;
    MSG msg;
    for (auto _ : state) benchmark::DoNotOptimize(PeekMessage(&msg, HWND(), 0, 0, PM_REMOVE));
}
BENCHMARK(emptyPeek);

void clientDc(benchmark::State& state) {
    Session session;
    for (auto _ : state) {
        HDC dc = GetDC(session.window);
        benchmark::DoNotOptimize(dc);
        ReleaseDC(session.window, dc);
    }
}
BENCHMARK(clientDc);

void conversionStep(benchmark::State& state) {
    Session session;
    HGLOBAL vram = GlobalAlloc(GMEM_MOVEABLE, 0xFFFE), bits = GlobalAlloc(GMEM_MOVEABLE, 512 * 424);
    int step = 0;
    for (auto _ : state) {
        if (step++ % 20 == 0) SetWindowText(session.window, "50% - PIC.SC5");
        benchmark::DoNotOptimize(GlobalLock(vram));
        benchmark::DoNotOptimize(GlobalLock(bits));
        HDC dc = GetDC(session.window);
        benchmark::DoNotOptimize(dc);
        ReleaseDC(session.window, dc);
        GlobalUnlock(vram);
        GlobalUnlock(bits);
        session.drain();
        benchmark::DoNotOptimize(IsWindow(session.window));
    }
    GlobalFree(vram);
    GlobalFree(bits);
}
BENCHMARK(conversionStep);

void textPaint(benchmark::State& state) {
    Session session;
    HMENU bar = CreateMenu();
    const char* items[] = {SJ("ファイル(&F)"), SJ("編集(&E)"), SJ("表示(&V)"), SJ("変換(&C)"), "&Help"};
    for (UINT i = 0; i < std::size(items); i++) AppendMenu(bar, MF_STRING, 100 + i, items[i]);
    SetMenu(session.window, bar);
    const char* texts[] = {SJ("幅(&W):"), SJ("高さ(&H):"), "&OK", SJ("キャンセル(&C)"), SJ("自動(&A)"), "&Retry"};
    const char* classes[] = {"STATIC", "STATIC", "BUTTON", "BUTTON", "BUTTON", "BUTTON"};
    DWORD styles[] = {SS_LEFT, SS_LEFT, BS_DEFPUSHBUTTON, BS_PUSHBUTTON, BS_AUTOCHECKBOX, BS_PUSHBUTTON};
    std::vector<HWND> controls;
    for (int i = 0; i < 6; i++)
        controls.push_back(CreateWindow(classes[i], texts[i], WS_CHILD | WS_VISIBLE | styles[i], 10, 10 + 30 * i, 160,
                                        24, session.window, HMENU((WORD)(200 + i)), HINSTANCE(), nullptr));
    session.drain();
    for (auto _ : state) {
        DrawMenuBar(session.window);
        for (HWND c : controls) InvalidateRect(c, nullptr, TRUE);
        session.drain();
    }
}
BENCHMARK(textPaint);

void objectCycle(benchmark::State& state) {
    Session session;
    HDC dc = GetDC(session.window);
    for (auto _ : state) {
        HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
        HGDIOBJ old = SelectObject(dc, brush);
        SelectObject(dc, old);
        DeleteObject(brush);
    }
    ReleaseDC(session.window, dc);
}
BENCHMARK(objectCycle);

void blockCycle(benchmark::State& state) {
    for (auto _ : state) {
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 64);
        benchmark::DoNotOptimize(GlobalLock(block));
        GlobalUnlock(block);
        GlobalFree(block);
    }
}
BENCHMARK(blockCycle);

}  // namespace

BENCHMARK_MAIN();
