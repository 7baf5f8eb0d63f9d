// The yardstick of the viewer's start: a bare SDL program that shows one
// 512 x 424 window with one frame drawn, then waits until it is killed.
#include <SDL.h>

#define WIDTH 512
#define HEIGHT 424

// A row at a time: the picture's own cost stays out of the yardstick.
static void drawFrame(SDL_Surface* s) {
    for (int y = 0; y < HEIGHT; ++y) {
        SDL_Rect row{0, y, WIDTH, 1};
        SDL_FillRect(s, &row, SDL_MapRGB(s->format, 0x20, (Uint8)y, 0x40));
    }
}

int main(int, char**) {
    // A plain X image, as the viewer's host uses: no window re-made for OpenGL.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Window* window = SDL_CreateWindow("First window", 0, 0, WIDTH, HEIGHT, 0);
    SDL_Surface* surface = window ? SDL_GetWindowSurface(window) : nullptr;
    if (!surface) return 1;
    drawFrame(surface);
    SDL_UpdateWindowSurface(window);
    for (SDL_Event e; SDL_WaitEvent(&e);)
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_EXPOSED) SDL_UpdateWindowSurface(window);
    return 0;
}
