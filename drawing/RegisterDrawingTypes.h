#pragma once

/// Makes the drawing components known to asset files by their class names.
void RegisterDrawingTypes();
