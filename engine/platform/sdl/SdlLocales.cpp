// Abracadino — the desktop's preferred languages through SDL.
#include "engine/platform/SystemLocales.h"

#include <SDL.h>

namespace engine {

std::vector<std::string> SystemLocales()
{
    std::vector<std::string> out;
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
        for (SDL_Locale* l = locales; l->language; ++l)
            out.emplace_back(l->language);
        SDL_free(locales);
    }
    return out;
}

} // namespace engine
