// Abracadino — the intro cinematic.
#include "core/CinematicaManager.h"

#include <algorithm>

#include "core/DatosJuego.h"
#include "core/GameManager.h"
#include "core/LocalizationManager.h"
#include "core/Localizator.h"
#include "core/MusicManager.h"
#include "core/VoiceManager.h"
#include "engine/audio/AudioSource.h"
#include "engine/json/JsonWriter.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Time.h"
#include "ui/CanvasGroup.h"
#include "ui/Fundido.h"

using namespace engine;

// Runs the intro as independent routines: one holds the music back until the logo is silent, one
// fades the overlay, and the narrator walks through the sentences and pictures. The skip button
// and the end of the narration leave by the same path, Fundido(1), whose finished fade calls
// cargarMenu to save the cinematic as seen and load the menu. The manager is found by its object
// name, "CinematicaManager", so renaming that object would cut both exits.
void CinematicaManager::Start()
{
    if (auto* cam = SceneManager::Find("Main Camera"))
        _fundido = cam->GetComponent<::Fundido>();
    StartRoutine(Musica());
    Fundido(0);
}

bool CinematicaManager::LogoSonando()
{
    auto* logo = SceneManager::Find("Logo");
    if (!logo)
        return false;
    for (auto* src : logo->GetComponentsInChildren<AudioSource>(true))
        if (src->isPlaying())
            return true;
    return false;
}

Routine CinematicaManager::Musica()
{
    // On the first run the logo's jingle and its spoken name are still on: the story's music
    // waits for them rather than playing over them.
    float espera = 0;
    while (LogoSonando() && espera < EsperaLogoMaxima) {
        co_await NextFrame();
        espera += Time::deltaTime();
    }
    // Set even when there is no MusicManager: it tells that the wait is over, not that music is
    // heard.
    _musica = true;
    if (auto* music = MusicManager::Instance())
        music->PlayMusic(Sonidos::Cinematica, 0);
}

void CinematicaManager::Fundido(float objetivo)
{
    // Only one fade may write the overlay's Alpha. A skip during the opening fade stops it, and
    // the new one starts from the Alpha reached: from 0.4 it climbs to 1 in about a second.
    StopRoutine(_fade);
    _fade = StartRoutine(Fade(objetivo));
}

Routine CinematicaManager::Fade(float objetivo)
{
    // Without an overlay the fade still runs on time alone, so Fundido(1) reaches the menu all the
    // same.
    float origen = _fundido ? _fundido->Alpha : 0;
    float progreso = 0;
    co_await NextFrame();
    for (;;) {
        progreso += Time::deltaTime();
        if (auto* f = _fundido.Get())
            f->Alpha = origen + (objetivo - origen) * std::min(progreso, 1.0f);
        // The last hundredth is cut short and Alpha set to the exact target, so no faint veil
        // remains after a fade to 0.
        if (progreso >= 0.99f) {
            if (auto* f = _fundido.Get())
                f->Alpha = objetivo;
            if (objetivo > 0.99f)
                cargarMenu();
            co_return;
        }
        co_await NextFrame();
    }
}

void CinematicaManager::cargarMenu()
{
    // Saved before the scene changes, and on the skip path too: a skipped cinematic counts as
    // seen.
    DatosJuego::SetCinematica(true);
    SceneManager::LoadScene(Escenas::Menu);
}

void CinematicaManager::Inspect(JsonWriter& out) const
{
    out.Field("musica", _musica).Field("fundido", _fundido ? _fundido->Alpha : 0.0f);
}

void BotonCinematicaSkip::Start()
{
    if (auto* go = SceneManager::Find("CinematicaManager"))
        _manager = go->GetComponent<CinematicaManager>();
}

void BotonCinematicaSkip::OnTouchDown()
{
    // Pressing again during the fade-out restarts it from the current Alpha, with a full second
    // ahead.
    if (auto* m = _manager.Get())
        m->Fundido(1);
}

void NarradorCinematica::Start() { StartRoutine(Contar()); }

float NarradorCinematica::SegundosLectura(const std::string& texto) const
{
    // Counts UTF-8 characters, not bytes: continuation bytes (binary 10xxxxxx) are passed over, so
    // "ñ" counts once. With 0.055 s per letter, 40 letters give 1.2 + 2.2 = 3.4 s, while 10 give
    // 1.75 s and are raised to 2.5.
    size_t letras = 0;
    for (unsigned char c : texto)
        if ((c & 0xC0) != 0x80)
            ++letras;
    return std::max(2.5f, 1.2f + SegundosPorLetra * float(letras));
}

void NarradorCinematica::MostrarCuadro(int i, float alfa)
{
    // Contar relies on this check: before the first picture the previous index is -1.
    if (i < 0 || i >= int(Cuadros.size()))
        return;
    if (auto* c = Cuadros[size_t(i)].Get()) {
        c->gameObject()->SetActive(alfa > 0.001f);
        c->alpha = alfa;
    }
}

Routine NarradorCinematica::Contar()
{
    for (int i = 0; i < int(Cuadros.size()); ++i)
        MostrarCuadro(i, i == 0 ? 1.0f : 0.0f);
    if (auto* p = PanelTexto.Get())
        p->alpha = 0;
    // The first picture comes in with the fade from black; the story waits for the logo's
    // sounds, like the music does.
    float espera = 0;
    // This limit is separate from EsperaLogoMaxima; changing one does not move the other.
    while (CinematicaManager::LogoSonando() && espera < 4) {
        co_await NextFrame();
        espera += Time::deltaTime();
    }
    co_await Seconds(0.8f);

    AudioSource* voz = nullptr;
    for (int i = 0; i < int(Frases.size()); ++i) {
        _cuadro = i;
        for (int k = 0; k < int(Puntos.size()); ++k)
            if (auto* g = Puntos[size_t(k)].Get())
                if (auto* r = g->GetComponent<SpriteRenderer>())
                    r->color = k == i ? Color::Hex(0xffd166) : Color::White().WithAlpha(0.5f);
        // The picture comes in over the last one; the sentence is shown and spoken.
        std::string frase = Frases[size_t(i)];
        if (auto* t = Texto.Get())
            t->Localizar(frase);
        // The translated sentence is both spoken and measured for reading time, not the Spanish
        // key.
        std::string dicha = LocalizationManager::Localize(frase);
        VoiceManager::TTSRead(dicha);
        if (auto* go = SceneManager::Find("VoiceManager"))
            voz = go->GetComponent<AudioSource>();
        float origenPanel = PanelTexto ? PanelTexto->alpha : 1;
        int anterior = i - 1;
        // The first sentence brings in only the text panel, its picture being already visible;
        // without a panel there is nothing to fade and the loop is skipped.
        if (i > 0 || origenPanel < 1) {
            float t = 0;
            while (t < FundidoCuadro) {
                t += Time::deltaTime();
                float p = std::min(t / FundidoCuadro, 1.0f);
                if (i > 0) {
                    MostrarCuadro(i, p);
                }
                if (auto* panel = PanelTexto.Get())
                    panel->alpha = std::max(origenPanel, p);
                co_await NextFrame();
            }
        }
        // The previous picture stays whole beneath the new one until now, so the background never
        // shows through. This also places the picture when FundidoCuadro is 0 and the loop never
        // runs.
        MostrarCuadro(i, 1);
        MostrarCuadro(anterior, 0);

        // As long as the voice speaks, then a breath; when nothing is heard, long enough to read.
        float lectura = SegundosLectura(dicha);
        float pasado = 0, callado = 0;
        bool oida = false;
        for (;;) {
            co_await NextFrame();
            pasado += Time::deltaTime();
            bool habla = voz && voz->isSpeaking();
            oida = oida || habla;
            callado = habla ? 0 : callado + Time::deltaTime();
            // Once heard, the voice decides: speech ending at 3.0 s moves on at about 4.0, and
            // speech ending at 0.5 waits for the 2 s minimum. A pause shorter than PausaTrasVoz
            // does not end the sentence, as new speech resets callado. If no speech is noticed,
            // lectura decides.
            if (oida ? (callado >= PausaTrasVoz && pasado >= 2.0f) : pasado >= lectura)
                break;
        }
    }
    co_await Seconds(SegundosFinal);
    if (auto* go = SceneManager::Find("CinematicaManager"))
        if (auto* m = go->GetComponent<CinematicaManager>())
            m->Fundido(1);
}

void NarradorCinematica::Inspect(JsonWriter& out) const { out.Field("cuadro", _cuadro); }
