// Abracadino — what the engine asks of the desktop it runs on: a display and its events, a steady
// clock and a pause. The SDL build implements it in app/sdl/.
#pragma once

#include <string>

namespace engine::host {

// Opens the video and event systems for a window. False with the reason when there is no display.
bool OpenDisplay(std::string& why);
void CloseDisplay();

// What the window's events since the last call asked for; touches, the mouse and the back key
// go straight into Input.
struct Pumped {
    bool quit = false;   // the window's close button, or the session ending
    bool redraw = false; // the window was resized or uncovered: draw again even if nothing changed
    bool input = false;  // a key, the mouse or a finger did something
};
// outputWidth and outputHeight scale touch positions, which arrive as fractions of the window.
Pumped PumpEvents(int outputWidth, int outputHeight);

// Keeps the display from dimming or locking while the game runs.
void KeepScreenAwake();

// Seconds on a steady clock (only differences mean anything), and a pause of about that long.
double Now();
void Sleep(double seconds);

// Sanitizer builds: runs the leak check now, before closing the window unloads the libraries it
// loaded on demand (the GL driver): what they still hold then is not yet lost, and a leak found
// later could not be named, so no suppression could tell it from ours. Elsewhere it does nothing.
void CheckLeaksNow();

// A run without a window: no window and no sound device, whatever the environment says.
void UseNoDevices();
// Last thing before the program ends: releases what the libraries still hold.
void Shutdown();

} // namespace engine::host
