// Abracadino — the real "Menu" scene reached from the start-up, for the parents' area and the
// links: taps on named objects, the parental gate passed or closed as an adult would.
#pragma once

#include "support/EngineFixture.h"

#include "core/DatosJuego.h"
#include "core/GameManager.h"
#include "core/LocalizationManager.h"
#include "core/MusicManager.h"
#include "core/VoiceManager.h"
#include "engine/platform/Analytics.h"
#include "engine/platform/Platform.h"
#include "engine/scene/GameObject.h"
#include "engine/store/Settings.h"
#include "menu/gate/ParentalControlManager.h"
#include "menu/state/MenuManager.h"
#include "scenes/GameScenes.h"

namespace test {

class ParentsMenuFixture : public EngineFixture {
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        GameManager::ResetShared();
        MusicManager::ResetShared();
        VoiceManager::ResetShared();
        LocalizationManager::Reset();
        engine::Services::settings().Clear();
        // The store page a build would set, so that the game asks to be rated.
        engine::Services::settings().SetString("EnlaceValorar", "https://abracadino.example/valorar");
        scenes::RegisterGameScenes();
        engine::Services::SetSystemLanguage("es");
        DatosJuego::SetCinematica(true);
        engine::Platform::SetOpenHandler([this](std::string_view url) {
            abiertas.emplace_back(url);
            return true;
        });
    }
    void TearDown() override
    {
        engine::Platform::SetOpenHandler({});
        engine::Services::settings().Clear();
        EngineFixture::TearDown();
    }

    MenuManager* Arrancar()
    {
        Load("loader");
        RunUntil("Menu");
        Step(2);
        return MenuManager::Instance();
    }
    // The menu again, as a scene that ends with nothing to hand over would leave it.
    MenuManager* Volver()
    {
        Load("Menu");
        Step(2);
        return MenuManager::Instance();
    }
    // From the title to a tab of the selection screen, the camera settled on it.
    void Pestana(MenuManager* m, std::string_view comando)
    {
        if (m->estado() == MenuManager::Titulo) {
            ASSERT_TRUE(m->EntradaMenu(Comandos::PlayTitulo));
        }
        // The camera settles on the selection screen before the tab is tapped.
        Advance(2);
        Tocar(comando == Comandos::ZonaPadres ? "PestanaPadres" : "PestanaMasJuegos");
        Advance(2);
    }
    void RunUntil(std::string_view escena, double limite = 10)
    {
        for (int i = 0; i < int(limite * 60) && engine::SceneManager::ActiveSceneName() != escena; ++i)
            Step();
        ASSERT_EQ(engine::SceneManager::ActiveSceneName(), escena);
    }
    void Tocar(std::string_view nombre)
    {
        auto* go = engine::SceneManager::Find(nombre);
        ASSERT_NE(go, nullptr) << nombre;
        TapWorld(go->transform()->position().xy());
    }
    // Passes the gate now open, digit by digit.
    void PasarControl()
    {
        Step(2);
        auto* gate = ParentalControlManager::Instance();
        ASSERT_TRUE(gate && gate->abierto());
        for (int d : gate->correctAnswers())
            Tocar("BotonNumero" + std::to_string(d));
        Advance(1);
    }
    void CerrarControl()
    {
        Step(2);
        ASSERT_TRUE(ParentalControlManager::Instance()->abierto());
        Tocar("BotonCerrarControl");
        // The gate fades away before the adult touches anything else.
        Advance(1);
    }
    bool Enviado(std::string_view evento) const
    {
        for (auto& e : engine::Services::analytics().Recent())
            if (e.name.find(evento) != std::string::npos)
                return true;
        return false;
    }

    std::vector<std::string> abiertas;
};

} // namespace test
