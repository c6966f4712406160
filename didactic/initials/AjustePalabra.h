// Abracadino — a card's word drawn as large as fits: long words (Russian ones often) get smaller.
#pragma once

#include <algorithm>
#include <string>

#include "didactic/card/TarjetaIniciales.h"
#include "engine/core/Unicode.h"
#include "engine/render/TextRenderer.h"

inline void AjustarPalabra(TarjetaIniciales* tarjeta, const std::string& palabra, float tamanoMaximo)
{
    auto* texto = tarjeta ? tarjeta->NombreMuestra.Get() : nullptr;
    if (!texto || texto->maxWidth <= 0)
        return;
    // A wide letter of the print and joined-up faces, as a fraction of the em; capitals are wider.
    const bool mayusculas = palabra == engine::Unicode::ToUpper(palabra);
    const float AnchoLetra = mayusculas ? 0.74f : 0.64f;
    const float letras = float(std::max<size_t>(1, engine::Unicode::CodePoints(palabra).size()));
    texto->fontSize = std::min(tamanoMaximo, texto->maxWidth / (letras * AnchoLetra));
}
