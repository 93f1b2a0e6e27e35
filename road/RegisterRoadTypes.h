#pragma once

/// Registers the road's component types ("RoadPoint", "Road", "DynamicRoad") for asset files.
void RegisterRoadTypes();
