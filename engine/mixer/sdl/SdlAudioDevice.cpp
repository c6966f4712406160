// Abracadino — the sound card through SDL: its callback thread pulls mixed blocks.
#include "engine/mixer/sdl/SdlAudioDevice.h"

#include <SDL.h>

#include <cstring>

#include "engine/mixer/AudioFormat.h"
#include "engine/core/Log.h"

namespace engine {

// Connects SDL's audio callback to a pull function that fills interleaved float blocks. Open
// starts the SDL audio subsystem and opens the device, which SDL leaves paused; Start installs the
// pull function and unpauses it, so it has an effect only after a successful Open. From then on
// Callback runs on SDL's audio thread and shares _pull with the thread that calls Start and Close.
bool SdlAudioDevice::Open()
{
    if (_device)
        return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning(std::string("No sound: SDL audio could not start: ") + SDL_GetError());
        return false;
    }
    _subsystem = true;
    SDL_AudioSpec want{};
    want.freq = AudioFormat::SampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = AudioFormat::Channels;
    want.samples = Uint16(_bufferFrames);
    want.callback = &SdlAudioDevice::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to whatever the card wants, so the mixer always sees
    // 44100 Hz stereo float.
    _device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!_device) {
        Log::Warning(std::string("No sound: the audio device could not be opened: ") + SDL_GetError());
        // SDL counts subsystem starts, so a failed open gives back its own; clearing the flag
        // keeps Close from giving it back twice.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        _subsystem = false;
        return false;
    }
    _bufferFrames = have.samples;
    const char* driver = SDL_GetCurrentAudioDriver();
    _description = std::string("SDL ") + (driver ? driver : "?") + ", " + std::to_string(have.freq) + " Hz, " +
                   std::to_string(have.samples) + " frames per callback";
    Log::Info("Audio device: " + _description);
    return true;
}

void SdlAudioDevice::Start(Pull pull)
{
    if (!_device)
        return;
    // The lock keeps the callback from running while _pull is replaced, so it can't call a
    // half-moved function.
    SDL_LockAudioDevice(_device);
    _pull = std::move(pull);
    SDL_UnlockAudioDevice(_device);
    SDL_PauseAudioDevice(_device, 0);
}

void SdlAudioDevice::Close()
{
    if (_device) {
        // Returns once the callback has finished its last block.
        SDL_CloseAudioDevice(_device);
        _device = 0;
    }
    if (_subsystem) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        _subsystem = false;
    }
    // Dropped only after the device is closed, when no callback can still be using it.
    _pull = nullptr;
}

void SdlAudioDevice::Callback(void* self, uint8_t* stream, int bytes)
{
    auto* device = static_cast<SdlAudioDevice*>(self);
    // For stereo float a frame is 8 bytes, so a block of 8192 bytes asks for 1024 frames.
    const int frames = bytes / int(sizeof(float) * AudioFormat::Channels);
    if (device->_pull)
        device->_pull(reinterpret_cast<float*>(stream), frames);
    else
        std::memset(stream, 0, std::size_t(bytes));
}

} // namespace engine
