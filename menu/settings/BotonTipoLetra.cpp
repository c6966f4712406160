// Abracadino — the letter-style buttons.
#include "menu/settings/BotonTipoLetra.h"

#include "core/AnalyticsManager.h"
#include "core/DatosJuego.h"
#include "core/GameManager.h"
#include "core/LocalizationManager.h"
#include "engine/json/JsonWriter.h"

using namespace engine;

void BotonTipoLetra::OnEnable()
{
    // The base call shows the saved choice and subscribes to language changes; without it this
    // button would do neither.
    BotonOpcion::OnEnable();
    // With no joined-up face for the language, the sample keeps the font it already has.
    if (auto* m = Muestra.Get(); m && Ligada)
        if (auto fuente = LocalizationManager::ObtenerFuenteLigada()) {
            m->SetFont(*fuente);
            m->SetMaterial(*fuente);
        }
}

bool BotonTipoLetra::Elegida() const { return DatosJuego::LetraLigada() == Ligada; }

void BotonTipoLetra::Guardar()
{
    DatosJuego::SetLetraLigada(Ligada);
    AnalyticsManager::SendAction(AnalyticScenes::zonaPadres,
                                 Ligada ? Analitica::ZonaPadres::LetraCursiva : Analitica::ZonaPadres::LetraImprenta);
}

void BotonTipoLetra::Inspect(JsonWriter& out) const
{
    out.Field("ligada", Ligada);
    out.Field("elegido", encendido());
}

void SeleccionTipoLetra::Awake() { TomarPosiciones(); }

void SeleccionTipoLetra::TomarPosiciones()
{
    if (_posicionesTomadas)
        return;
    auto* p = letraPrintedButtonGO.Get();
    auto* c = letraCursivaButtonGO.Get();
    // Nothing is marked as taken until both buttons are wired, so Ofrecer can try again later.
    if (!p || !c)
        return;
    // Read only once: Ofrecer moves the print button, and a second reading could take the moved
    // place for the designed one.
    _posicionesTomadas = true;
    _posicionImprenta = p->transform()->localPosition();
    _posicionSola = _posicionImprenta;
    // The midpoint of the pair: buttons at -2 and 2 give 0. Height and depth stay those of the
    // print button.
    _posicionSola.x = (c->transform()->localPosition().x + _posicionImprenta.x) / 2;
}

void SeleccionTipoLetra::OnEnable()
{
    Ofrecer();
    _subscription = LocalizationManager::AddLanguageChanged([this] { Ofrecer(); });
}

void SeleccionTipoLetra::Ofrecer()
{
    TomarPosiciones();
    bool ruso = GameManager::IsRussian();
    if (auto* c = letraCursivaButtonGO.Get())
        c->SetActive(!ruso);
    // Without noted positions the button stays where it was designed.
    if (auto* p = letraPrintedButtonGO.Get(); p && _posicionesTomadas)
        p->transform()->SetLocalPosition(ruso ? _posicionSola : _posicionImprenta);
}
