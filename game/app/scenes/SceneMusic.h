#pragma once
// The music of a menu scene starts on the next frame, out of the scene's enter call, through a
// one-shot timer of the scene itself: a scene that leaves the stage first starts nothing.

namespace vexa {
class Scene;
} // namespace vexa

/** Starts file, looping, on the scene's next update while it is on stage. */
void startSceneMusicNextFrame(vexa::Scene* scene, const char* file);
