// Abracadino — line renderer.
#include "engine/render/LineRenderer.h"

#include "engine/scene/GameObject.h"

namespace engine {

// Turns a polyline into Line commands. Draw passes a solid line to Emit whole, or walks its edges
// in world space and passes each dash on as an open line of its own. Emit copies the points into
// the list's shared point array, and the command refers to them by start and count.
void LineRenderer::Emit(DrawList& list, const std::vector<Vec2>& pts, const Affine& toSpace, bool closed)
{
    if (pts.size() < 2)
        return;
    auto cmd = MakeCommand(DrawKind::Line);
    cmd.transform = toSpace;
    cmd.color = color;
    cmd.lineWidth = width;
    cmd.lineLoop = closed;
    // Read before the insert below, which moves the end of the shared array.
    cmd.lineStart = uint32_t(list.points.size());
    cmd.lineCount = uint32_t(pts.size());
    list.points.insert(list.points.end(), pts.begin(), pts.end());
    cmd.sequence = uint32_t(list.commands.size());
    list.commands.push_back(cmd);
}

void LineRenderer::Draw(DrawList& list)
{
    if (points.size() < 2 || color.a <= 0)
        return;
    Affine toSpace = useWorldSpace ? Affine{} : transform()->LocalToWorld();
    if (dashLength <= 0) {
        Emit(list, points, toSpace, loop);
        return;
    }
    // Dashes are cut along the line's length in world units.
    std::vector<Vec2> world;
    for (auto p : points)
        world.push_back(toSpace.Apply(p));
    // Repeating the first point lets the closing edge be dashed like the others.
    if (loop)
        world.push_back(world.front());
    float period = dashLength + std::max(gapLength, 0.0f), along = 0;
    std::vector<Vec2> dash;
    for (size_t i = 1; i < world.size(); ++i) {
        Vec2 a = world[i - 1], b = world[i];
        float len = Vec2::Distance(a, b), t = 0;
        while (t < len) {
            // The distance runs on across corners, so the pattern does not restart at a point:
            // with dashes of 0.3 and gaps of 0.2, 0.6 along gives phase 0.1, inside a dash with
            // 0.2 left.
            float phase = std::fmod(along, period);
            bool drawing = phase < dashLength;
            float step = std::min(len - t, drawing ? dashLength - phase : period - phase);
            Vec2 p0 = a + (b - a) * (t / len), p1 = a + (b - a) * ((t + step) / len);
            if (drawing) {
                if (dash.empty())
                    dash.push_back(p0);
                dash.push_back(p1);
            } else if (!dash.empty()) {
                Emit(list, dash, Affine{}, false);
                dash.clear();
            }
            t += step;
            along += step;
            if (step <= 1e-6f)
                break;
        }
    }
    if (!dash.empty())
        Emit(list, dash, Affine{}, false);
}

} // namespace engine
