// Abracadino — tests of the sound library: the game's manifest, lookups by name, bad entries.
#include <gtest/gtest.h>

#include "engine/mixer/SoundLibrary.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"

namespace engine {
namespace {

TEST(SoundLibraryTest, GameManifestHasEverySoundTheGamePlays)
{
    // The capture is made before the library loads, so that warnings raised inside Load are in it.
    LogCapture log;
    SoundLibrary library;
    ASSERT_TRUE(library.Load());
    // Load returning true is not proof that the entries are good: a bad entry is left out with a
    // warning while the load still succeeds, as EntryFormsAndBadEntries shows. The log has to be
    // searched as well.
    for (const auto& line : log.Lines())
        EXPECT_NE(line.level, LogLevel::Warning) << line.text;
    const char* names[] = {"Cinematica", "MenuStart", "Menu", "Gameplay", "FanfarriaCorta", "Fanfarria",
                           "SoloPercusion", "Puzzle", "acierto", "error", "letra", "estrella", "globo", "golpe",
                           "derrape", "acelerar", "caldero", "correr", "superman", "skate"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        const auto& clips = library.Clips(name);
        // A fatal check, because the front() calls after the loop would be undefined on an empty
        // list.
        ASSERT_FALSE(clips.empty());
        for (const auto& clip : clips) {
            EXPECT_GT(clip->LengthSeconds(), 0.0);
            EXPECT_GT(clip->Gain(), 0.0f);
        }
    }
    EXPECT_EQ(library.Clips("Menu").front()->GetKind(), AudioClip::Kind::Midi);
    EXPECT_TRUE(library.Clips("Menu").front()->LoopByDefault());
    EXPECT_EQ(library.Clips("golpe").front()->GetKind(), AudioClip::Kind::Samples);
}

TEST(SoundLibraryTest, UnknownNameGivesNoClipsAndALogLine)
{
    LogCapture log;
    SoundLibrary library;
    // Nothing has been loaded here, so the lookup must cope with an empty library: a list comes
    // back as empty, a single clip as null.
    EXPECT_TRUE(library.Clips("rugido").empty());
    EXPECT_EQ(library.Clip("rugido"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Unknown sound name: rugido"));
    EXPECT_FALSE(library.Has("rugido"));
}

TEST(SoundLibraryTest, EntryFormsAndBadEntries)
{
    // The paths in the entries are relative to this root, so Menu.mid is found in the game's own
    // files while NoExiste.mid is not.
    const auto root = Resources::Root();
    LogCapture log;
    SoundLibrary library;
    ASSERT_TRUE(library.LoadText(R"({
        "musica": {"midi": "Audio/Music/Menu.mid", "loop": true, "gain": 0.5},
        "pop":    {"synth": "pop", "pitch": 1.5},
        "varios": {"clips": [{"synth": "chime"}, {"synth": "nope"}, {"synth": "boing", "gain": 0.25}]},
        "sinArchivo": {"midi": "Audio/Music/NoExiste.mid"},
        "raro":   {"synth": "thud", "gain": "alto"},
        "vacio":  {},
        "lista":  {"clips": []}
    })", root, "test.json"));
    ASSERT_EQ(library.Clips("musica").size(), 1u);
    EXPECT_TRUE(library.Clip("musica")->LoopByDefault());
    EXPECT_FLOAT_EQ(library.Clip("musica")->Gain(), 0.5f);
    // "pop" gives neither loop nor gain, so this and the next line pin the defaults: no loop and
    // full gain.
    EXPECT_FALSE(library.Clip("pop")->LoopByDefault());
    EXPECT_FLOAT_EQ(library.Clip("pop")->Gain(), 1.0f);
    // Pitch 1.5 makes the 0.14 s pop shorter.
    EXPECT_NEAR(library.Clip("pop")->LengthSeconds(), 0.14 / 1.5, 1e-4);
    ASSERT_EQ(library.Clips("varios").size(), 2u);   // the unknown recipe is left out
    // "boing" is third in the manifest but sits at index 1, since "nope" before it was dropped.
    // The size check above keeps this index in range.
    EXPECT_FLOAT_EQ(library.Clips("varios")[1]->Gain(), 0.25f);
    // A missing file, a gain given as text, an entry with no source and an empty clip list each
    // cost the whole name, not just one clip.
    for (const char* bad : {"sinArchivo", "raro", "vacio", "lista"})
        EXPECT_FALSE(library.Has(bad)) << bad;
    // A clip inside a list is named by its place counted from 1, so "nope", the second of
    // "varios", is reported as varios#2.
    for (const char* named : {"\"varios#2\"", "\"sinArchivo\"", "\"raro\"", "\"vacio\"", "\"lista\""})
        EXPECT_TRUE(log.Contains(LogLevel::Warning, std::string("test.json: sound ") + named)) << named;
}

TEST(SoundLibraryTest, MalformedManifestIsRefusedWithWhere)
{
    LogCapture log;
    SoundLibrary library;
    EXPECT_FALSE(library.LoadText("{\n  \"a\": {\"synth\": \"pop\"},\n  \"b\": [1, 2\n}", ".", "broken.json"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "broken.json is not valid JSON (line 4"));
    // This one is valid JSON, but its top level is a list and not an object of names.
    EXPECT_FALSE(library.LoadText("[1, 2]", ".", "list.json"));
    EXPECT_FALSE(library.LoadFile("/nonexistent/sounds.json", "/nonexistent"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Sound manifest not found"));
}

} // namespace
} // namespace engine
