// The one translation unit that compiles tinygltf; its switches are in CMakeLists.txt.
#include <nlohmann/json.hpp>

#include <fstream>  // tinygltf's writer needs it even without its file callbacks
#define TINYGLTF_IMPLEMENTATION
#include <tiny_gltf.h>
