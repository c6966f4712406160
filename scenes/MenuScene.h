// Abracadino — the "Menu" scene and the scenes it leads to until they are built: the exercise
// stand-ins, the transformation stand-in and the credits.
#pragma once

namespace scenes {

// Registers "Menu", "Transformacion", "creditos" and the four exercise stand-ins.
void RegisterMenuScenes();

} // namespace scenes
