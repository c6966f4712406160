// Abracadino — level files.
#include "run/level/LevelLoader.h"

#include <charconv>
#include <climits>
#include <map>
#include <vector>

#include "core/GameManager.h"
#include "core/LevelTarget.h"
#include "engine/json/JsonWriter.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Xml.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "run/elements/GameplayGroup.h"
#include "run/elements/GameplayLetter.h"
#include "run/elements/Hazard.h"
#include "run/elements/LevelEnd.h"
#include "run/elements/LevelElement.h"
#include "run/elements/PowerUp.h"
#include "run/elements/Star.h"

using namespace engine;

namespace {

// Builds a level from its XML text: templates are keyed by script and type, then each known
// section's entries become copies under the loader's transform, with letters under their group. A
// faulty entry is logged with file and line and left out while the rest goes on loading. Each
// placed copy can push endPos.x further right, so the end marker is positioned last. Numbers pass
// through a reader of their own, which accepts more forms than from_chars and hands it a plain
// digits-and-exponent text.
constexpr std::string_view SectionPowerUps = "PowerUps";
constexpr std::string_view SectionHazards = "Hazards";
constexpr std::string_view SectionStars = "Stars";
constexpr std::string_view SectionGroups = "Groups";
constexpr std::string_view SectionLetters = "Letters";
constexpr std::string_view TutorialLetterKey = "0";

using LevelTarget::IsDigit;
using LevelTarget::IsWhite;
using LevelTarget::OnlyNulsFrom;

// Gives at least one part, even for empty text, and keeps empty parts: "1,,2" gives three and "1,"
// gives two, the last of them empty. ParseNumber refuses an empty part later. The parts are views
// into the text, which must outlive them.
std::vector<std::string_view> Split(std::string_view text)
{
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (true) {
        size_t comma = text.find(',', start);
        parts.push_back(text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
        if (comma == std::string_view::npos)
            return parts;
        start = comma + 1;
    }
}

// The file being loaded, so that a fault names the file and the entry's line.
struct LoadContext {
    std::string file;
    // A view of the caller's text, not a copy; it is needed for as long as the load may report
    // faults.
    std::string_view text;
};
// Set while LoadFromText runs and null otherwise; Where then writes "?" in place of the file name.
const LoadContext* g_context = nullptr;

std::string Where(const XmlElement& entry)
{
    std::string where = g_context ? g_context->file : std::string("?");
    if (g_context && !g_context->text.empty())
        where += ", línea " + std::to_string(XmlDocument::LineAt(g_context->text, entry.offset));
    return where + ", entrada <" + entry.name + ">";
}

// Only reports; leaving the entry out is up to the caller, which has to return or continue after
// it.
void Fault(const XmlElement& entry, std::string_view why)
{
    Log::Error("Nivel " + Where(entry) + ": " + std::string(why) + "; se omite");
}

// Loose text between the entries of a section: not an entry, left out.
void CheckLooseText(const XmlElement& section)
{
    for (char c : section.text)
        if (!IsWhite(c)) {
            // Reported once, at the first such character; the entries around the text are still
            // placed.
            Fault(section, "hay texto suelto entre sus entradas");
            return;
        }
}

using TemplateTable = std::map<std::string, TemplateObject, std::less<>>;
using SeenTemplates = std::vector<std::pair<const TemplateFolder::Entry*, GameObject*>>;

struct TemplateTables {
    TemplateTable hazards, powerUps, letters;
    // Stars and groups are not told apart by type, so one template each is enough; it stays empty
    // when none was found, and is tested before use.
    TemplateObject star, group;
};

// Templates carrying the element script T, by Tipo as decimal text; the first found of a key wins.
template <class T>
void KeyTable(const SeenTemplates& seen, TemplateTable& table, const char* kind)
{
    for (const auto& [entry, copy] : seen)
        if (auto* element = static_cast<GameObject*>(copy)->GetComponent<T>()) {
            // A Tipo of 2 becomes the key "2", the very text an entry's "type" must carry.
            std::string key = std::to_string(element->Tipo);
            // emplace leaves an existing key untouched, which is what makes the first template
            // win.
            if (!table.emplace(key, entry->build).second)
                Log::Warning("La plantilla " + entry->name + " repite el tipo " + key + " de " + kind +
                             "; vale la primera");
        }
}

// Folder order decides here too, but further templates with the same script are passed over
// without a warning.
template <class T>
TemplateObject FirstWith(const SeenTemplates& seen)
{
    for (const auto& [entry, copy] : seen)
        if (static_cast<GameObject*>(copy)->GetComponent<T>())
            return entry->build;
    return {};
}

// Which template carries which script is read off a copy built aside, in a scene that never
// wakes, the way a packaged template is looked at without being placed.
TemplateTables LoadTemplates()
{
    TemplateTables tables;
    auto entries = TemplateFolder::Load(LevelLoader::TemplatesFolder);
    // The tables returned hold build functions, not the copies made here, so nothing in them
    // points into this scene.
    Scene aside{std::string(LevelLoader::TemplatesFolder)};
    // Holds pointers into entries, which must not grow or move until the tables are filled.
    SeenTemplates seen;
    for (auto& entry : entries) {
        GameObject* copy = entry.build ? entry.build(aside, nullptr) : nullptr;
        if (copy)
            seen.emplace_back(&entry, copy);
        else
            Log::Error("La plantilla " + entry.name + " de LevelElements no crea nada");
    }
    KeyTable<Hazard>(seen, tables.hazards, "obstáculo");
    KeyTable<PowerUp>(seen, tables.powerUps, "power-up");
    tables.star = FirstWith<Star>(seen);
    tables.group = FirstWith<GameplayGroup>(seen);
    KeyTable<GameplayLetter>(seen, tables.letters, "letra");
    return tables;
}

// Returns a pointer into the table, valid as long as the table is. Null means the fault has
// already been reported, so callers just go on to the next entry.
const TemplateObject* Lookup(const XmlElement& entry, const TemplateTable& table, std::string_view kind)
{
    const std::string* type = entry.Attribute("type");
    if (!type) {
        Fault(entry, "falta el atributo \"type\"");
        return nullptr;
    }
    // Looked up as text: "01" or " 1" name no template.
    auto it = table.find(*type);
    if (it == table.end()) {
        Fault(entry, "no hay plantilla de " + std::string(kind) + " de tipo \"" + *type + "\"");
        return nullptr;
    }
    return &it->second;
}

} // namespace

// ---- Numbers.

std::optional<float> LevelLoader::ParseNumber(std::string_view s)
{
    // The invariant culture's currency symbol "¤" is one of the styles a number may carry.
    constexpr std::string_view Currency = "\xC2\xA4";
    // The text is read in four parts: lead, digits, exponent and tail. What remains is the bare
    // digits, a sign flag and a power of ten, because from_chars takes no leading plus,
    // parentheses, separators or currency symbol.
    size_t i = 0;
    const size_t n = s.size();
    // An opening parenthesis counts as the sign as well, so no other sign is accepted after it:
    // "(5)" reads as -5 and "(-5)" is refused.
    bool sign = false, parens = false, negative = false, currency = false;

    // Leading part: white space, one sign or an opening parenthesis, the currency symbol. White
    // space no longer counts once a sign stands without a currency symbol.
    while (i < n) {
        char c = s[i];
        // In "- 5" the space ends the lead, no digit follows and the text is refused; "-¤ 5" is
        // read as -5.
        if (IsWhite(c) && !(sign && !currency)) {
            ++i;
        } else if (!sign && (c == '+' || c == '-')) {
            sign = true;
            negative = c == '-';
            ++i;
        } else if (!sign && c == '(') {
            sign = parens = negative = true;
            ++i;
        } else if (!currency && s.substr(i, Currency.size()) == Currency) {
            currency = true;
            // The symbol takes two bytes in UTF-8, and both are stepped over.
            i += Currency.size();
        } else {
            break;
        }
    }

    // Digits with one decimal point, and group separators among the whole digits.
    std::string digits;
    // Counts the digits before the point, leading zeros included; the decimal place is worked out
    // from it further down.
    size_t wholeDigits = 0;
    bool anyDigit = false, decimal = false;
    // Commas are dropped without looking at the size of the groups: "1,2,34" reads as 1234. A
    // second point, or a comma after the point, ends the digits.
    while (i < n) {
        char c = s[i];
        if (IsDigit(c)) {
            anyDigit = true;
            digits += c;
            if (!decimal)
                ++wholeDigits;
        } else if (c == '.' && !decimal) {
            decimal = true;
        } else if (c == ',' && anyDigit && !decimal) {
        } else {
            break;
        }
        ++i;
    }
    // A point alone is refused, while "5." and ".5" both pass.
    if (!anyDigit)
        return std::nullopt;

    // Exponent: "e" or "E", an optional sign, digits; without digits the "e" is not part of it.
    long long exponent = 0;
    if (i < n && (s[i] == 'e' || s[i] == 'E')) {
        // A separate index, because i may move past the "e" only once a digit is found. In "5e"
        // the letter stays unread, and the tail does not accept it.
        size_t j = i + 1;
        bool negativeExponent = false;
        if (j < n && (s[j] == '+' || s[j] == '-'))
            negativeExponent = s[j++] == '-';
        if (j < n && IsDigit(s[j])) {
            while (j < n && IsDigit(s[j])) {
                // Growth stops at six digits, so a long exponent cannot overflow; the digits
                // beyond are still consumed.
                if (exponent < 100000)
                    exponent = exponent * 10 + (s[j] - '0');
                ++j;
            }
            exponent = negativeExponent ? -exponent : exponent;
            i = j;
        }
    }

    // Trailing part: white space, a sign (when none led), the closing parenthesis, the currency.
    while (i < n) {
        char c = s[i];
        if (IsWhite(c)) {
            ++i;
        } else if (!sign && (c == '+' || c == '-')) {
            // A sign may follow the number when none led it: "5-" reads as -5.
            sign = true;
            negative = c == '-';
            ++i;
        } else if (parens && c == ')') {
            // Clearing the flag marks the pair as closed, so a second closing parenthesis is not
            // accepted.
            parens = false;
            ++i;
        } else if (!currency && s.substr(i, Currency.size()) == Currency) {
            currency = true;
            i += Currency.size();
        } else {
            break;
        }
    }
    // An open parenthesis or leftover text refuses the whole number, rather than keeping the part
    // that was read.
    if (parens || !OnlyNulsFrom(s, i))
        return std::nullopt;

    // With nothing but zeros there is no significant digit to measure from; the sign is kept, so
    // "-0" gives -0.0.
    size_t lead = digits.find_first_not_of('0');
    if (lead == std::string::npos)
        return negative ? -0.0f : 0.0f;
    std::string significant = digits.substr(lead);
    // Decimal place of the first significant digit.
    long long place = static_cast<long long>(wholeDigits) - static_cast<long long>(lead) - 1 + exponent;
    // "Infinity", "NaN" and overflowing values are refused: a place on the strip is a real number.
    if (place > 39)
        return std::nullopt;
    // The smallest positive float is about 1.4e-45, so a value this far down is zero whatever its
    // digits. Values nearer the limits are left to from_chars.
    if (place < -60)
        return negative ? -0.0f : 0.0f;
    // More digits than a float can tell apart only matter as "something follows".
    constexpr size_t KeptDigits = 200;
    if (significant.size() > KeptDigits) {
        // The dropped tail matters only when the kept digits lie exactly halfway between two
        // floats; a single '1' in its place is enough to round upwards. The extra digit does not
        // shift the value, since the exponent below is worked out from the new length.
        bool more = significant.find_first_not_of('0', KeptDigits) != std::string::npos;
        significant.resize(KeptDigits);
        if (more)
            significant += '1';
    }
    // "0012.5" leaves "00125" with four whole digits and two leading zeros, so the significant
    // part is "125" and its place is 4 - 2 - 1 = 1. The form is then "125e-1", which is 12.5.
    std::string form = significant + "e" + std::to_string(place - static_cast<long long>(significant.size()) + 1);
    float value = 0;
    auto [end, ec] = std::from_chars(form.data(), form.data() + form.size(), value);
    // This result covers both ends of the range: from place 0 upwards the value was too large and
    // is refused, below that it was too small and becomes zero.
    if (ec == std::errc::result_out_of_range) {
        if (place >= 0)
            return std::nullopt;
        value = 0;
    } else if (ec != std::errc() || end != form.data() + form.size()) {
        return std::nullopt;
    }
    return negative ? -value : value;
}

std::optional<int> LevelLoader::ParseInteger(std::string_view s) { return LevelTarget::ParseInteger(s); }

// ---- The loader.

LevelLoader::~LevelLoader()
{
    // Clears the slot only when it is its own, so a loader enabled later stays registered.
    if (s_levelLoader == this)
        s_levelLoader = nullptr;
}

void LevelLoader::OnEnable() { s_levelLoader = this; }

void LevelLoader::OnDisable()
{
    if (s_levelLoader == this)
        s_levelLoader = nullptr;
}

void LevelLoader::Inspect(JsonWriter& out) const { out.Field("scoreTarget", scoreTarget).Field("endX", endPos.x); }

void LevelLoader::LoadTarget(std::string_view path) { LevelTarget::Load(path); }

// There are two ways back to the default level: before reading, when the file does not exist, and
// after parsing, when it is not XML.
void LevelLoader::LoadLevel(std::string_view path)
{
    // Reset ahead of the early returns, so that a call that loads nothing does not keep the last
    // level's end.
    endPos.x = 0;
    auto* loader = SceneManager::FindObjectOfType<LevelLoader>();
    if (!loader) {
        Log::Info("No hay un LevelLoader en la escena");
        return;
    }
    if (path.empty())
        return;
    std::string file(path);
    if (!Resources::Exists(file)) {
        Log::Warning("No existe el archivo " + file);
        file = std::string(DefaultLevel);
    }
    auto text = Resources::LoadText(file);
    if (!text) {
        Log::Error("No existe el archivo " + file + ": el nivel queda vacío");
        // Empty text still goes through LoadFromText, which clears the old strip and positions the
        // end marker.
        text = std::string();
    }
    // The default level is not tried a second time after itself. XML without a "Level" element
    // counts as read and does not bring in the default.
    if (!loader->LoadFromText(*text, file) && file != DefaultLevel)
        if (auto fallback = Resources::LoadText(DefaultLevel)) {
            Log::Warning("El nivel " + file + " no es XML: se juega " + std::string(DefaultLevel));
            loader->LoadFromText(*fallback, DefaultLevel);
        }
}

bool LevelLoader::LoadFromText(std::string_view text, std::string_view fileName)
{
    endPos.x = 0;
    LoadContext context{std::string(fileName), text};
    g_context = &context;
    // Runs on every return, so g_context never outlives the local it points to.
    ScopeExit forget{[] { g_context = nullptr; }};

    // A reload starts from an empty strip: the old entries go now, not at the end of the frame.
    std::vector<Ref<GameObject>> old;
    // The children are gathered first, so the destruction does not happen while their list is
    // being walked.
    for (auto* child : transform()->children())
        old.emplace_back(child->gameObject());
    // A handle is checked again before use, in case an earlier destruction in this loop already
    // took its object.
    for (auto& child : old)
        if (GameObject* go = child.Get())
            gameObject()->scene()->DestroyImmediate(go);

    TemplateTables tables = LoadTemplates();

    XmlError error;
    auto doc = XmlDocument::Parse(text, &error);
    const XmlElement* level = nullptr;
    if (!doc) {
        Log::Error("Nivel " + context.file + ": no se puede leer: " + error.Describe());
    } else if (auto levels = doc->FindAll("Level"); levels.empty()) {
        Log::Error("Nivel " + context.file + ": no tiene elemento \"Level\"");
    } else {
        // The first "Level" is used and further ones are ignored. The pointer leads into doc,
        // which has to stay alive until the entries are placed.
        level = levels.front();
    }

    // Cleared before the level is looked at, so an unreadable file leaves no target from the
    // previous one.
    scoreTarget = 0;
    if (level) {
        if (const std::string* target = level->Attribute("Target")) {
            // A target that does not parse costs only the target: it is reported, and the entries
            // are still placed.
            scoreTarget = LevelTarget::ParseTarget(*target).value_or(0);
            if (!LevelTarget::ParseTarget(*target))
                Log::Error("Nivel " + Where(*level) + ": \"Target\" tiene \"" + *target +
                           "\", que no es un número entero desde 0; el objetivo es 0");
        } else
            Log::Error("Nivel " + Where(*level) + ": falta el atributo \"Target\"; el objetivo es 0");

        Transform* strip = transform();
        for (const XmlElement& section : level->children) {
            // Stays null for stars and groups, which skip the lookup by type.
            const TemplateTable* table = nullptr;
            const char* kind = "";
            if (section.name == SectionPowerUps) {
                table = &tables.powerUps;
                kind = "power-up";
            } else if (section.name == SectionHazards) {
                table = &tables.hazards;
                kind = "obstáculo";
            } else if (section.name == SectionLetters) {
                table = &tables.letters;
                kind = "letra";
            } else if (section.name != SectionStars && section.name != SectionGroups) {
                // Sections with other names are passed over without a report.
                continue;
            }
            CheckLooseText(section);

            if (table) {
                for (const XmlElement& entry : section.children)
                    if (const TemplateObject* found = Lookup(entry, *table, kind))
                        PlaceElement(entry, *found, strip);
            } else if (section.name == SectionStars) {
                for (const XmlElement& entry : section.children) {
                    if (!tables.star)
                        Fault(entry, "no hay plantilla de estrella");
                    else
                        PlaceElement(entry, tables.star, strip);
                }
            } else {
                for (const XmlElement& entry : section.children) {
                    // Either attribute alone is enough to drop the group, and its letters with it.
                    if (entry.Attribute("horizontalOscillation") || entry.Attribute("verticalOscillation")) {
                        Fault(entry, "un grupo no lleva oscilación (con sus letras)");
                        continue;
                    }
                    if (!tables.group) {
                        Fault(entry, "no hay plantilla de grupo (con sus letras)");
                        continue;
                    }
                    // A group that is not placed takes its letters with it.
                    Transform* group = PlaceElement(entry, tables.group, strip);
                    // PlaceElement has already reported why; placing the letters anyway would need
                    // a parent that does not exist.
                    if (!group)
                        continue;
                    CheckLooseText(entry);
                    for (const XmlElement& letter : entry.children)
                        if (const TemplateObject* found = Lookup(letter, tables.letters, "letra"))
                            PlaceElement(letter, *found, group);
                }
            }
        }
    }

    // Added even when nothing was placed: endPos.x starts at 0, so an empty level ends at
    // EndMargin, and entries left of 0 do not pull the end back.
    endPos.x += EndMargin;
    if (LevelEnd* end = LevelEnd::Instance())
        end->transform()->SetPosition(endPos);
    // Tells whether the text was XML, not whether all its entries were placed.
    return bool(doc);
}

// Attributes and pose numbers are checked before the template is built, so a refused entry leaves
// no half-placed copy behind. Each null return comes after a report.
Transform* LevelLoader::PlaceElement(const XmlElement& entry, const TemplateObject& templateObject, Transform* parent)
{
    const std::string* position = entry.Attribute("position");
    const std::string* rotation = entry.Attribute("rotation");
    const std::string* scale = entry.Attribute("scale");
    for (auto [value, name] : {std::pair{position, "position"}, {rotation, "rotation"}, {scale, "scale"}})
        if (!value) {
            Fault(entry, std::string("falta el atributo \"") + name + "\"");
            return nullptr;
        }
    // Values beyond those needed are ignored: a third number in "position" is not even parsed, and
    // the depth is set to 0.
    auto p = Split(*position), r = Split(*rotation), s = Split(*scale);
    if (p.size() < 2 || r.size() < 3 || s.size() < 2) {
        Fault(entry, p.size() < 2   ? "\"position\" necesita dos valores"
                     : r.size() < 3 ? "\"rotation\" necesita tres valores"
                                    : "\"scale\" necesita dos valores");
        return nullptr;
    }
    const std::string* horizontal = entry.Attribute("horizontalOscillation");
    const std::string* vertical = entry.Attribute("verticalOscillation");
    std::vector<std::string_view> h, v;
    // The horizontal attribute decides: a vertical one on its own is neither checked nor applied.
    if (horizontal) {
        if (!vertical) {
            Fault(entry, "tiene \"horizontalOscillation\" sin \"verticalOscillation\"");
            return nullptr;
        }
        h = Split(*horizontal);
        v = Split(*vertical);
        if (h.size() < 3 || v.size() < 3) {
            Fault(entry, "una oscilación necesita tres valores");
            return nullptr;
        }
    }

    struct Number {
        std::string_view text;
        const char* attribute;
    };
    const Number numbers[] = {{p[0], "position"}, {p[1], "position"}, {r[0], "rotation"}, {r[1], "rotation"},
                              {r[2], "rotation"}, {s[0], "scale"},    {s[1], "scale"}};
    // Same order as the table above: two for position, three for rotation, two for scale.
    float values[7];
    for (size_t i = 0; i < 7; ++i) {
        auto parsed = ParseNumber(numbers[i].text);
        if (!parsed) {
            Fault(entry, std::string("\"") + numbers[i].attribute + "\" tiene \"" + std::string(numbers[i].text) +
                             "\", que no es un número");
            return nullptr;
        }
        values[i] = *parsed;
    }

    // A copy is built in its parent's scene; the active scene serves only when there is no parent.
    Scene* scene = parent ? parent->gameObject()->scene() : SceneManager::ActiveScene();
    GameObject* copy = scene && templateObject ? templateObject(*scene, parent) : nullptr;
    if (!copy) {
        Fault(entry, "su plantilla no crea nada");
        return nullptr;
    }
    Transform* placed = copy->transform();
    // Position and rotation are not set as local values, so a letter inside a group gives its
    // place on the strip, not an offset from the group. Scale is local.
    placed->SetPosition({values[0], values[1], 0});
    placed->SetEulerAngles({values[2], values[3], values[4]});
    // The depth takes the horizontal scale: "2,3" becomes (2, 3, 2).
    placed->SetLocalScale({values[5], values[6], values[5]});
    // Only moves right, so entries may come in any order. Letters inside groups count as well.
    if (placed->position().x > endPos.x)
        endPos.x = placed->position().x;

    if (horizontal)
        if (auto* element = copy->GetComponent<LevelElement>()) {
            // A swing number that does not parse is still; it does not cost the entry.
            auto number = [](std::string_view text) { return ParseNumber(text).value_or(0.0f); };
            // The third number is a phase in radians and is stored as a fraction of a turn:
            // 3.1415927 * 0.5 / Pi gives 0.5.
            element->HorizontalOscillation = {number(h[0]), number(h[1]), number(h[2]) * 0.5f / Oscillation::Pi};
            element->VerticalOscillation = {number(v[0]), number(v[1]), number(v[2]) * 0.5f / Oscillation::Pi};
        }
    return placed;
}

GameObject* LevelLoader::PlaceTutorial(Vec3 pos)
{
    Scene* scene = SceneManager::ActiveScene();
    if (!scene)
        return nullptr;
    // Loads the templates itself, so it depends on no level having been loaded before.
    TemplateTables tables = LoadTemplates();
    auto letter = tables.letters.find(TutorialLetterKey);
    if (!tables.group || letter == tables.letters.end()) {
        Log::Error("No hay plantilla de grupo o de letra 0 en LevelElements: no hay tutorial");
        return nullptr;
    }
    GameObject* group = tables.group(*scene, nullptr);
    if (!group)
        return nullptr;
    // Moved before it has children; moving it afterwards would carry the letters along.
    group->transform()->SetPosition(pos);
    // The lowest letter clears the dinosaur's head; each next one is a little higher and half a
    // badge to the side, so the badges (1.5 across) never cover each other and a flight straight
    // up still catches them all.
    constexpr float Bottom = 2.1f, Rise = 1.2f, Side = 0.46f;
    // The heights are 2.1, 3.3, 4.5 and 5.7, with sides -0.46 and 0.46 in turn. Neighbours are
    // 0.92 apart sideways and 1.2 in height, about 1.51 in all, just over a badge's width. A
    // letter that is not created leaves its spot empty, and the group is still returned.
    for (int i = 0; i < 4; ++i)
        if (GameObject* copy = letter->second(*scene, group->transform()))
            copy->transform()->SetPosition(pos + Vec3{i % 2 == 0 ? -Side : Side, Bottom + Rise * float(i), 0});
    return group;
}
