/*
 * Each frame turns the state of the game into events for one finger. On the road, the rider's
 * distance to the next gap and an aim point ahead give a wanted sideways speed, which becomes a
 * pointer move. In the finish, the mask is cut into strokes that are dragged one after another,
 * with a new pass planned when they run out. Both halves share the pointer position and the
 * pressed flag, which change only in MoveTo and Lift, so presses and releases stay paired.
 */
#include "app/AutoplayBot.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "drawing/MaskRenderer.h"
#include "drawing/PathRenderer.h"
#include "game/CrayonItem.h"
#include "game/FillingGame.h"
#include "game/Level.h"
#include "game/Main.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Mathf.h"
#include "platform/core/Screen.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "road/DynamicRoad.h"

namespace {
constexpr int kFinger = 0;
}  // namespace

AutoplayBot::AutoplayBot(const Main& main, AutoplayBotSettings settings) : main_(&main), settings_(settings) {}

void AutoplayBot::Frame(std::int64_t, Events& out) {
    const Main* main = main_.Get();
    const Level* level = main ? main->CurrentLevel() : nullptr;
    if (!level) {
        Lift(out);
        return;
    }
    if (level != plannedFor_.Get()) {
        plannedFor_ = level;
        Survey(*level);
        // An empty list makes Colour plan afresh, which also resets the stroke index and distance.
        strokes_.clear();
        pass_ = 0;
        warnedNothingToColour_ = false;
    }
    if (main->CurrentState() == Main::State::WholeView) {
        const FillingGame& game = main->Finish();
        if (game.FillReady() && game.CrayonLeft() > 0.0f) {
            Colour(game, out);
            return;
        }
    } else if (!main->LastTick().dead && !main->LastTick().beyondGoalLine) {
        Steer(*level, out);
        return;
    }
    // Reached when the rider is dead or past the goal line, the finish is not ready, or the crayon
    // is used up.
    Lift(out);
}

void AutoplayBot::Survey(const Level& level) { route_ = RouteLengths(level.Road()); }

// Both ends of a gap count as over it. For a gap from 50 to 60 and an approach of 15, position 34
// gives 0, 35 gives 1, and 50 and 60 give 2.
int AutoplayBot::GapState(const Level& level) const {
    const float here = route_.Along(level.CurrentRoadPointInfo());
    for (const RouteLengths::Gap& gap : route_.Gaps()) {
        if (here >= gap.from && here <= gap.to) return 2;
        if (here < gap.from && gap.from - here <= settings_.gapApproach) return 1;
    }
    return 0;
}

engine::Vec3 AutoplayBot::AimPoint(const Level& level, bool nearGap) const {
    const DynamicRoad& road = level.Road();
    const DynamicRoad::PointInfo& here = level.CurrentRoadPointInfo();
    DynamicRoad::PointInfo ahead;
    road.GetRoadPointOffseted(here, ahead, settings_.lookAhead);
    engine::Vec3 aim = ahead.center;
    if (nearGap) return aim;

    // Distances along the road, not straight ahead: an item on another stretch that passes near
    // (over, under or beside this one) is not this stretch's.
    const float me = route_.Along(here);
    // Serves as both the reach limit and the closest distance so far: with a reach of 20 and items
    // at 18 and 9, the one at 9 wins in either order.
    float nearest = settings_.itemReach;
    DynamicRoad::PointInfo at;
    for (const engine::Ref<CrayonItem>& item : level.Items()) {
        if (!item || !item->Collectable()) continue;
        const engine::Vec3 p = item->Position();
        if (!road.GetRoadPointInfo(p, at)) continue;
        const float along = route_.Along(at) - me;
        // Also drops items behind the rider, whose distance is negative.
        if (along < 1.0f || along >= nearest) continue;
        const engine::Vec3 right = at.rotation * engine::Vec3{1, 0, 0};
        // A width of 6 and a margin of 1.2 leave 1.8 to each side, so an item 2.5 to the right is
        // aimed at 1.8. A road too narrow for the margins leaves 0, its centre.
        const float room = std::max(0.0f, at.width * 0.5f - settings_.edgeMargin);
        const float offset = engine::Mathf::Clamp(engine::Vec3::Dot(p - at.center, right), -room, room);
        nearest = along;
        aim = at.center + right * offset;
    }
    return aim;
}

void AutoplayBot::Steer(const Level& level, Events& out) {
    const Main& main = *main_;
    const float width = static_cast<float>(engine::Screen::Width());
    const float height = static_cast<float>(engine::Screen::Height());
    if (!down_) {
        // The press frame gives no delta; steering starts on the next.
        MoveTo({width * 0.5f, height * 0.25f}, out);
        return;
    }
    const int gap = GapState(level);
    if (gap == 2) {
        // Over a gap: no sideways input, so the rider keeps its line.
        MoveTo(pointer_, out);
        return;
    }
    const DynamicRoad::PointInfo& here = level.CurrentRoadPointInfo();
    const engine::Vec3 right = here.rotation * engine::Vec3{1, 0, 0};
    const engine::Vec3 forward = here.rotation * engine::Vec3{0, 0, 1};
    const engine::Vec3 toAim = AimPoint(level, gap == 1) - level.Me().Position();
    // The floor of 1 keeps the division below from blowing up or changing sign when the aim point
    // is beside or behind the rider.
    const float along = std::max(engine::Vec3::Dot(toAim, forward), 1.0f);
    // For an aim 2 to the right and 8 along at speed 10, the default gain asks for 1.6 * 2 * 10 /
    // 8 = 4.
    const float zSpeed = std::max(main.MeSettings().zSpeed, 1.0f);
    // Pursuit: the sideways speed that closes the offset in the time it takes to get there.
    const float wanted = engine::Mathf::Clamp(settings_.gain * engine::Vec3::Dot(toAim, right) * zSpeed / along,
                                              -settings_.maxSideSpeed, settings_.maxSideSpeed);
    // The driver turns the pointer's per-frame move over the shorter screen side into a target
    // sideways speed of move times xSensitivity.
    const float sensitivity = main.MeSettings().xSensitivity;
    // A wanted speed of 4 at sensitivity 20 on a shorter side of 1000 pixels moves the finger 200
    // pixels.
    const float dx = sensitivity > 0.0f ? wanted / sensitivity * std::min(width, height) : 0.0f;
    const float x = pointer_.x + dx;
    // The release goes out at the old position; the next frame presses again in the middle.
    if (x < width * settings_.screenMargin || x > width * (1.0f - settings_.screenMargin)) {
        Lift(out);
        return;
    }
    MoveTo({x, pointer_.y}, out);
}

// Leaves the list empty when there is no mask or nothing to colour, which callers must check
// before indexing.
void AutoplayBot::PlanStrokes(const FillingGame& game, int pass) {
    strokes_.clear();
    strokeIndex_ = 0;
    strokeDistance_ = 0.0f;
    const MaskRenderer& mask = game.Mask();
    if (!mask.GetMask()) return;
    const MaskRenderer::Mask& masked = *mask.GetMask();
    const int w = mask.MaskWidth();
    const int h = mask.MaskHeight();
    if (w < 2 || h < 2) return;
    // Measured between two rows but also used for lengths along a row, so pixels are taken as
    // square.
    const float pixel = std::abs(mask.PixelCenter(0, 1).z - mask.PixelCenter(0, 0).z);
    const float strokeWidth = game.Stroke().width;
    // Spacing 0.6, stroke width 0.5 and pixels of 0.05 give every 6th row. At least 1, or the row
    // loop would not advance.
    const int step =
        std::max(1, static_cast<int>(std::lround(settings_.rowSpacing * strokeWidth / std::max(pixel, 1e-6f))));
    // The paper under the road is enclosed too, but a player sees only what the road leaves free.
    const auto open = [&](int ix, int iz) {
        // Only zero pixels count as colourable; testing this first saves the raycast for the
        // others.
        if (masked[static_cast<std::size_t>(ix + iz * w)] != 0) return false;
        const engine::Vec3 p = mask.PixelCenter(ix, iz);
        for (const engine::RaycastHit& hit : engine::Physics::RaycastAll({p.x, 1000.0f, p.z}, {0, -1, 0}, 2000.0f))
            if (hit.collider && !hit.collider->IsTrigger()) return false;
        return true;
    };
    bool reverse = false;
    // With a step of 6, even passes take rows 3, 9, 15 and odd ones 0, 6, 12.
    for (int iz = pass % 2 == 0 ? step / 2 : 0; iz < h; iz += step) {
        std::vector<Stroke> row;
        for (int ix = 0; ix < w;) {
            while (ix < w && !open(ix, iz)) ++ix;
            const int begin = ix;
            while (ix < w && open(ix, iz)) ++ix;
            // Too short a stroke ends before the drag begins.
            if (static_cast<float>(ix - begin) * pixel >= strokeWidth * 0.5f)
                row.push_back({mask.PixelCenter(begin, iz), mask.PixelCenter(ix - 1, iz)});
        }
        if (row.empty()) continue;
        if (reverse) {
            std::reverse(row.begin(), row.end());
            for (Stroke& stroke : row) std::swap(stroke.from, stroke.to);
        }
        // Flips only after a row that gave strokes, so empty rows do not break the back-and-forth
        // order.
        reverse = !reverse;
        strokes_.insert(strokes_.end(), row.begin(), row.end());
    }
}

void AutoplayBot::NextStroke(const FillingGame& game) {
    strokeDistance_ = 0.0f;
    if (++strokeIndex_ >= strokes_.size()) PlanStrokes(game, ++pass_);
}

void AutoplayBot::Colour(const FillingGame& game, Events& out) {
    if (strokes_.empty()) {
        PlanStrokes(game, pass_);
        if (strokes_.empty()) {
            if (!warnedNothingToColour_)
                engine::Log::Warning(
                    "autoplay: the finish shows no enclosed area to colour; the crayon cannot be used up");
            warnedNothingToColour_ = true;
            Lift(out);
            return;
        }
    }
    const engine::Camera& camera = main_->MainCamera();
    const float height = game.CanvasHeight();
    const float w = static_cast<float>(engine::Screen::Width());
    const float h = static_cast<float>(engine::Screen::Height());
    const auto onScreen = [&](engine::Vec3 world, engine::Vec2& screenOut) {
        // Strokes come from the mask, so their height is replaced by the canvas's before
        // projecting.
        world.y = height;
        const engine::Vec3 s = camera.WorldToScreenPoint(world);
        screenOut = {s.x, s.y};
        return s.z > 0.0f && s.x >= 0.0f && s.y >= 0.0f && s.x < w && s.y < h;
    };
    engine::Vec2 screen;
    if (!down_) {
        // A player reaches only what the screen shows: strokes that start off it are passed over.
        for (std::size_t tries = 0; tries <= strokes_.size() && !strokes_.empty(); ++tries) {
            // Passing over strokes may plan a new, empty pass, hence the loop's emptiness test
            // before this index; its count ends the search when no start is visible.
            if (onScreen(strokes_[strokeIndex_].from, screen)) {
                MoveTo(screen, out);
                return;
            }
            NextStroke(game);
        }
        return;
    }
    // NextStroke may rebuild the list this refers into, so stroke must not be read after that
    // call.
    const Stroke& stroke = strokes_[strokeIndex_];
    const float length = (stroke.to - stroke.from).Length();
    strokeDistance_ += settings_.dragSpeed * game.Stroke().width * engine::Engine::Current().GetTime().deltaTime;
    // A stroke of zero length is done at once, which keeps the division below from dividing by
    // zero.
    const bool done = strokeDistance_ >= length;
    const engine::Vec3 at = done ? stroke.to : stroke.from + (stroke.to - stroke.from) * (strokeDistance_ / length);
    if (!onScreen(at, screen)) {
        Lift(out);
        NextStroke(game);
        return;
    }
    MoveTo(screen, out);
    if (done) {
        // Lifted where the stroke ends; the release frame still drags there.
        Lift(out);
        NextStroke(game);
    }
}

void AutoplayBot::MoveTo(engine::Vec2 position, Events& out) {
    pointer_ = position;
    // The flag is read before it is set: the first call after a lift presses, later ones move.
    out.push_back({down_ ? PointerFeed::Event::Kind::Move : PointerFeed::Event::Kind::Press, kFinger, position});
    down_ = true;
}

void AutoplayBot::Lift(Events& out) {
    // Makes repeated calls harmless: no release goes out without a press.
    if (!down_) return;
    out.push_back({PointerFeed::Event::Kind::Release, kFinger, pointer_});
    down_ = false;
}
