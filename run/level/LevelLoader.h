// Abracadino — reads a story level file and places its entries on the run's strip.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/math/Math.h"
#include "core/LevelTarget.h"
#include "engine/scene/Component.h"
#include "run/level/TemplateFolder.h"

namespace engine {
class GameObject;
class Transform;
class XmlElement;
} // namespace engine

// A level file ("Levels/1-1") is XML: a "Level" element with its "Target" score and sections of
// entries ("PowerUps", "Hazards", "Stars", "Groups", "Letters"), each entry a copy of a template
// of the folder "LevelElements" placed by its "position", "rotation" and "scale". Faults in a file
// are logged with the file and the entry; that entry is left out and the rest still loads.
class LevelLoader : public engine::Component {
public:
    static constexpr std::string_view TemplatesFolder = "LevelElements";
    static constexpr std::string_view DefaultLevel = LevelTarget::DefaultLevel;
    // The end marker lies this far behind the right-most entry.
    static constexpr float EndMargin = 5;

    // The level's "Target", written by each load.
    int scoreTarget = 100;
    // Where the level being loaded ends; only x ever changes.
    static inline engine::Vec3 endPos{0, 0, 0};

    static LevelLoader* Instance() { return s_levelLoader; }

    // Places the whole level of a packaged file under the scene's loader ("Levels/default" when
    // the file is missing or is not XML). An empty path loads nothing and clears nothing.
    static void LoadLevel(std::string_view path);
    // Reads only the level's "Target" into GameManager::ObjetivoNivel.
    static void LoadTarget(std::string_view path);
    // A column of four target letters sharing a group, above pos (the dinosaur's height on the
    // ground), zig-zagging so that no badge covers another; outside the loader, so a later load
    // keeps it. The group, or nothing without the templates.
    static engine::GameObject* PlaceTutorial(engine::Vec3 pos);
    // One entry as a copy of a template under parent; nothing (and a log line) when the entry is
    // malformed or one of its numbers does not parse.
    static engine::Transform* PlaceElement(const engine::XmlElement& entry, const TemplateObject& templateObject,
                                           engine::Transform* parent);

    // The load itself, on a file's text: clears this loader's strip and places the entries.
    // fileName only names the file in log lines. False when the text is not XML (the strip is
    // then empty).
    bool LoadFromText(std::string_view text, std::string_view fileName);

    // The number form of the file: invariant culture, white space around, a leading or trailing
    // sign, parentheses for a negative value, an exponent. Nothing when it is not a finite number.
    static std::optional<float> ParseNumber(std::string_view text);
    // A 32-bit whole number with white space around and a leading sign; nothing otherwise.
    static std::optional<int> ParseInteger(std::string_view text);

    void OnEnable() override;
    void OnDisable() override;
    ~LevelLoader() override;
    void Inspect(engine::JsonWriter& out) const override;
    const char* TypeName() const override { return "LevelLoader"; }

private:
    static inline LevelLoader* s_levelLoader = nullptr;
};
