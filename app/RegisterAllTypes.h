#pragma once

/// Registers the component types of every module (engine, toolkit, JSON, road, ads, drawing, game),
/// so that any asset file the game ships can be read. The app, the tests and the benchmarks call it
/// instead of listing modules; calling it again is harmless.
void RegisterAllTypes();
