// Abracadino — folders of template objects: named builders that make fresh copies of an object.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class GameObject;
class Scene;
class Transform;
} // namespace engine

// A template object: builds a fresh copy of itself in a scene, under parent (as a root when
// parent is null), and returns the copy's root object.
using TemplateObject = std::function<engine::GameObject*(engine::Scene& scene, engine::Transform* parent)>;

// The packaged folders of template objects ("LevelElements"). Scene content fills them at start-up;
// scripts read a folder's templates in the order they were added, which is the order "found in the
// folder" wherever the first of two alike wins.
class TemplateFolder {
public:
    struct Entry {
        std::string name;
        TemplateObject build;
    };

    // Adds a template at the end of a folder; a template of the same name is replaced in its place.
    static void Register(std::string_view folder, std::string name, TemplateObject build);
    static void Clear(std::string_view folder);
    // A copy of the folder's templates: building one may register more without spoiling the walk.
    static std::vector<Entry> Load(std::string_view folder);

private:
    static std::map<std::string, std::vector<Entry>, std::less<>>& Folders();
};
