#pragma once

#include <string>
#include <vector>

#include "platform/core/Vec3.h"

class DynamicRoad;

/// One level as the checker measures it: the route's centre line from its first point to its last,
/// sampled along its length with the road's width there and whether a floor is there (the road's
/// end points leave gaps), and where the items and the goal meet the route.
struct LevelSurvey {
    struct Sample {
        engine::Vec3 position;
        /// Full width, edge to edge.
        float width = 0.0f;
        /// Length along the centre line from the route's start.
        float arc = 0.0f;
        bool onFloor = true;
    };
    /// Something placed on the road, and the route sample nearest to it.
    struct Placed {
        std::string name;
        engine::Vec3 position;
        int sample = 0;
    };

    /// Samples a generated road about step units apart, by its own curves, its points' widths and
    /// where it says its floor is.
    static std::vector<Sample> SampleRoute(const DynamicRoad& road, float step);
    /// The sample nearest to position, in plan and height together.
    int NearestSample(const engine::Vec3& position) const;
    /// Adds a placed thing at its nearest sample.
    void Place(std::vector<Placed>& list, const std::string& thing, const engine::Vec3& position) const;
    /// Length of the route in plan between two samples.
    float PlanArc(int from, int to) const;

    std::string name;
    std::vector<Sample> samples;
    std::vector<Placed> items;
    std::vector<Placed> goals;
    /// The floor slab's thickness below the surface.
    float thickness = 0.0f;
};
