// Abracadino — the store pages of the maker's other games. They are settings of the build: the
// build sets each address (empty by default), and the settings file may set it too. A game
// without an https address is shown nowhere.
#pragma once

#include <string>
#include <string_view>

namespace Enlaces {

// Keys of the settings file.
inline constexpr std::string_view AjusteOrbelin = "EnlaceOrbelin";
inline constexpr std::string_view AjusteCifrania = "EnlaceCifrania";
inline constexpr std::string_view AjusteGorvak = "EnlaceGorvak";
// This game's own store page, where a parent rates it.
inline constexpr std::string_view AjusteValorar = "EnlaceValorar";
// Which app of the family this build is (1 to 4), for the promotion's age rule.
inline constexpr std::string_view AjusteThisApp = "thisApp";
// Forces one promotion (1 to 4); 0 lets the age rule choose.
inline constexpr std::string_view AjustePromocionIntensiva = "promocionintensiva";

// The address of a settings key: the settings file's value, else the build's; empty when neither
// gives an address that may be opened (anything but https is dropped with a warning).
std::string Direccion(std::string_view ajuste);
inline std::string Orbelin() { return Direccion(AjusteOrbelin); }
inline std::string Cifrania() { return Direccion(AjusteCifrania); }
inline std::string Gorvak() { return Direccion(AjusteGorvak); }
inline std::string Valorar() { return Direccion(AjusteValorar); }
int ThisApp();

} // namespace Enlaces
