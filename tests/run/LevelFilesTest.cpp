// Abracadino — every packaged level: well formed, long enough to play, and winnable.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <set>

#include "engine/resources/Resources.h"
#include "engine/resources/Xml.h"

using namespace engine;

namespace {

// Reads the packaged level files as plain XML, without the scene or the loader, and checks their
// design in three tests. Inspect walks one parsed document and gathers a LevelFacts: the target,
// the points on offer, positions, counts and a list of faults. Facts goes from a level name to
// that record, and two tests use it; the last test loads and parses by hand so that it can tell a
// missing file from a broken one. The level names are built from lastState.
struct Point {
    float x, y;
};

// The starting values double as failures: a level without a Target keeps -1 and fails the "greater
// than 0" check, and one without entries keeps a rightMost far below zero and fails the minimum
// length.
struct LevelFacts {
    int target = -1;
    int reachablePoints = 0;
    float rightMost = -1e9f;
    std::vector<std::string> faults;
    std::vector<Point> stars;
    std::vector<Point> hurts; // wrong letters and hazards
    int wrongLetters = 0, swingingLetters = 0, hazards = 0;
    std::set<std::string> powerUps;
};

// Without a comma the whole text is x and y becomes 0. std::stof throws on text that does not
// start with a number, so a malformed position ends the test with an exception.
Point At(const XmlElement& e)
{
    const std::string p = e.AttributeOr("position", "0,0");
    size_t comma = p.find(',');
    return {std::stof(p.substr(0, comma)), comma == std::string::npos ? 0 : std::stof(p.substr(comma + 1))};
}

// Counts commas, not numbers: "0,0,45" has two commas and so three values. Extra values pass, and
// text such as "a,b" passes too, because nothing is parsed here.
bool HasNumbers(const XmlElement& e, const char* attribute, int count)
{
    const std::string* v = e.Attribute(attribute);
    if (!v)
        return false;
    return int(std::count(v->begin(), v->end(), ',')) + 1 >= count;
}

LevelFacts Inspect(const XmlDocument& doc)
{
    LevelFacts f;
    auto levels = doc.FindAll("Level");
    if (levels.empty()) {
        f.faults.push_back("no Level element");
        return f;
    }
    const XmlElement& level = *levels.front();
    if (const std::string* t = level.Attribute("Target"))
        f.target = std::atoi(t->c_str());
    else
        f.faults.push_back("no Target");
    // Shared by every kind of entry. Faults are collected rather than asserted, so one walk covers
    // the whole level; the caller then prints the first one.
    auto checkEntry = [&](const XmlElement& e, bool typed, const std::string& where) {
        if (typed && !e.Attribute("type"))
            f.faults.push_back(where + ": no type");
        if (!HasNumbers(e, "position", 2) || !HasNumbers(e, "rotation", 3) || !HasNumbers(e, "scale", 2))
            f.faults.push_back(where + ": position, rotation or scale missing");
        if (e.Attribute("horizontalOscillation") && !e.Attribute("verticalOscillation"))
            f.faults.push_back(where + ": horizontal oscillation without vertical");
        // std::stof stops at the first comma, so parsing the whole "42,3" yields the x value, 42.
        if (const std::string* p = e.Attribute("position"))
            f.rightMost = std::max(f.rightMost, std::stof(*p));
    };
    for (const XmlElement& section : level.children) {
        const std::string& s = section.name;
        for (const XmlElement& e : section.children) {
            if (s == "Letters") {
                checkEntry(e, true, "letter");
                if (e.AttributeOr("type", "") == "0")
                    f.reachablePoints += 1;
                else {
                    ++f.wrongLetters;
                    f.hurts.push_back(At(e));
                }
                f.swingingLetters += e.Attribute("verticalOscillation") != nullptr;
            } else if (s == "Groups") {
                // Letters inside a group feed the points and the entry checks, but not
                // wrongLetters, swingingLetters or hurts.
                int targets = 0;
                for (const XmlElement& letter : e.children) {
                    checkEntry(letter, true, "group letter");
                    targets += letter.AttributeOr("type", "") == "0";
                }
                // Each target letter scores 1; a group of two or more whose letters are all
                // targets pays its size again once complete.
                f.reachablePoints += targets;
                // Three letters that are all targets give 3 + 3 = 6 points, two targets among
                // three letters give 2, and a single target alone gives 1.
                if (targets == int(e.children.size()) && targets > 1)
                    f.reachablePoints += targets;
            } else if (s == "Stars" || s == "Hazards" || s == "PowerUps") {
                // Stars come in one kind, so they alone may lack a type.
                checkEntry(e, s != "Stars", s);
                if (s == "Stars")
                    f.stars.push_back(At(e));
                else if (s == "Hazards") {
                    ++f.hazards;
                    f.hurts.push_back(At(e));
                } else {
                    f.powerUps.insert(e.AttributeOr("type", ""));
                }
            }
        }
    }
    return f;
}

// Maps each witch to her last state, whose file is named "mj" instead of a number: witch 3 has 3-1
// to 3-5 and then 3-mj.
const std::map<int, int> lastState = {{1, 5}, {2, 5}, {3, 6}, {4, 5}, {5, 5}, {6, 5}};

// A missing or unreadable file yields an empty LevelFacts instead of an error, so callers see zero
// counts and no stars.
LevelFacts Facts(const std::string& name)
{
    auto text = Resources::LoadText("Levels/" + name);
    auto doc = text ? XmlDocument::Parse(*text) : std::nullopt;
    return doc ? Inspect(*doc) : LevelFacts{};
}

} // namespace

TEST(LevelFiles, AStarNeverSitsNearAWrongLetterOrAHazard)
{
    // Two contact areas of about 0.6 each, and room to fly between: going for a star never
    // brushes what hurts.
    constexpr float Clearance = 2.5f;
    for (auto [witch, last] : lastState)
        for (int state = 1; state <= last; ++state) {
            std::string name = std::to_string(witch) + "-" + (state == last ? "mj" : std::to_string(state));
            LevelFacts f = Facts(name);
            // Also catches a level that could not be read, since its star list is empty and the
            // loops below would check nothing.
            EXPECT_FALSE(f.stars.empty()) << name;
            for (Point star : f.stars)
                for (Point hurt : f.hurts)
                    EXPECT_GE(std::hypot(star.x - hurt.x, star.y - hurt.y), Clearance)
                        << name << ": the star at " << star.x << "," << star.y << " lures towards " << hurt.x << ","
                        << hurt.y;
        }
}

TEST(LevelFiles, EachWitchAsksALittleMoreThanTheOneBefore)
{
    struct Mean {
        float wrong = 0, swinging = 0, hazards = 0;
    };
    std::vector<Mean> means;
    std::set<std::string> introduced; // the power-ups a witch's own levels have brought so far
    for (auto [witch, last] : lastState) {
        Mean m;
        for (int state = 1; state < last; ++state) {
            LevelFacts f = Facts(std::to_string(witch) + "-" + std::to_string(state));
            // Each level adds its share of the average: a witch whose last state is 6 has five
            // ordinary levels, so each count is divided by 5. The mj level stays out of the means.
            m.wrong += float(f.wrongLetters) / float(last - 1);
            m.swinging += float(f.swingingLetters) / float(last - 1);
            m.hazards += float(f.hazards) / float(last - 1);
            introduced.insert(f.powerUps.begin(), f.powerUps.end());
        }
        // Checked after the loop above, so power-ups from this witch's own ordinary levels already
        // count as introduced.
        for (const std::string& kind : Facts(std::to_string(witch) + "-mj").powerUps)
            EXPECT_TRUE(introduced.count(kind)) << witch << "-mj gives power-up " << kind << " before a witch brings it";
        if (!means.empty()) {
            const Mean& before = means.back();
            // Wrong and swinging letters must rise strictly from witch to witch, while hazards may
            // stay level.
            EXPECT_GT(m.wrong, before.wrong) << "witch " << witch;
            EXPECT_GT(m.swinging, before.swinging) << "witch " << witch << ": swinging letters";
            EXPECT_GE(m.hazards, before.hazards) << "witch " << witch;
        }
        means.push_back(m);
    }
}

TEST(LevelFiles, EveryWitchStateHasAWinnableLevelOfAMinuteOrTwo)
{
    std::vector<std::string> names = {"default"};
    for (auto [witch, last] : lastState) {
        for (int state = 1; state < last; ++state)
            names.push_back(std::to_string(witch) + "-" + std::to_string(state));
        names.push_back(std::to_string(witch) + "-mj");
    }
    for (auto& name : names) {
        auto text = Resources::LoadText("Levels/" + name);
        ASSERT_TRUE(text) << "Levels/" << name << " is missing";
        XmlError error;
        auto doc = XmlDocument::Parse(*text, &error);
        ASSERT_TRUE(doc) << name << ": " << error.Describe();
        LevelFacts f = Inspect(*doc);
        EXPECT_TRUE(f.faults.empty()) << name << ": " << (f.faults.empty() ? "" : f.faults.front());
        EXPECT_GT(f.target, 0) << name;
        EXPECT_LE(f.target, f.reachablePoints) << name << ": the target letters placed cannot reach the target";
        // At the normal speed of 3 units a second, plus the start and the ending.
        float seconds = f.rightMost / 3.0f + 12;
        // With the formula above, 45 seconds needs the last entry at x 99 or beyond, since (45 -
        // 12) * 3 = 99, and 130 seconds allows it up to x 354.
        EXPECT_GE(seconds, 45) << name;
        EXPECT_LE(seconds, 130) << name;
    }
}
