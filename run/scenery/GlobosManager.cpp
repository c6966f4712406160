// Abracadino — balloon release.
#include "run/scenery/GlobosManager.h"

#include "core/MusicManager.h"
#include "engine/audio/AudioSource.h"
#include "engine/json/JsonWriter.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "run/scenery/GloboScript.h"
#include "run/loop/LevelManager.h"

using namespace engine;

namespace {
// Releases a flock of balloons once, on the first frame, while a routine passes the music from the
// fanfare to the menu's piece. Each copy gets a random place, lift, size and colour, plus its own
// drawing orders, and some are tied to the run as star balloons. The list of released balloons is
// kept so that Inspect can count stars and bursts.
void SetOrder(Transform* t, int order)
{
    if (!t)
        return;
    if (auto* r = t->gameObject()->GetComponent<Renderer>())
        r->sortingOrder = order;
}
} // namespace

// Waits until the fanfare is nearly over or no longer the last music asked for, then checks again
// before starting the menu's piece, so music chosen meanwhile is not replaced.
engine::Routine GlobosManager::MusicaFinal()
{
    // Half a second before the fanfare's end the menu's piece starts its fade-in over it.
    constexpr float Solape = 0.5f;
    co_await Until([] {
        auto* music = MusicManager::Instance();
        if (!music || music->lastMusicName() != Sonidos::FanfarriaCorta)
            return true;
        auto* fanfarria = music->current();
        if (!fanfarria || fanfarria->clip() != Sonidos::FanfarriaCorta)
            return false;   // its fade-in has not begun yet
        // A fanfare of 4 s hands over at 3.5 s; the isPlaying test also ends the wait if it
        // stopped earlier.
        return !fanfarria->isPlaying() || fanfarria->time() >= fanfarria->ClipLength() - Solape;
    });
    if (auto* music = MusicManager::Instance(); music && music->lastMusicName() == Sonidos::FanfarriaCorta)
        music->PlayMusic(Sonidos::Menu, 0);
}

void GlobosManager::Start()
{
    // Started before the loop, so the music still changes over when a missing template ends the
    // release early.
    StartRoutine(MusicaFinal());
    LevelManager* run = Manager ? Manager.Get() : LevelManager::Instance();
    Scene* scene = gameObject()->scene();
    for (int i = 0; i < numberOfObjects; ++i) {
        const TemplateObject& plantilla = Plantillas[size_t(Random::Range(0, 2))];
        GameObject* globo = plantilla ? plantilla(*scene, nullptr) : nullptr;
        if (!globo) {
            Log::Warning("GlobosManager: a balloon template is missing; no balloons this time");
            return;
        }
        globo->transform()->SetPosition(transform()->position());
        globo->transform()->SetEulerAngles(transform()->eulerAngles());

        const float a = float(Random::Range(-8, 8));
        const float b = float(Random::Range(-14, -9));
        // Each balloon sits 0.01 further along negative z than the one before: -0.1 for the first,
        // -0.3 for the twenty-first.
        globo->transform()->SetPosition({a, b, -0.1f - float(i) / 100.0f});
        // Subtracting 4 to 10 turns a gravity scale of 1 into -3 to -9, which makes the balloon
        // rise.
        if (auto* body = globo->GetComponent<Rigidbody2D>())
            body->gravityScale -= Random::Range(4.0f, 10.0f);
        const float s = Random::Range(0.5f, 0.8f);
        globo->transform()->SetLocalScale({s, s, 1});

        auto* script = globo->GetComponent<GloboScript>();
        // Every fourth balloon from the first, six in all, carries a star.
        if (script && i % 4 == 0 && i / 4 <= 5)
            script->ActivarEstrella(run);

        auto* sprite = globo->GetComponent<SpriteRenderer>();
        if (sprite)
            sprite->color = ColoresGlobos[size_t(Random::Range(0, int(ColoresGlobos.size())))];
        // Three orders per balloon keep sprite and shines together: the first uses 300 to 302, the
        // second 303 to 305.
        if (sprite)
            sprite->sortingOrder = 300 + 3 * i;
        SetOrder(globo->transform()->Find(NombreBrillo1), 301 + 3 * i);
        SetOrder(globo->transform()->Find(NombreBrillo2), 302 + 3 * i);
        _globos.emplace_back(script);
    }
}

void GlobosManager::Inspect(JsonWriter& out) const
{
    int estrellas = 0, explotados = 0;
    // Balloons that no longer exist are skipped here but still count in the total below.
    for (auto& g : _globos)
        if (auto* globo = g.Get()) {
            estrellas += globo->EstrellaActivada;
            explotados += globo->explotado();
        }
    out.Field("globos", int(_globos.size())).Field("estrellas", estrellas).Field("explotados", explotados);
}
