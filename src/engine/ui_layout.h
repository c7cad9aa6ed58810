// SPDX-License-Identifier: MIT
// Where UI objects are: the geometry behind RectTransform, shared by the UI
// system's hit tests and the renderer. Every canvas covers the screen with its
// origin at the bottom-left corner and ScaleFactor() pixels per unit. Each
// object below it has a rect in its own frame; its place in the parent's frame
// comes from its rect transform's anchors (not from a stale transform), so the
// results hold right after a screen resize, before any layout pass.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/camera.h"
#include "platform/scene_object.h"
#include "platform/ui.h"

namespace curbside {
class World;
}

namespace curbside::ui {

// What the UI system lays out on its next pass, besides everything after a
// change of the screen size or of the tree: the objects whose canvas or rect
// values were set. One per world; the setters fill it, the pass empties it.
struct LayoutQueue {
    struct Entry {
        SceneObject* object;  // alive: a destroyed one changes the tree, which drops the queue
        bool subtree;         // its shape changed: the rects below move too
    };
    // Past this many entries the queue gives up and the next pass lays out all
    // (a world without a UI system never empties it).
    static constexpr size_t kMaxEntries = 1024;
    std::vector<Entry> entries;
    bool overflowed = false;
    // The screen changed size since the last pass: it lays out all. The screen
    // says so when it is set, so that a pass need not ask it each frame.
    bool resized = false;
    // Bumped by each pass: an object queued in this round is not queued again.
    uint64_t round = 1;
    // Counts every change a rect's anchor reference may read; see LayoutStamp.
    uint64_t stamp = 1;
    uint64_t stampTree = 0;
    int stampWidth = 0, stampHeight = 0;
};
LayoutQueue& LayoutQueueOf(World& world);
// Queues `object` (its canvas's or rect's values changed).
void QueueLayout(World& world, SceneObject& object, bool subtree);
// A number that stays the same while no rect or canvas value, screen size or
// tree changed in the world: a rect's place computed at one stamp holds while
// the stamp does.
uint64_t LayoutStamp(World& world);

// The nearest canvas from the object up, the object included; nullptr if none.
Canvas* CanvasOf(const SceneObject& object);
// The object's rect in its own frame, in reference units.
Rect LocalRectOf(const SceneObject& object);
// From the object's frame to screen pixels.
Matrix4x4 LocalToScreen(const SceneObject& object);
// A screen point in the object's frame (the inverse of LocalToScreen in the
// screen's plane).
Vector2 ScreenToLocal(const SceneObject& object, Vector2 screen);
// The screen bounds of the object's rect, in pixels.
Rect ScreenBounds(const SceneObject& object);
// Puts a canvas's object at the screen origin with the canvas's scale.
void PlaceCanvas(Canvas& canvas);
// Whether the canvas's object is where PlaceCanvas puts it.
bool CanvasPlaced(const Canvas& canvas);

}  // namespace curbside::ui
