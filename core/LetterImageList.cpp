// Abracadino — reading the picture-word list.
#include "core/LetterImageList.h"

#include <algorithm>
#include <array>

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"

using engine::Log;

namespace {

// Empty cells are kept, so n tabs always give n + 1 cells: "a\t\tb" gives "a", "" and "b", and an
// empty line gives one empty cell. The cells are views into the line and last no longer than its
// text.
std::vector<std::string_view> SplitTabs(std::string_view line)
{
    std::vector<std::string_view> cells;
    size_t start = 0;
    while (true) {
        size_t tab = line.find('\t', start);
        cells.push_back(line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
        if (tab == std::string_view::npos)
            return cells;
        start = tab + 1;
    }
}

} // namespace

LetterImageListSO LetterImageListSO::FromText(std::string_view text, std::string_view sourceName)
{
    LetterImageListSO list;
    const std::string source(sourceName);
    // A byte order mark left in place would become part of the first header cell, which would then
    // match no column name.
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);

    // The enumerators index both Names and column, so their order must stay that of Names.
    enum Column { Name, Image, Area, Sencilla };
    static constexpr std::array<std::string_view, 4> Names = {"Name", "Image", "Area", "palabraSencilla"};
    std::array<size_t, 4> column{};
    size_t columnsNeeded = 0;

    int number = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        std::string_view line = text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
        // Text that ends in a newline yields no extra empty line, because pos then equals the size
        // and the loop stops.
        pos = end == std::string_view::npos ? text.size() : end + 1;
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        auto cells = SplitTabs(line);

        if (number == 1) {
            for (size_t c = 0; c < Names.size(); ++c) {
                size_t found = 0;
                while (found < cells.size() && cells[found] != Names[c])
                    ++found;
                if (found == cells.size()) {
                    Log::Error(source + ":1: la cabecera no tiene la columna " + std::string(Names[c]) +
                               " (debe ser " + Header + "); no se carga ninguna imagen");
                    return list;
                }
                column[c] = found;
                // Rows need to reach only the rightmost known column. With the header "x, Name,
                // Image, Area, palabraSencilla, y" the columns are 1 to 4 and five cells suffice,
                // so a row may leave out y.
                columnsNeeded = std::max(columnsNeeded, found + 1);
            }
            continue;
        }
        // Blank lines are skipped without a log line but still counted, which keeps the logged
        // numbers equal to those an editor shows.
        if (line.empty())
            continue;

        const std::string at = source + ":" + std::to_string(number) + ": ";
        if (cells.size() < columnsNeeded) {
            Log::Warning(at + "línea con " + std::to_string(cells.size()) + " columnas en vez de " +
                         std::to_string(columnsNeeded) + "; se omite");
            continue;
        }
        std::string_view name = cells[column[Name]];
        std::string_view image = cells[column[Image]];
        std::string_view sencilla = cells[column[Sencilla]];
        if (name.empty()) {
            Log::Warning(at + "línea sin Name; se omite");
            continue;
        }
        if (image.empty()) {
            Log::Warning(at + "la palabra " + std::string(name) + " no tiene Image; se omite");
            continue;
        }
        bool simple;
        // The match is exact: a cell with a space beside the digit, or an empty one, drops the
        // whole row rather than defaulting to false.
        if (sencilla == "1" || sencilla == "true" || sencilla == "True")
            simple = true;
        else if (sencilla == "0" || sencilla == "false" || sencilla == "False")
            simple = false;
        else {
            Log::Warning(at + "palabraSencilla de " + std::string(name) + " debe ser 0 o 1, no \"" +
                         std::string(sencilla) + "\"; se omite");
            continue;
        }
        // NameCurrentLanguage stays empty here. Repeated names are not checked for, so each valid
        // row adds its own entry, in file order.
        auto entry = std::make_shared<LetterImage>();
        entry->Name = std::string(name);
        entry->Image = std::string(image);
        entry->Area = std::string(cells[column[Area]]);
        entry->palabraSencilla = simple;
        list.images.push_back(std::move(entry));
    }
    // Reached with number 0 only for a text without lines; a file holding just the header gives an
    // empty list and logs nothing.
    if (number == 0)
        Log::Error(source + ": la lista de imágenes está vacía");
    return list;
}

LetterImageListSO LetterImageListSO::Load(std::string_view resourcePath)
{
    auto text = engine::Resources::LoadText(resourcePath);
    if (!text) {
        Log::Error("No se encuentra la lista de imágenes " + std::string(resourcePath));
        return {};
    }
    auto located = engine::Resources::Locate(resourcePath);
    // Log lines name the located file when there is one, and the resource path otherwise.
    return FromText(*text, located ? located->string() : std::string(resourcePath));
}

std::shared_ptr<LetterImageListSO> LetterImageListSO::Packaged()
{
    // The static is initialised on the first call and every caller shares that one object. A
    // failed load is kept too, as an empty list, and is not tried again.
    static const std::shared_ptr<LetterImageListSO> list = std::make_shared<LetterImageListSO>(Load(ResourcePath));
    return list;
}
