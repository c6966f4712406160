// Abracadino — the parents' progress page on the real "Menu" scene: opened from the parents' tab
// only through the parental gate, its rows read from the saved record, scrolled by a drag, closed
// by its button; the menu under it takes no touch meanwhile.
#include "support/EngineFixture.h"

#include "core/DatosJuego.h"
#include "core/GameManager.h"
#include "core/LocalizationManager.h"
#include "core/MusicManager.h"
#include "core/ProgresoLetras.h"
#include "core/VoiceManager.h"
#include "engine/render/Camera.h"
#include "engine/render/TextRenderer.h"
#include "engine/scene/GameObject.h"
#include "menu/gate/ParentalControlManager.h"
#include "menu/progress/PaginaProgreso.h"
#include "menu/state/MenuManager.h"
#include "scenes/GameScenes.h"

using namespace engine;

namespace {

class ProgressPageTest : public test::EngineFixture {
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        GameManager::ResetShared();
        MusicManager::ResetShared();
        VoiceManager::ResetShared();
        LocalizationManager::Reset();
        scenes::RegisterGameScenes();
        Services::SetSystemLanguage("es");
        DatosJuego::SetCinematica(true);
    }

    // The launch chain up to the menu, then the parents' tab of the witch screen.
    MenuManager* PestanaPadres()
    {
        Load("loader");
        for (int i = 0; i < 600 && SceneManager::ActiveSceneName() != "Menu"; ++i)
            Step();
        Step(2);
        auto* m = MenuManager::Instance();
        if (!m)
            return nullptr;
        m->EntradaMenu(Comandos::PlayTitulo);
        Advance(1.5);
        Tocar("PestanaPadres");
        Advance(0.5);
        return m;
    }
    void Tocar(std::string_view nombre)
    {
        auto* go = SceneManager::Find(nombre);
        ASSERT_NE(go, nullptr) << nombre;
        TapWorld(go->transform()->position().xy());
    }
    void PasarPuerta()
    {
        auto* gate = ParentalControlManager::Instance();
        ASSERT_TRUE(gate && gate->abierto());
        for (int d : gate->correctAnswers())
            Tocar("BotonNumero" + std::to_string(d));
        Step(2);
    }
    std::vector<std::string> FilasVisibles() const
    {
        std::vector<std::string> filas;
        if (auto* f = SceneManager::Find("FilasProgreso"))
            for (auto* hijo : f->transform()->children())
                if (hijo->gameObject()->activeInHierarchy())
                    filas.push_back(hijo->gameObject()->name());
        return filas;
    }
};

} // namespace

TEST_F(ProgressPageTest, TheGateStandsBeforeThePageWhichShowsTheSavedRecordAndClosesWithItsButton)
{
    ProgresoLetras::AnotarCarrera("M", 2);
    ProgresoLetras::AnotarEjercicio(JuegoEjercicio::Trazo, "M", true, 0);
    ProgresoLetras::AnotarEjercicio(JuegoEjercicio::Iniciales, "a", true, 1);
    auto* m = PestanaPadres();
    ASSERT_NE(m, nullptr);
    auto* pagina = PaginaProgreso::Instance();
    auto* gate = ParentalControlManager::Instance();
    ASSERT_TRUE(pagina && gate);

    // Closing the gate leaves the page shut and the menu free again.
    Tocar("BotonProgreso");
    EXPECT_TRUE(gate->abierto());
    EXPECT_FALSE(pagina->abierta());
    EXPECT_EQ(gate->dynamicText->text(), "Para ver el progreso");
    Tocar("BotonCerrarControl");
    Advance(1);
    EXPECT_FALSE(pagina->abierta());
    EXPECT_EQ(m->ParentPermission, 0);

    // A wrong digit does not open it either; the three right ones do.
    Tocar("BotonProgreso");
    Tocar("BotonNumero" + std::to_string(gate->correctAnswers()[0] % 9 + 1));
    Step(2);
    EXPECT_FALSE(pagina->abierta());
    PasarPuerta();
    ASSERT_TRUE(pagina->abierta());
    const std::vector<ProgresoLetra> esperado = {{"A", 0, 0, 1, 1}, {"M", 1, 1, 0, 2}};
    EXPECT_EQ(pagina->letras(), esperado);
    EXPECT_EQ(FilasVisibles(), (std::vector<std::string>{"FilaA", "FilaM"}));
    auto* fila = SceneManager::Find("FilaM");
    ASSERT_NE(fila, nullptr);
    EXPECT_NE(fila->transform()->Find("Carrera0"), nullptr);
    EXPECT_EQ(fila->transform()->Find("Carrera1"), nullptr) << "one mark per run";
    EXPECT_NE(fila->transform()->Find("Trazo0"), nullptr);
    EXPECT_NE(fila->transform()->Find("EjercicioNinguna"), nullptr);
    EXPECT_EQ(fila->transform()->Find("Fallos")->gameObject()->GetComponent<TextRenderer>()->text(), "2");
    EXPECT_FALSE(SceneManager::Find("SinProgreso")) << "the empty line only without letters";

    // The menu under the page takes no touch; the close button shuts it.
    EXPECT_LT(m->ParentPermission, 0);
    EXPECT_FALSE(m->EntradaMenu(Comandos::AtrasSeleccion));
    Tocar("PestanaHistoria");
    EXPECT_EQ(m->pestana(), 2);
    Tocar("BotonCerrarProgreso");
    Step();
    EXPECT_FALSE(pagina->abierta());
    EXPECT_EQ(m->ParentPermission, 0);
    EXPECT_EQ(SceneManager::Find("FilasProgreso"), nullptr);
    Advance(0.5);
    Tocar("PestanaHistoria");
    EXPECT_EQ(m->pestana(), 0) << "the menu answers again";
}

TEST_F(ProgressPageTest, ALongListScrollsByDragAndAnEmptyOrBrokenRecordShowsTheEmptyLine)
{
    for (char c : std::string("aeioupmlstdnfrhcqgbv"))
        ProgresoLetras::AnotarCarrera(std::string(1, c), 0);
    auto* m = PestanaPadres();
    ASSERT_NE(m, nullptr);
    Tocar("BotonProgreso");
    PasarPuerta();
    auto* pagina = PaginaProgreso::Instance();
    ASSERT_TRUE(pagina->abierta());
    ASSERT_EQ(pagina->letras().size(), 20u);
    auto visibles = FilasVisibles();
    ASSERT_FALSE(visibles.empty());
    EXPECT_EQ(visibles.front(), "FilaA");
    EXPECT_LT(visibles.size(), 20u) << "rows past the window wait hidden";

    // A finger drags the list up: later letters come into the window, the first ones leave it.
    auto* cam = Camera::main();
    Vec2 centro = cam->transform()->position().xy();
    Vec2 desde = cam->WorldToScreen(centro + Vec2{0, -3.0f});
    Vec2 hasta = cam->WorldToScreen(centro + Vec2{0, 2.0f});
    for (int vez = 0; vez < 3; ++vez) {
        TouchBegin(desde);
        Step(2);
        for (int i = 1; i <= 10; ++i) {
            TouchMove(desde + (hasta - desde) * (float(i) / 10));
            Step();
        }
        TouchEnd(hasta);
        Step();
    }
    EXPECT_FLOAT_EQ(pagina->desplazamiento(), pagina->desplazamientoMaximo()) << "held at the end of the list";
    visibles = FilasVisibles();
    ASSERT_FALSE(visibles.empty());
    EXPECT_EQ(visibles.back(), "FilaV");
    EXPECT_NE(visibles.front(), "FilaA");
    EXPECT_TRUE(pagina->abierta()) << "a drag is not a close";
    // The back key shuts the page and only the page.
    Input::FeedBackKey();
    Step(3);
    EXPECT_FALSE(pagina->abierta());
    EXPECT_EQ(m->estado(), MenuManager::Seleccion);
    EXPECT_EQ(m->pestana(), 2);
    EXPECT_EQ(m->ParentPermission, 0);

    // A record edited by hand opens as an empty page with its line, not as a crash.
    Services::store().SetString(Claves::ProgresoLetrasLatinas, "A=9,9,9,9");
    Tocar("BotonProgreso");
    PasarPuerta();
    ASSERT_TRUE(pagina->abierta());
    EXPECT_TRUE(pagina->letras().empty());
    EXPECT_TRUE(FilasVisibles().empty());
    EXPECT_NE(SceneManager::Find("SinProgreso"), nullptr);
}
