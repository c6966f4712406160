// Abracadino — the run's level elements: their looks, contact areas and effects.
#include "scenes/LevelElements.h"

#include <string>

#include "engine/particles/ParticleSystem.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "run/elements/FXPool.h"
#include "run/elements/GameplayGroup.h"
#include "run/elements/GameplayLetter.h"
#include "run/elements/Hazard.h"
#include "run/elements/LevelEnd.h"
#include "run/level/LevelLoader.h"
#include "run/elements/PowerUp.h"
#include "run/elements/Star.h"
#include "run/level/TemplateFolder.h"
#include "scenes/SceneKit.h"

namespace scenes {

using namespace engine;

namespace {

// Supplies the run's level pieces in two ways. Builder functions for letters, star, power-ups,
// hazards and groups are registered by name in a TemplateFolder, each taking a scene and a parent
// and returning a new object. The loader, end marker, effect pools and tutorial hand are built
// directly into the scene. BuildLevelElements registers the templates first and then builds the
// pools, the loader and the end, returning their pointers together.
const std::string Layer = "Elements";
const Color Badge = Color::Hex(0xfffaf0, 0.96f);
const Color BadgeRing = Color::Hex(0xcdb8f5);
const Color HazardGlow = Color::Hex(0xfff3cf, 1.0f);

// Common start for whatever can be touched: it sets the physics layer, without which a search
// limited to that layer would miss the object.
GameObject* Root(Scene& s, Transform* parent, const std::string& name)
{
    auto* go = s.CreateObject(name, parent);
    go->SetLayer(LayerElementos);
    return go;
}

// Adds a collider of the given type, forwarding its size or radius, and makes it a trigger, so it
// reports overlaps without pushing bodies aside.
template <class Area, class... Args>
Area* ContactArea(GameObject* go, Args&&... args)
{
    auto* area = go->AddComponent<Area>(std::forward<Args>(args)...);
    area->isTrigger = true;
    return area;
}

// A big letter on a soft round badge; the run gives it its letter, font and colour.
GameObject* Letter(Scene& s, Transform* parent, int tipo)
{
    auto* go = Root(s, parent, tipo == 0 ? "LetraCorrecta" : "LetraIncorrecta");
    go->AddComponent<GameplayLetter>()->Tipo = tipo;
    // Smaller than the badge's radius of 0.71, so the contact area ends just inside the drawn
    // edge.
    ContactArea<CircleCollider2D>(go, 0.62f);
    // The badge sits below the text's object, so hiding the text hides the badge too.
    auto* text = Text(s, "Texto", tipo == 0 ? "A" : "B", {0, 0}, 1.15f, Color::Hex(0x2f6fde), go->transform(), 3, Layer);
    // Font and material are set together, since a glyph atlas and the material that draws it
    // belong to the same font.
    text->SetFont("Andika-Bold");
    text->SetMaterial("Andika-Bold");
    // Whatever the font, the letter's ink sits in the middle of the badge and inside it (a
    // joined-up f or g reaches far above and below its line).
    text->fitInk = 1.22f;
    // Ring and badge are children of the text yet draw under it: their orders 2 and 1 lie below
    // the text's 3.
    Sprite(s, "Aro", "shape:ring", {0, 0}, {1.5f, 1.5f}, text->transform(), 2, Layer)->color = BadgeRing;
    Sprite(s, "Insignia", "shape:circle", {0, 0}, {1.42f, 1.42f}, text->transform(), 1, Layer)->color = Badge;
    return go;
}

// Already has the template signature, so it is registered as it stands, without a lambda.
GameObject* StarTemplate(Scene& s, Transform* parent)
{
    auto* go = Root(s, parent, "Estrella");
    go->AddComponent<Star>();
    ContactArea<CircleCollider2D>(go, 0.5f);
    auto* sprite = go->AddComponent<SpriteRenderer>("emoji:⭐", Vec2{1.1f, 1.1f});
    sprite->sortingLayerName = Layer;
    sprite->sortingOrder = 2;
    return go;
}

// The power-ups share size and contact area; type, object name and emoji are what tells them
// apart.
GameObject* PowerUpTemplate(Scene& s, Transform* parent, TipoPowerUp tipo, const std::string& name, const std::string& emoji)
{
    auto* go = Root(s, parent, name);
    go->AddComponent<PowerUp>()->Tipo = int(tipo);
    ContactArea<CircleCollider2D>(go, 0.6f);
    auto* sprite = go->AddComponent<SpriteRenderer>("emoji:" + emoji, Vec2{1.3f, 1.3f});
    sprite->sortingLayerName = Layer;
    sprite->sortingOrder = 2;
    return go;
}

// Hazards are friendly things in the way; their contact areas are a little smaller than they look,
// so a near miss is a miss.
GameObject* HazardTemplate(Scene& s, Transform* parent, int tipo, const std::string& name, const std::string& emoji,
                           float size, Vec2 box, float radius)
{
    auto* go = Root(s, parent, name);
    go->AddComponent<Hazard>()->Tipo = tipo;
    // A positive radius selects a circle and the box is then ignored; otherwise the box is used.
    // The rock passes 0.6 with an empty box, while the cactus passes 0 with a box of 0.85 by 1.3
    // inside a 1.6 picture.
    if (radius > 0)
        ContactArea<CircleCollider2D>(go, radius);
    else
        ContactArea<BoxCollider2D>(go, box);
    auto* sprite = go->AddComponent<SpriteRenderer>("emoji:" + emoji, Vec2{size, size});
    sprite->sortingLayerName = Layer;
    sprite->sortingOrder = 1;
    // A soft moonlit glow behind it: a grey web or rock stands out on a night sky too, and on a
    // day sky the glow is hardly there.
    auto* glow = Sprite(s, "Halo", "shape:softdot", {0, 0}, {size * 1.5f, size * 1.5f}, go->transform(), 0, Layer);
    glow->color = HazardGlow;
    return go;
}

// A bare container: it has no collider of its own, so it is created without the elements' physics
// layer.
GameObject* GroupTemplate(Scene& s, Transform* parent)
{
    auto* go = s.CreateObject("Grupo", parent);
    go->AddComponent<GameplayGroup>();
    return go;
}

// The touch effect: a twinkle of little stars.
GameObject* FXAcierto(Scene& s, Transform* parent)
{
    auto* go = s.CreateObject("FXAcierto", parent);
    go->AddComponent<ParticleSystem>(ParticlePresets::Sparkles());
    return go;
}

// A wrong letter the bomb bursts: a bright puff with a little smoke.
GameObject* FXExplosion(Scene& s, Transform* parent)
{
    auto* go = s.CreateObject("FXExplosion", parent);
    go->AddComponent<ParticleSystem>(ParticlePresets::Explosion());
    return go;
}

// One big spiral at a time fades into the next. At 2.5 a second and 1.4 s of life about 3 or 4 are
// alive, well under the cap of 8. Zero speed keeps them in the centre, and local space makes them
// follow the vortex when the end marker moves.
ParticleSettings VortexSwirl()
{
    ParticleSettings v;
    v.sprite = "emoji:🌀";
    v.startColor = Color::White().WithAlpha(0.95f);
    v.endColor = Color::White().WithAlpha(0.0f);
    v.startSize = 2.6f;
    v.endSize = 3.6f;
    v.lifetimeMin = v.lifetimeMax = 1.4f;
    v.speedMin = v.speedMax = 0;
    v.spread = 0;
    v.angularSpeedMin = -320;
    v.angularSpeedMax = -260;
    v.randomRotation = true;
    v.fadeIn = 0.25f;
    v.emissionRate = 2.5f;
    v.burstCount = 1;
    v.loop = true;
    v.worldSpace = false;
    v.maxParticles = 8;
    return v;
}

// Turns the one-shot twinkle into a steady cloud: no burst, 26 a second, looping, no gravity. The
// cap of 60 would start to hold back new ones if they lived longer than about 2.3 s.
ParticleSettings VortexSparkles()
{
    ParticleSettings s = ParticlePresets::Sparkles();
    s.palette = {Color::Hex(0xb39ddb), Color::Hex(0x81d4fa), Color::Hex(0xffffff), Color::Hex(0xf8bbd0)};
    s.shapeRadius = 1.6f;
    s.speedMin = 0.3f;
    s.speedMax = 1.0f;
    s.gravity = {0, 0};
    s.burstCount = 0;
    s.emissionRate = 26;
    s.loop = true;
    s.worldSpace = false;
    s.maxParticles = 60;
    return s;
}

// At 2 a second and 1.2 s of life, plus the opening burst of one, three or so glows overlap, just
// within the cap of 4. Raising the rate or the life means raising the cap too.
ParticleSettings VortexGlow()
{
    ParticleSettings g;
    g.sprite = "shape:softdot";
    g.startColor = Color::Hex(0xd1c4e9, 0.55f);
    g.endColor = Color::Hex(0x9575cd, 0.0f);
    g.startSize = g.endSize = 4.2f;
    g.lifetimeMin = g.lifetimeMax = 1.2f;
    g.speedMin = g.speedMax = 0;
    g.fadeIn = 0.4f;
    g.emissionRate = 2;
    g.burstCount = 1;
    g.loop = true;
    g.worldSpace = false;
    g.maxParticles = 4;
    return g;
}

} // namespace

void RegisterLevelElementTemplates()
{
    const std::string_view folder = LevelLoader::TemplatesFolder;
    // Empties the folder first, so a repeated call does not add to the entries of the one before.
    TemplateFolder::Clear(folder);
    auto add = [&](std::string name, TemplateObject build) { TemplateFolder::Register(folder, std::move(name), std::move(build)); };

    // The lambdas fix the extra arguments, leaving the scene and parent signature the folder
    // stores. The registered name equals the object's own name.
    add("LetraCorrecta", [](Scene& s, Transform* p) { return Letter(s, p, 0); });
    add("LetraIncorrecta", [](Scene& s, Transform* p) { return Letter(s, p, 1); });
    add("Estrella", StarTemplate);
    add("PowerUpGigante", [](Scene& s, Transform* p) { return PowerUpTemplate(s, p, TipoPowerUp::Gigante, "PowerUpGigante", "🍄"); });
    add("PowerUpIman", [](Scene& s, Transform* p) { return PowerUpTemplate(s, p, TipoPowerUp::Iman, "PowerUpIman", "🧲"); });
    add("PowerUpDiminuto", [](Scene& s, Transform* p) { return PowerUpTemplate(s, p, TipoPowerUp::Diminuto, "PowerUpDiminuto", "🧪"); });
    add("PowerUpBomba", [](Scene& s, Transform* p) { return PowerUpTemplate(s, p, TipoPowerUp::Bomba, "PowerUpBomba", "💣"); });
    // Hazards are numbered 0 to 4 in the order registered here. The number goes into Hazard::Tipo,
    // so reordering these calls is harmless but renumbering them is not.
    add("ObstaculoCactus", [](Scene& s, Transform* p) {
        return HazardTemplate(s, p, 0, "ObstaculoCactus", "🌵", 1.6f, {0.85f, 1.3f}, 0);
    });
    add("ObstaculoRoca", [](Scene& s, Transform* p) { return HazardTemplate(s, p, 1, "ObstaculoRoca", "🪨", 1.5f, {}, 0.6f); });
    add("ObstaculoRayo", [](Scene& s, Transform* p) {
        return HazardTemplate(s, p, 2, "ObstaculoRayo", "⚡", 1.5f, {0.55f, 1.25f}, 0);
    });
    add("ObstaculoTelarana", [](Scene& s, Transform* p) {
        return HazardTemplate(s, p, 3, "ObstaculoTelarana", "🕸️", 1.6f, {}, 0.65f);
    });
    add("ObstaculoFantasma", [](Scene& s, Transform* p) {
        return HazardTemplate(s, p, 4, "ObstaculoFantasma", "👻", 1.5f, {}, 0.6f);
    });
    add("Grupo", GroupTemplate);
}

LevelLoader* BuildLevelLoader(Scene& s) { return s.CreateObject("LevelLoader")->AddComponent<LevelLoader>(); }

LevelEnd* BuildLevelEnd(Scene& s, Vec2 at)
{
    auto* go = Root(s, nullptr, "LevelEnd");
    go->transform()->SetLocalPosition(at);
    auto* end = go->AddComponent<LevelEnd>();
    // Taller than the sky: wherever the dinosaur flies, it reaches the end.
    ContactArea<BoxCollider2D>(go, Vec2{1.2f, 14});

    // Glow and sparkles hang under the vortex, and the vortex under the end marker, so moving the
    // marker carries the whole effect. Only the swirl is handed to LevelEnd.
    auto* vortex = s.CreateObject("Vortex", go->transform());
    auto* swirl = vortex->AddComponent<ParticleSystem>(VortexSwirl());
    swirl->sortingLayerName = Layer;
    swirl->sortingOrder = 5;
    auto* glow = s.CreateObject("Brillo", vortex->transform())->AddComponent<ParticleSystem>(VortexGlow());
    glow->sortingLayerName = Layer;
    // One below the swirl's 5, so the glow lies behind it.
    glow->sortingOrder = 4;
    auto* sparkles = s.CreateObject("Chispas", vortex->transform())->AddComponent<ParticleSystem>(VortexSparkles());
    sparkles->sortingLayerName = "FX";
    end->Vortex = swirl;
    return end;
}

FXPools BuildFXPools(Scene& s)
{
    FXPools pools;
    // The pool object takes its name from the element class's own constant, so the name is kept in
    // one place.
    pools.acierto = s.CreateObject(LevelElement::PoolAcierto)->AddComponent<FXPool>();
    pools.acierto->InstanceCount = 30;
    pools.acierto->TemplateFX = FXAcierto;
    pools.explosion = s.CreateObject(GameplayLetter::PoolExplosion)->AddComponent<FXPool>();
    pools.explosion->InstanceCount = 10;
    pools.explosion->TemplateFX = FXExplosion;
    return pools;
}

LevelElementsRig BuildLevelElements(Scene& s)
{
    // Comes before the loader exists, so the folder is already filled when the loader looks up a
    // template.
    RegisterLevelElementTemplates();
    LevelElementsRig rig;
    rig.pools = BuildFXPools(s);
    rig.loader = BuildLevelLoader(s);
    rig.end = BuildLevelEnd(s);
    return rig;
}

// The two points and the hand have no parent, so their positions share one coordinate space and
// the hand can be moved straight between them. The hand starts at the low point.
TutorialHand BuildTutorialHand(Scene& s, Vec2 low, Vec2 high)
{
    TutorialHand hand;
    hand.abajo = s.CreateObject("ControlAbajo");
    hand.abajo->transform()->SetLocalPosition(low);
    hand.arriba = s.CreateObject("ControlArriba");
    hand.arriba->transform()->SetLocalPosition(high);
    auto* sprite = Sprite(s, "ManoTutorial", "emoji:👆", low, {1.4f, 1.4f}, nullptr, 10, "FX");
    hand.mano = sprite->gameObject();
    hand.mano->SetActive(false);
    return hand;
}

} // namespace scenes
