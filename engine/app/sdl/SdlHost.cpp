// Abracadino — the desktop through SDL: window events, the clock, headless drivers.
#include "engine/app/Host.h"

#include <SDL.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "engine/input/Input.h"

namespace engine::host {

// On failure why gets SDL's own error text; on success it is left untouched. SDL counts subsystem
// starts, so each successful call needs its own CloseDisplay.
bool OpenDisplay(std::string& why)
{
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        why = SDL_GetError();
        return false;
    }
    return true;
}

// Names the same two subsystems as OpenDisplay; others, such as audio, stay up until Shutdown.
void CloseDisplay() { SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS); }

// Drains the whole queue in one call and folds it into one result. Pointer events go on to Input
// as they are read, in the order they happened; w and h only scale finger positions.
Pumped PumpEvents(int w, int h)
{
    Pumped result;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        // Wider than what reaches Input: a right click, any key or a key repeat also counts as
        // input.
        if (e.type == SDL_KEYDOWN || e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP ||
            e.type == SDL_MOUSEMOTION || e.type == SDL_FINGERDOWN || e.type == SDL_FINGERMOTION || e.type == SDL_FINGERUP)
            result.input = true;
        switch (e.type) {
        case SDL_QUIT: result.quit = true; break;
        case SDL_KEYDOWN:
            // Escape and the Android back button act alike. A held key sends repeats, and without
            // the check below one long press would go back several times.
            if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK)
                if (!e.key.repeat)
                    Input::FeedBackKey();
            break;
        case SDL_MOUSEBUTTONDOWN:
            // SDL also makes mouse events out of touches and marks them SDL_TOUCH_MOUSEID. Fingers
            // are fed through FeedTouch, so without this test one tap would arrive twice.
            if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
                Input::FeedMouseButton(true, {float(e.button.x), float(e.button.y)});
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
                Input::FeedMouseButton(false, {float(e.button.x), float(e.button.y)});
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID)
                Input::FeedMouseMove({float(e.motion.x), float(e.motion.y)});
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            TouchPhase phase = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                               : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                        : TouchPhase::Moved;
            // SDL gives finger positions as fractions of the window: x 0.5 with w 800 becomes 400.
            Input::FeedTouch(int(e.tfinger.fingerId), phase, {e.tfinger.x * w, e.tfinger.y * h});
            break;
        }
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_EXPOSED)
                result.redraw = true;
            break;
        default: break;
        }
    }
    return result;
}

void KeepScreenAwake() { SDL_DisableScreenSaver(); }

// The counter starts at an arbitrary point, so only the difference between two calls means
// anything.
double Now() { return double(SDL_GetPerformanceCounter()) / double(SDL_GetPerformanceFrequency()); }

void Sleep(double seconds)
{
    // A negative wait cast to Uint32 could turn into a very long one. Fractions of a millisecond
    // are dropped: 0.0167 s waits 16 ms, 0.0005 s gives a delay of 0.
    if (seconds > 0)
        SDL_Delay(Uint32(seconds * 1000));
}

void CheckLeaksNow()
{
#if defined(__SANITIZE_ADDRESS__)
    __lsan_do_leak_check();
#endif
}

void UseNoDevices()
{
    // Call this before OpenDisplay, since SDL reads the driver names when a subsystem starts. The
    // 1 replaces a value already in the environment.
    SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
}

void Shutdown() { SDL_Quit(); }

} // namespace engine::host
