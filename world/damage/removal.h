// An object leaving the world: its deletion with what it takes along (the
// player's wreck in its place, a belt's object recycled, its docks, the
// kill tally), and the player's wreck.
#pragma once

struct SceneItem;

// Takes the object out of the world; the object, or null when it stays (a
// belt's object recycled, a parked one, or none given).
SceneItem *dunDeleteSceneItem(SceneItem *item);
// The deletion of a removal, whose destruction its caller records at once:
// the controlled object's target, goal and autopilot target are left for
// `dunRecordDestruction` to forget as it forgets a destroyed object's (a
// new pick, the drive's program started again).
SceneItem *dunDeleteRemovedSceneItem(SceneItem *item);
// The drifting wreck that takes the player's ship's place and the end of
// the mission it starts.
SceneItem *dunCreatePlayerWreck(SceneItem *ship);
