// SPDX-License-Identifier: MIT
#include <emscripten.h>

#include <string>

#include "app/page_bridge.h"
#include "engine/state_dump.h"
#include "engine/world.h"

namespace curbside {
namespace {
World* connected = nullptr;
}  // namespace

void ConnectPage(World& world) { connected = &world; }

}  // namespace curbside

// The state dump as JSON text, valid until the next call; "{}" before the
// game runs. The page reads it with UTF8ToString.
extern "C" EMSCRIPTEN_KEEPALIVE const char* curbside_state_dump() {
    static std::string text;
    text = "{}";
    if (curbside::World* world = curbside::connected) {
        curbside::World::Use use(*world);
        text = curbside::StateDump(*world).dump();
    }
    return text.c_str();
}
