// Abracadino — the screen fade.
#include "ui/Fundido.h"

#include "engine/json/JsonWriter.h"
#include "engine/render/Graphics.h"

// Hands the fade colour to the graphics layer every late update, and clears it on disable so no
// fade stays behind.
void Fundido::Apply()
{
    engine::Graphics::SetFadeColor(Alpha > 0.01f ? FadeColor.WithAlpha(engine::Clamp01(Alpha)) : engine::Color::Clear());
}

void Fundido::OnDisable() { engine::Graphics::SetFadeColor(engine::Color::Clear()); }

void Fundido::Inspect(engine::JsonWriter& out) const { out.Field("Alpha", Alpha); }
