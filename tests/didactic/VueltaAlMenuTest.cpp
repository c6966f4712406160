// Abracadino — leaving each of the initials, repeated-letter and word-building games by its back
// button or the back key, mid-round: the menu comes back, the way back is reported for that game,
// and nothing is earned.
#include "didactic/DidacticGameFixture.h"

using namespace engine;

namespace {

class VueltaAlMenuTest : public test::DidacticGameFixture {
protected:
    void SetUp() override
    {
        DidacticGameFixture::SetUp();
        // The way back is under test, not the menu it leads to.
        SceneManager::Register(std::string(Escenas::Menu), [](Scene&) {});
    }
};

TEST_F(VueltaAlMenuTest, TheBackButtonOrKeyLeavesMidRoundForTheMenuAndSaysWhichGame)
{
    struct Case {
        std::string_view escena;
        const char* evento;
    } cases[] = {{Escenas::Iniciales, "action_eligeLetra_back"},
                 {Escenas::Semejanza, "action_parejas_back"},
                 {Escenas::Ordenar, "action_formaPalabras_back"}};
    for (auto& c : cases)
        for (bool tecla : {false, true}) {
            SCOPED_TRACE(std::string(c.escena) + (tecla ? " key" : " button"));
            DatosJuego::SetEstrellas(4);
            Open(c.escena, "s", "es", true);
            Advance(5);
            if (tecla) {
                Input::FeedBackKey();
                Step();
            } else {
                Tap(scene().Find("BotonAtras"));
            }
            ASSERT_TRUE(StepUntil([] { return SceneManager::ActiveSceneName() == Escenas::Menu; }, 3));
            EXPECT_TRUE(Sent(c.evento));
            EXPECT_EQ(DatosJuego::Estrellas(), 4);
        }
}

} // namespace
