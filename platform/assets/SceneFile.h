#pragma once
// Scene files: {"type": "Scene", "name": "Main", "objects": [...]} under the content folder, with
// the object syntax of templates (template instances included).
#include <string_view>

namespace tb {

class Engine;

// Loads "<content>/<path>.json" as a new scene (additively: scenes already loaded stay), named by
// its "name" key or else the file name. Every object and component is created and every field set
// before any Awake runs; then the roots wake in order. Returns the scene handle, or 0 with one
// error (naming the file and the field) and nothing created.
int LoadScene(Engine& engine, std::string_view path);

}  // namespace tb
