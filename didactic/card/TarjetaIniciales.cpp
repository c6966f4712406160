// Abracadino — the picture card of the exercise games.
#include "didactic/card/TarjetaIniciales.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "didactic/frame/Manager.h"
#include "engine/core/Log.h"
#include "engine/core/Unicode.h"
#include "engine/json/JsonWriter.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Time.h"

using engine::Vec3;

namespace {

// Shows a picture with its word, sliding it in from the left and out to the right. Mostrar and
// MostrarConLetraHighlight set the picture, text and font, hide the name and start Entrar; Ocultar
// starts Salir. Both slides measure from posReposo, which Start has to record first. Running
// routines are stopped before a new slide, so an old one does not fight it over the position.
// NombreOriginal keeps the word as given, without the capitals or colour tags of the shown text.
constexpr float VelocidadDeslizar = 1.5f;
constexpr float VelocidadAparecer = 0.5f;
constexpr float Inclinacion = -20;

} // namespace

std::string TarjetaIniciales::Mayusculas(const std::string& palabra) { return engine::Unicode::ToUpper(palabra); }

std::string TarjetaIniciales::EtiquetaColor(engine::Color color)
{
    // Held to 0..255 so that a channel stays two digits and hex needs just six characters and the
    // terminator. A channel of 0.5 gives 127.5, rounded to 128, written 80; alpha is dropped.
    auto channel = [](float v) { return std::clamp(int(std::lround(v * 255)), 0, 255); };
    char hex[7];
    std::snprintf(hex, sizeof hex, "%02X%02X%02X", channel(color.r), channel(color.g), channel(color.b));
    return std::string("<color=#") + hex + ">";
}

TarjetaIniciales::~TarjetaIniciales()
{
    if (s_instance == this)
        s_instance = nullptr;
}

void TarjetaIniciales::OnEnable() { s_instance = this; }

// A card enabled later has taken s_instance over and must not lose it when this one goes.
void TarjetaIniciales::OnDisable()
{
    if (s_instance == this)
        s_instance = nullptr;
}

void TarjetaIniciales::Start()
{
    // Read before the card is moved aside, or the rest position would be the one outside.
    posReposo = transform()->position();
    transform()->SetPosition(posReposo + Vec3{-DistanciaFuera, 0, 0});
}

void TarjetaIniciales::Prepare(const std::string& spriteMostrado, const std::string& nombreMuestra)
{
    StopAllRoutines();
    if (auto* m = Muestra.Get())
        m->SetSprite(spriteMostrado);
    NombreOriginal = nombreMuestra;
}

void TarjetaIniciales::Mostrar(const std::string& spriteMostrado, const std::string& nombreMuestra, bool mayusculas)
{
    StopAllRoutines();
    SetFonts();
    Prepare(spriteMostrado, nombreMuestra);
    if (auto* t = NombreMuestra.Get())
        t->SetText(mayusculas ? Mayusculas(nombreMuestra) : nombreMuestra);
    SetNombreVisible(false);
    // Started last, because Prepare stops the card's routines.
    StartRoutine(Entrar());
}

void TarjetaIniciales::MostrarConLetraHighlight(const std::string& spriteMostrado, const std::string& nombreMuestra,
                                                bool mayusculas, const std::string& letraCorrecta,
                                                engine::Color highlightColor, bool jugandoContieneIniciales)
{
    Prepare(spriteMostrado, nombreMuestra);
    std::string texto = mayusculas ? Mayusculas(nombreMuestra) : nombreMuestra;
    if (!letraCorrecta.empty()) {
        // One character wide, whatever the letter's length: the character found, or the first one.
        auto caracteres = engine::Unicode::CodePoints(texto);
        // One past the end stands for no match, and the text is then left unmarked.
        size_t indice = caracteres.size();
        if (jugandoContieneIniciales) {
            // find counts bytes but indice counts characters, so the loop adds up character sizes
            // until the two meet. For O in CAÑON, byte is 4 and start goes 0, 1, 2, 4, giving
            // indice 3. The search runs on the text as shown, so letraCorrecta has to be in the
            // same case.
            size_t byte = texto.find(letraCorrecta);
            if (byte != std::string::npos) {
                size_t start = 0;
                for (size_t i = 0; i < caracteres.size(); ++i) {
                    if (start == byte) {
                        indice = i;
                        break;
                    }
                    start += caracteres[i].size();
                }
            }
        } else if (!caracteres.empty()) {
            indice = 0;
        }
        if (indice < caracteres.size()) {
            std::string marcado;
            for (size_t i = 0; i < caracteres.size(); ++i)
                marcado += i == indice ? EtiquetaColor(highlightColor) + caracteres[i] + "</color>" : caracteres[i];
            texto = marcado;
        }
    }
    SetFonts();
    if (auto* t = NombreMuestra.Get())
        t->SetText(texto);
    SetNombreVisible(false);
    StartRoutine(Entrar());
}

bool TarjetaIniciales::NombreVisible() const
{
    auto* t = NombreMuestra.Get();
    return t && t->enabled();
}

void TarjetaIniciales::SetNombreVisible(bool visible)
{
    if (auto* t = NombreMuestra.Get())
        t->SetEnabled(visible);
}

void TarjetaIniciales::SetFonts()
{
    // The initials and word-building managers give the card their font; the tracing manager sets
    // its cards' fonts itself when it starts.
    auto* manager = engine::SceneManager::FindObjectOfType<Manager>();
    if (!manager || !manager->FuenteParaTarjetas()) {
        engine::Log::Warning("No hay manager para hacer set fonts");
        return;
    }
    manager->ChangeFontAndMaterial(NombreMuestra.Get());
}

engine::Routine TarjetaIniciales::Entrar()
{
    Vec3 desde = posReposo + Vec3{-DistanciaFuera, 0, 0};
    Vec3 hasta = posReposo;
    // At p = 0 the card is out to the left and tilted by -20; at p = 1 it is at rest and upright.
    // The length is 1 / 1.5, about 0.67.
    co_await engine::Over(1 / VelocidadDeslizar, [this, desde, hasta](float p) {
        transform()->SetPosition(desde + (hasta - desde) * p);
        transform()->SetLocalEulerAngles({0, 0, Inclinacion * (1 - p)});
    });
}

engine::Routine TarjetaIniciales::Salir()
{
    SetNombreVisible(false);
    Vec3 desde = posReposo;
    Vec3 hasta = posReposo + Vec3{DistanciaFuera, 0, 0};
    // The tilt runs the other way here, from upright to -20.
    co_await engine::Over(1 / VelocidadDeslizar, [this, desde, hasta](float p) {
        transform()->SetPosition(desde + (hasta - desde) * p);
        transform()->SetLocalEulerAngles({0, 0, Inclinacion * p});
    });
}

void TarjetaIniciales::Ocultar()
{
    StopAllRoutines();
    StartRoutine(Salir());
}

engine::Routine TarjetaIniciales::Aparecer()
{
    auto* t = NombreMuestra.Get();
    if (!t)
        co_return;
    float alpha = 0;
    t->color = t->color.WithAlpha(alpha);
    co_await engine::NextFrame();
    while (true) {
        // Grows by 0.5 per second, so the fade takes about two seconds.
        alpha += engine::Time::deltaTime() * VelocidadAparecer;
        // The text may have been destroyed during the wait, so it is reached through the reference
        // again and not through t.
        if (!NombreMuestra)
            co_return;
        // The last step can overshoot, say 0.98 + 0.05 = 1.03, so alpha is set to exactly 1.
        if (alpha >= 1) {
            NombreMuestra->color = NombreMuestra->color.WithAlpha(1);
            co_return;
        }
        NombreMuestra->color = NombreMuestra->color.WithAlpha(alpha);
        co_await engine::NextFrame();
    }
}

void TarjetaIniciales::Inspect(engine::JsonWriter& out) const
{
    out.Field("NombreOriginal", NombreOriginal);
    out.Field("NombreVisible", NombreVisible());
}
