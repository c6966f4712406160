// Abracadino — the picture-word catalogue.
#include "core/ImagesManager.h"

#include <algorithm>
#include <set>

#include "core/DatosJuego.h"
#include "core/GameManager.h"
#include "core/LocalizationManager.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Unicode.h"
#include "engine/scene/SceneManager.h"

using engine::Log;
using engine::Unicode;

// Files the picture-words by the first letter of their translated name and hands them out at
// random. Start passes its list to static storage, has the catalogue built and removes the script,
// so later calls need no instance. A build makes two passes: the first files words under their own
// initial, the second tops up alphabet letters that have few. Draws look the letter up in the
// result and prefer simple words whose saved use count is still 0. The lists hold raw pointers
// into the shared entries, so a change of entries has to drop the lists first.
void ImagesManager::Start()
{
    if (!imageList) {
        Log::Warning("ImagesManager sin lista de imágenes: se usa la del juego");
        imageList = LetterImageListSO::Packaged();
    }
    SetLetterImages(imageList->images);
    Initialize(false);
    engine::Destroy(this);
}

void ImagesManager::SetLetterImages(std::vector<std::shared_ptr<LetterImage>> images)
{
    // The lists hold pointers into the entries: lists of other entries must not outlive them.
    if (images != letterImagesArray) {
        letterImages.reset();
        rareInitials.clear();
        _propias.clear();
    }
    letterImagesArray = std::move(images);
    // Set even for an empty list, which then counts as given and is not replaced by the packaged
    // one.
    _arrayAsignado = true;
}

const std::string& ImagesManager::Alphabet()
{
    return GameManager::IsRussian() ? RussianAlphabet : LatinAlphabet;
}

void ImagesManager::Initialize(bool force)
{
    const std::string& idioma = LocalizationManager::Language();
    if (letterImages && !force && _idiomaConstruido == idioma)
        return;
    if (!_arrayAsignado) {
        Log::Warning("ImagesManager: ninguna escena ha dado la lista de imágenes; se usa la del juego");
        SetLetterImages(LetterImageListSO::Packaged()->images);
    }
    Log::Info("Loading pictures");

    rareInitials.clear();
    _propias.clear();
    // Destroys the previous lists, so a reference obtained earlier from LetterImages() does not
    // survive a build.
    letterImages.emplace();
    auto& porInicial = *letterImages;
    _idiomaConstruido = idioma;
    std::set<std::string, std::less<>> vistos;
    // A repeated entry stays out of every list, also out of the top-ups.
    std::set<const LetterImage*> repetidas;

    for (size_t i = 0; i < letterImagesArray.size(); ++i) {
        LetterImage* imagen = letterImagesArray[i].get();
        if (!imagen) {
            Log::Info("LetterImage nulo en la posición " + std::to_string(i));
            continue;
        }
        imagen->NameCurrentLanguage = LocalizationManager::Localize(imagen->Name);
        // "Oso" is filed under "o"; the lookups lower-case their letter too, so both sides agree
        // on the key.
        std::string inicial = Unicode::FirstCodePoint(
            LocalizationManager::RemoveDiacritics(Unicode::ToLower(imagen->NameCurrentLanguage)));
        auto& lista = porInicial[inicial];
        // Repeats are recognised by Name, not by translation: two entries with different names and
        // the same translation both stay. Of a repeated name, the first entry is kept.
        if (!vistos.insert(imagen->Name).second) {
            Log::Info("LetterImage repetida: " + imagen->Name);
            repetidas.insert(imagen);
            continue;
        }
        lista.push_back(imagen);
    }
    // Counted before the top-up, so that borrowed words stay out of OwnWordCount().
    for (auto& [inicial, lista] : porInicial)
        _propias[inicial] = int(lista.size());

    for (const std::string& letra : Unicode::CodePoints(Alphabet())) {
        auto& lista = porInicial[letra];
        // A letter with 3 words of its own is topped up, one with 4 is not. The size is tested
        // once, before the loop, so borrowing does not stop on passing 3: every eligible word that
        // contains the letter is added.
        if (lista.size() <= 3) {
            for (auto& entrada : letterImagesArray) {
                LetterImage* imagen = entrada.get();
                if (!imagen || repetidas.count(imagen))
                    continue;
                imagen->NameCurrentLanguage =
                    GameManager::IsANumber(imagen->Name) ? imagen->Name : LocalizationManager::Localize(imagen->Name);
                std::string sinMarcas = LocalizationManager::RemoveDiacritics(imagen->NameCurrentLanguage);
                // A word filed here by its initial also contains that letter; without the first
                // test it could be listed twice.
                if (std::find(lista.begin(), lista.end(), imagen) != lista.end() || !Unicode::Contains(sinMarcas, letra))
                    continue;
                // Recorded when the first word is borrowed, so a letter with few words and none to
                // borrow is not rare.
                if (std::find(rareInitials.begin(), rareInitials.end(), letra) == rareInitials.end()) {
                    Log::Info("La letra " + letra + " es una inicial rara. Idioma: " + idioma);
                    rareInitials.push_back(letra);
                }
                lista.push_back(imagen);
            }
        }
        if (lista.empty())
            Log::Warning("La letra " + letra + " no tiene imágenes. Idioma: " + idioma);
        else if (lista.size() <= 3)
            Log::Info("La letra " + letra + " sólo tiene " + std::to_string(lista.size()) + " imágenes. Idioma: " + idioma);
    }
}

bool ImagesManager::Fresca(const LetterImage& image)
{
    // The count is kept under the untranslated Name, so a word used in one language is no longer
    // fresh in another, nor after a restart.
    return image.palabraSencilla && DatosJuego::GetNumeroDeVecesQueSeHaUsadoPalabra(image.Name) == 0;
}

LetterImage* ImagesManager::SortearImagen(std::string_view letra)
{
    Initialize(false);
    std::string clave = Unicode::ToLower(letra);
    auto it = letterImages->find(clave);
    if (it == letterImages->end())
        return nullptr;
    const auto& lista = it->second;
    if (lista.empty()) {
        Log::Info("La letra que no tiene imagenes asociadas es: " + clave);
        return nullptr;
    }
    std::vector<LetterImage*> frescas;
    for (LetterImage* imagen : lista)
        if (Fresca(*imagen))
            frescas.push_back(imagen);
    // With 5 words of which 2 are fresh, the first two draws give those 2 and mark them used; from
    // the third on, all 5 take part.
    if (!frescas.empty()) {
        LetterImage* elegida = frescas[size_t(engine::Random::Range(0, int(frescas.size())))];
        DatosJuego::IncrementarNumeroDeVecesQueSeHaUsadoPalabra(elegida->Name);
        return elegida;
    }
    return lista[size_t(engine::Random::Range(0, int(lista.size())))];
}

std::vector<LetterImage*> ImagesManager::ImagenesDesordenadas(std::string_view letra)
{
    Initialize(false);
    std::string clave = Unicode::ToLower(letra);
    std::vector<LetterImage*> copia;
    if (auto it = letterImages->find(clave); it != letterImages->end())
        copia = it->second;
    if (copia.empty())
        Log::Info("letra que no tiene imagenes PORQUE LA LISTA ESTA VACÍA es: " + clave);

    std::vector<LetterImage*> frescas, otras;
    for (LetterImage* imagen : copia)
        (Fresca(*imagen) ? frescas : otras).push_back(imagen);
    // The groups are shuffled apart and then joined, so chance cannot move a used or harder word
    // ahead of a fresh one.
    auto resultado = RandomizeList(frescas);
    for (LetterImage* imagen : RandomizeList(otras))
        resultado.push_back(imagen);
    return resultado;
}

std::vector<LetterImage*> ImagesManager::RandomizeList(std::vector<LetterImage*>& ListaOrdenada)
{
    std::vector<LetterImage*> resultado;
    resultado.reserve(ListaOrdenada.size());
    while (!ListaOrdenada.empty()) {
        size_t i = size_t(engine::Random::Range(0, int(ListaOrdenada.size())));
        resultado.push_back(ListaOrdenada[i]);
        // Removing each pick keeps an entry from being drawn twice, and is why the caller's list
        // ends empty.
        ListaOrdenada.erase(ListaOrdenada.begin() + std::ptrdiff_t(i));
    }
    return resultado;
}

bool ImagesManager::IsRareInitial(std::string_view letter)
{
    if (!letterImages)
        return false;
    // Rebuilds a catalogue made for another language before its rare initials are consulted.
    Initialize(false);
    std::string clave = Unicode::ToLower(letter);
    return std::find(rareInitials.begin(), rareInitials.end(), clave) != rareInitials.end();
}

const std::vector<LetterImage*>& ImagesManager::LetterImages(std::string_view letter)
{
    // Static, so the returned reference stays valid when there is no list to refer to.
    static const std::vector<LetterImage*> none;
    if (!letterImages)
        return none;
    auto it = letterImages->find(Unicode::ToLower(letter));
    return it == letterImages->end() ? none : it->second;
}

int ImagesManager::OwnWordCount(std::string_view letter)
{
    auto it = _propias.find(Unicode::ToLower(letter));
    return it == _propias.end() ? 0 : it->second;
}

void ImagesManager::Reset()
{
    letterImagesArray.clear();
    // Makes the next build fetch the packaged list instead of working on the array just emptied.
    _arrayAsignado = false;
    letterImages.reset();
    rareInitials.clear();
    _propias.clear();
    _idiomaConstruido.clear();
}
