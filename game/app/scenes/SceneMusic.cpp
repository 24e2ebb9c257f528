/*
 * Defers a scene's background music to a zero-delay timer owned by that scene.
 */
#include "game/app/scenes/SceneMusic.h"

#include "engine/audio/MusicEngine.h"
#include "engine/scene/Scene.h"

#include <string>

void startSceneMusicNextFrame(vexa::Scene* scene, const char* file) {
    if (!scene) return;
    // The lambda captures this copy, so the caller's pointer need not outlive the call.
    std::string name = file;
    scene->scheduleOnce(
        [name](float) {
            if (vexa::MusicEngine* music = vexa::MusicEngine::getInstance())
                music->playBackgroundMusic(name, true);
        },
        0.0f, "sceneMusic");
}
