// Abracadino — the balloon release of a level's end: a flock of rising balloons to pop, some of
// them carrying an extra star.
#pragma once

#include <array>
#include <vector>

#include "engine/math/Math.h"
#include "engine/scene/Component.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Object.h"
#include "run/level/TemplateFolder.h"

class LevelManager;
class GloboScript;

class GlobosManager : public engine::Component {
public:
    static constexpr const char* NombreBrillo1 = "brillo1";
    static constexpr const char* NombreBrillo2 = "brillo2";

    // The two balloon designs; each copy is one of them at random. A template builds an object
    // with a sprite, a 2D body and a GloboScript.
    std::array<TemplateObject, 2> Plantillas;
    int numberOfObjects = 21;
    // The run the star balloons report to (the running one when not set).
    engine::Ref<LevelManager> Manager;
    std::array<engine::Color, 5> ColoresGlobos{};

    // The release happens once, on the manager's first frame: the run switches it on at the end.
    void Start() override;
    void Inspect(engine::JsonWriter& out) const override;
    const char* TypeName() const override { return "GlobosManager"; }

    const std::vector<engine::Ref<GloboScript>>& globos() const { return _globos; }

private:
    // The short fanfare of the ending hands over to the menu's music before it dies away, so
    // the balloons rise over music and the menu finds its piece already playing.
    engine::Routine MusicaFinal();

    std::vector<engine::Ref<GloboScript>> _globos;
};
