// Abracadino — the game's sound service: the mixer on the device (or a recording, or silence),
// the library of named sounds, and speech.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AudioClip;
class Mixer;
class SoundLibrary;
class MixerChannel;
class SpeechEngine;

struct AudioOptions {
    bool window = false;        // a real sound card
    std::string recordPath;     // headless: write what plays to this WAV file
    bool mute = false;          // no sound at all (positions still advance)
    bool testing = false;       // mixes into memory only (tests)
};

class Audio {
public:
    // Opens the device and loads the sound list. Never fails: without a device the game runs
    // silent and says so once.
    static void Open(const AudioOptions& options);
    static void Close();
    static bool IsOpen();
    // Headless runs render 1/60 s of sound per step here, so sound follows game time.
    static void Advance(double seconds);
    // Whether anything can hear the sound (a device or a recording).
    static bool MakesSound();

    static Mixer* mixer();
    static std::shared_ptr<MixerChannel> CreateSource();
    // A clip by sound name; nullptr (and one log line per name) when unknown.
    static std::shared_ptr<AudioClip> Clip(std::string_view name);
    static const std::vector<std::shared_ptr<AudioClip>>& Clips(std::string_view name);
    static const SoundLibrary& library();

    // The game's pause: every source playing its own clip (music, effect loops) holds where it
    // is; speech goes on, one-shots ring out and new sounds play, so the pause screen still
    // answers. ResumeGame goes on with exactly the sources PauseGame held; a source stopped or
    // played again meanwhile is no longer held. The pause belongs with stopped game time: when
    // time runs for half a second without a resume (the run was left from the pause screen),
    // the game's sound goes on by itself.
    static void PauseGame();
    static void ResumeGame();
    static bool GamePaused();

    // Speech through a source: a voice found for the culture (exact, then the same language in
    // another region, else silence).
    static std::unique_ptr<SpeechEngine> CreateSpeech(std::shared_ptr<MixerChannel> output);
    static std::string SpeechEngineName();
};

} // namespace engine
