#pragma once

/// Makes the game components and settings records known to asset files by their class names.
void RegisterGameTypes();
