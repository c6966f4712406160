// Abracadino — the links to the sister games: shown only with an https address of the build or
// the settings file, opened only once the gate is passed, and the promotion chosen by the child's
// age and by the promotions already opened.
#include "menu/ParentsMenuFixture.h"

#include "engine/render/TextRenderer.h"
#include "engine/store/Store.h"
#include "menu/links/BotonEnlace.h"
#include "menu/links/promocioncruzadaManager.h"

using namespace engine;

namespace {

const char* const Orbelin = "https://vellumi.example/apps/Orbelin";
const char* const Cifrania = "https://vellumi.example/apps/Cifrania";
const char* const Gorvak = "https://vellumi.example/apps/gorvak";

class LinksTest : public test::ParentsMenuFixture {
protected:
    void Direcciones(const char* orbelin, const char* cifrania, const char* gorvak)
    {
        auto& ajustes = Services::settings();
        ajustes.SetString("EnlaceOrbelin", orbelin);
        ajustes.SetString("EnlaceCifrania", cifrania);
        ajustes.SetString("EnlaceGorvak", gorvak);
    }
    promocioncruzadaManager* Promocion()
    {
        return SceneManager::FindObjectOfType<promocioncruzadaManager>(true);
    }
    // Whether a tab or card exists and is switched on, wherever the camera is.
    bool Ofrecido(std::string_view nombre)
    {
        auto* go = scene().FindIncludingInactive(nombre);
        return go && go->activeSelf();
    }
    // The promotion of a new visit to the menu, chosen when the parents' tab is first shown.
    int PromocionDeLaVisita()
    {
        Pestana(Volver(), Comandos::ZonaPadres);
        return Promocion()->appToPromo;
    }
    // Opens the promotion of this visit through the gate, from the parents' tab.
    void AbrirPromocion()
    {
        Tocar("PromocionCruzada");
        PasarControl();
        Step(2);
    }
};

} // namespace

TEST_F(LinksTest, WithoutAnAddressNoLinkNorPromotionIsShown)
{
    Direcciones("", "", "http://vellumi.example/apps/gorvak");
    auto* m = Arrancar();
    ASSERT_NE(scene().FindIncludingInactive("PestanaMasJuegos"), nullptr);
    EXPECT_FALSE(Ofrecido("PestanaMasJuegos")) << "an empty tab is not offered";
    EXPECT_TRUE(Ofrecido("PestanaPadres"));
    EXPECT_EQ(SceneManager::FindObjectOfType<BotonEnlace>(true), nullptr);
    EXPECT_TRUE(log.Contains("EnlaceGorvak")) << "a plain http address is dropped with a warning";
    Pestana(m, Comandos::ZonaPadres);
    EXPECT_FALSE(Ofrecido("PromocionCruzada"));
    EXPECT_EQ(Promocion()->appToPromo, 0);
    EXPECT_TRUE(abiertas.empty());
}

TEST_F(LinksTest, ACardOpensItsPageOnlyOnceTheGateIsPassed)
{
    Direcciones(Orbelin, "", "https://vellumi.example/apps/otro");
    auto* m = Arrancar();
    EXPECT_TRUE(Ofrecido("PestanaMasJuegos"));
    EXPECT_EQ(scene().FindIncludingInactive("JuegoCifrania"), nullptr) << "no address, no card";
    Pestana(m, Comandos::MasJuegos);

    Tocar("JuegoOrbelin");
    CerrarControl();
    EXPECT_TRUE(abiertas.empty());
    EXPECT_EQ(m->ParentPermission, 0);
    EXPECT_TRUE(Enviado("moregames"));

    Tocar("JuegoOrbelin");
    Step(2);
    EXPECT_LT(m->ParentPermission, 0);
    EXPECT_TRUE(abiertas.empty()) << "nothing opens while the gate waits";
    PasarControl();
    ASSERT_EQ(abiertas, std::vector<std::string>{Orbelin});
    EXPECT_EQ(m->ParentPermission, 1);
    EXPECT_TRUE(Enviado("masJuegos_PlayOrbelin"));

    // A card switched off before the gate takes over leaves the menu free, not blocked.
    auto* carta = SceneManager::Find("JuegoOrbelin");
    carta->GetComponent<BotonEnlace>()->OnTouchUp(true);
    EXPECT_LT(m->ParentPermission, 0);
    carta->SetActive(false);
    Step(2);
    EXPECT_EQ(m->ParentPermission, 0);
    EXPECT_FALSE(ParentalControlManager::Instance()->abierto());
    carta->SetActive(true);

    // An address without a product word: only the gate's action, and the page opens.
    size_t antes = Services::analytics().Recent().size();
    Tocar("JuegoGorvak");
    PasarControl();
    ASSERT_EQ(abiertas.size(), 2u);
    EXPECT_EQ(abiertas[1], "https://vellumi.example/apps/otro");
    auto& r = Services::analytics().Recent();
    for (size_t i = antes; i < r.size(); ++i)
        EXPECT_EQ(r[i].name.find("masJuegos_Play"), std::string::npos) << r[i].name;
}

TEST_F(LinksTest, TheAgeRuleListsThePromotionsOfEachApp)
{
    struct Caso { int app, edad; std::vector<int> lista; };
    const Caso casos[] = {
        {1, 0, {2, 3, 4}}, {1, 5, {2, 3, 4}}, {1, 6, {3, 4}}, {1, 7, {3, 4}}, {1, 8, {4}},
        {2, 0, {3, 1, 4}}, {2, 7, {1, 4}}, {2, 12, {4}},
        {3, 3, {2, 1, 4}}, {3, 6, {1, 4}}, {3, 8, {4}},
        {4, 0, {2, 3, 1}}, {4, 6, {3, 1}}, {4, 9, {1}},
        {5, 0, {}}, {0, 8, {}},
    };
    for (auto& c : casos)
        EXPECT_EQ(promocioncruzadaManager::Lista(c.app, c.edad), c.lista) << "app " << c.app << ", age " << c.edad;
}

TEST_F(LinksTest, EachOpenedPromotionMakesWayForTheNextOne)
{
    Direcciones(Orbelin, Cifrania, Gorvak);
    Pestana(Arrancar(), Comandos::ZonaPadres);
    auto* p = Promocion();
    EXPECT_EQ(p->edad, 0);
    EXPECT_EQ(p->appToPromo, 2) << "app 1, no age stored: Orbelin first";
    EXPECT_EQ(p->enlace, Orbelin);
    auto* nombre = SceneManager::Find("PromocionCruzada")->transform()->Find("Nombre");
    EXPECT_EQ(nombre->gameObject()->GetComponent<TextRenderer>()->text(), "Orbelin") << "the parent sees which game";
    AbrirPromocion();
    ASSERT_EQ(abiertas, std::vector<std::string>{Orbelin});
    EXPECT_EQ(Services::store().GetInt("enlace2"), 1);
    auto& r = Services::analytics().Recent();
    bool evento = false;
    for (auto& e : r)
        evento |= e.name == "Enlace" && e.params == Analytics::Params{{"Enlace", "Orbelin"}};
    EXPECT_TRUE(evento);

    EXPECT_EQ(PromocionDeLaVisita(), 3);
    AbrirPromocion();
    EXPECT_EQ(PromocionDeLaVisita(), 4);
    EXPECT_EQ(Promocion()->enlace, Cifrania);
    AbrirPromocion();
    EXPECT_EQ(Services::store().GetInt("enlace4"), 1);
    // All three opened: any of the four, drawn.
    int p1 = PromocionDeLaVisita();
    EXPECT_GE(p1, 1);
    EXPECT_LE(p1, 4);
    EXPECT_TRUE(Ofrecido("PromocionCruzada"));
}

TEST_F(LinksTest, AStoredAgeAndAForcedPromotionChooseTheGame)
{
    Direcciones(Orbelin, Cifrania, Gorvak);
    Services::settings().SetInt("thisApp", 4);
    Services::store().SetInt("Age", 9);
    auto* m = Arrancar();
    Pestana(m, Comandos::ZonaPadres);
    EXPECT_EQ(Promocion()->edad, 9);
    EXPECT_EQ(Promocion()->appToPromo, 1);
    EXPECT_EQ(Promocion()->enlace, Gorvak) << "the Gorvak icon opens Gorvak's page";
    // Closing the gate opens and stores nothing.
    Tocar("PromocionCruzada");
    CerrarControl();
    EXPECT_TRUE(abiertas.empty());
    EXPECT_FALSE(Services::store().HasKey("enlace1"));
    // While the gate waits, another touch on the icon is ignored: the same words stay.
    Tocar("PromocionCruzada");
    Step(2);
    auto palabras = ParentalControlManager::Instance()->correctAnswers();
    Promocion()->OnTouchUp(true);
    Step(2);
    EXPECT_EQ(ParentalControlManager::Instance()->correctAnswers(), palabras);
    for (int d : palabras)
        Tocar("BotonNumero" + std::to_string(d));
    Step(2);
    EXPECT_FLOAT_EQ(Promocion()->transform()->localScale().x, 1.2f) << "the icon answers the opening";
    Advance(0.5);
    EXPECT_FLOAT_EQ(Promocion()->transform()->localScale().x, 1);
    EXPECT_EQ(Services::store().GetInt("enlace1"), 1);
    EXPECT_EQ(abiertas, std::vector<std::string>{Gorvak});
    abiertas.clear();
    EXPECT_NE(PromocionDeLaVisita(), 0);

    Services::settings().SetInt("promocionintensiva", 4);
    Services::store().SetInt("enlace4", 1);
    EXPECT_EQ(PromocionDeLaVisita(), 4) << "forced, even when opened before";
    abiertas.clear();
    AbrirPromocion();
    ASSERT_EQ(abiertas, std::vector<std::string>{Cifrania});
    bool evento = false;
    for (auto& e : Services::analytics().Recent())
        evento |= e.name == "Enlace" && e.params == Analytics::Params{{"Enlace", "Cifrania"}};
    EXPECT_TRUE(evento);
}
