// Abracadino — a language of the language selector and its flag pictures.
#pragma once

#include <string>
#include <vector>

struct Bandera {
    Bandera() = default;
    Bandera(std::string codigo, std::string ajuste, std::vector<std::string> banderas)
        : LanguageCode(std::move(codigo)), RemoteSettingName(std::move(ajuste)), flagSprites(std::move(banderas)) {}

    std::string LanguageCode;
    // A remote integer setting that picks one of several pictures (a language spoken in several
    // countries); empty for one picture.
    std::string RemoteSettingName;
    std::vector<std::string> flagSprites;

    // The picture to show; empty without pictures.
    std::string CurrentFlagSprite();

private:
    int _currentFlagIndex = -1;
};
