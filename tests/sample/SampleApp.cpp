// Abracadino — a small app on the engine alone, for the automation mode's own tests.
//
// "SampleA" shows sprites, emoji, texts in both alphabets and a rotated, scaled, tinted sprite;
// its button counts taps and drags, and loads "SampleB" after three taps.
#include "engine/app/App.h"
#include "engine/json/JsonWriter.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Time.h"

using namespace engine;

namespace {

// Registers two scene builders under names and hands them to RunApp, which starts with SampleA.
// That scene's button carries a component that gathers input in two ways: touch callbacks count
// finished taps, while Update polls the shared input state each frame. Inspect writes the counters
// out, and the third tap moves on to SampleB by its registered name.
class SampleButton : public Component {
public:
    int taps = 0;
    int touchesBegan = 0;
    int mouseDowns = 0;
    int backs = 0;
    // Path length summed over all fingers, not net displacement: 30 one way and 30 back adds 60.
    float dragged = 0;
    void OnTouchDown() override { transform()->SetLocalScale({1.1f, 1.1f, 1}); }
    // The scale is restored wherever the finger lifts, so a press that slides off doesn't leave
    // the button enlarged. Only a release over it adds a tap, because the && skips the increment
    // otherwise. Testing for exactly 3 makes the load happen once, not again on a fourth tap.
    void OnTouchUp(bool over) override
    {
        transform()->SetLocalScale({1, 1, 1});
        if (over && ++taps == 3)
            SceneManager::LoadScene("SampleB");
    }
    void Update() override
    {
        // These touches are not filtered by position, so one that begins beside the button raises
        // touchesBegan but not taps.
        for (auto& t : Input::touches()) {
            if (t.phase == TouchPhase::Began)
                ++touchesBegan;
            if (t.phase == TouchPhase::Moved)
                dragged += t.deltaPosition.Length();
        }
        if (Input::GetMouseButtonDown(0))
            ++mouseDowns;
        if (Input::GetBackKeyDown())
            ++backs;
    }
    // The field names differ from some members: touchesBegan is written as "touches". A test that
    // reads the output depends on these strings.
    void Inspect(JsonWriter& out) const override
    {
        out.Field("taps", taps).Field("touches", touchesBegan).Field("mouseDowns", mouseDowns);
        out.Field("backs", backs).Field("dragged", dragged);
    }
};

class Spinner : public Component {
public:
    // Scaling by the frame time keeps the speed at 90 per second at any frame rate: a 0.5 s frame
    // turns it by 45.
    void Update() override { transform()->Rotate({0, 0, 90 * Time::deltaTime()}); }
};

// Returns the object so that callers can set colours or add components; the order defaults to 0,
// between the sky at -10 and the panel at 1.
GameObject* Sprite(Scene& s, const char* name, const char* key, Vec2 at, Vec2 size, int order = 0)
{
    auto* go = s.CreateObject(name);
    go->transform()->SetLocalPosition(at);
    go->AddComponent<SpriteRenderer>(key, size)->sortingOrder = order;
    return go;
}

GameObject* Label(Scene& s, const char* name, const char* text, Vec2 at, float size, Color color, const char* font = "Andika")
{
    auto* go = s.CreateObject(name);
    go->transform()->SetLocalPosition(at);
    auto* t = go->AddComponent<TextRenderer>(text, size);
    t->SetFont(font);
    t->color = color;
    return go;
}

void BuildSampleA(Scene& s)
{
    auto* cam = s.CreateObject("Main Camera")->AddComponent<Camera>();
    cam->backgroundColor = Color::Hex(0xbfe6ff);
    // The lowest order in the scene keeps this full-size square behind everything else.
    auto* sky = Sprite(s, "Sky", "shape:square", {0, 0}, {17.8f, 10}, -10);
    sky->GetComponent<SpriteRenderer>()->gradient = true;
    sky->GetComponent<SpriteRenderer>()->color = Color::Hex(0x8fd3ff);
    sky->GetComponent<SpriteRenderer>()->color2 = Color::Hex(0xfff3c4);
    Sprite(s, "Dino", "emoji:🦖", {-5.5f, -1.5f}, {3, 3});
    Sprite(s, "Witch", "emoji:🧙‍♀️", {-2.5f, -1.8f}, {2.4f, 2.4f});
    Sprite(s, "Star", "emoji:⭐", {5.8f, 3.2f}, {1.2f, 1.2f});
    auto* tinted = Sprite(s, "Tinted", "shape:star", {5.5f, -2.5f}, {1.5f, 1.5f});
    tinted->transform()->SetLocalEulerAngles({0, 0, 30});
    // Uneven scale on top of the size: 1.5 by 1.5 becomes 2.4 by 1.5 before rotation. The Spinner
    // then keeps turning it from the initial 30.
    tinted->transform()->SetLocalScale({1.6f, 1.0f, 1});
    tinted->GetComponent<SpriteRenderer>()->color = Color::Hex(0xff6f91);
    tinted->AddComponent<Spinner>();
    auto* panel = Sprite(s, "Panel", "shape:rounded", {0, 2.6f}, {9, 2.2f}, 1);
    panel->GetComponent<SpriteRenderer>()->sliceBorderPx = 40;
    panel->GetComponent<SpriteRenderer>()->sliceUnits = 0.5f;
    panel->GetComponent<SpriteRenderer>()->color = Color::Hex(0xffffff, 0.9f);
    auto* title = Label(s, "Title", "Abracadino <color=#e0457b>ABC</color> ñ é ü", {0, 3.0f}, 0.8f, Color::Hex(0x4a2a80));
    // The panel is at order 1, so both texts placed over it take 2 to stay readable.
    title->GetComponent<TextRenderer>()->sortingOrder = 2;
    auto* cyr = Label(s, "Cyrillic", "Собери букву Ё", {0, 2.1f}, 0.6f, Color::Hex(0x2a6a40));
    cyr->GetComponent<TextRenderer>()->sortingOrder = 2;
    Label(s, "Joined", "escribe la letra", {1.5f, -0.2f}, 0.7f, Color::Hex(0x6a3fb5), "Joined-es");
    auto* line = s.CreateObject("Path")->AddComponent<LineRenderer>();
    line->points = {{-7, -4}, {-3, -3.2f}, {1, -4}, {5, -3.2f}};
    line->width = 0.12f;
    line->color = Color::Hex(0xff9f1c);
    auto* button = Sprite(s, "Button", "shape:circle", {2.5f, -2.5f}, {1.6f, 1.6f}, 3);
    button->GetComponent<SpriteRenderer>()->color = Color::Hex(0x46c26b);
    // The radius is half the sprite's 1.6 size, so the touch area matches the drawn circle; change
    // the two together.
    button->AddComponent<CircleCollider2D>(0.8f);
    button->AddComponent<SampleButton>();
}

// Needs its own camera, since the one in SampleA belongs to that scene.
void BuildSampleB(Scene& s)
{
    s.CreateObject("Main Camera")->AddComponent<Camera>()->backgroundColor = Color::Hex(0xffe0ec);
    Label(s, "Done", "¡Bien hecho!", {0, 0}, 1.0f, Color::Hex(0x4a2a80));
}

} // namespace

int main(int argc, char** argv)
{
    AppConfig config;
    config.program = "abracadino-sample";
    config.summary = "A sample scene for the automation mode's tests.";
    config.setup = [](const AppOptions&) {
        // firstScene and the button's LoadScene call use these same strings, so a rename has to be
        // made in all of them.
        SceneManager::Register("SampleA", BuildSampleA);
        SceneManager::Register("SampleB", BuildSampleB);
    };
    config.firstScene = "SampleA";
    // Both dump hooks return fixed values, so they don't vary with what happens in the scenes.
    config.dump.language = [] { return std::string("es"); };
    config.dump.gm = [](JsonWriter& w) { w.Field("sample", true); };
    return RunApp(argc, argv, config);
}
