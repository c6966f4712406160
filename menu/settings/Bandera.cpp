// Abracadino — a language's flag picture.
#include "menu/settings/Bandera.h"

#include <algorithm>

#include "engine/app/Services.h"
#include "engine/store/Settings.h"

std::string Bandera::CurrentFlagSprite()
{
    if (flagSprites.empty())
        return {};
    if (_currentFlagIndex < 0) {
        if (flagSprites.size() < 2 || RemoteSettingName.empty())
            _currentFlagIndex = 0;
        else
            _currentFlagIndex = engine::Services::settings().GetInt(RemoteSettingName, -1);
    }
    // An absent setting leaves the index at -1: asked again next time.
    int i = std::clamp(_currentFlagIndex, 0, int(flagSprites.size()) - 1);
    return flagSprites[size_t(i)];
}
