#pragma once
// LogoScene (tag 401): the first scene. It shows the logo dialog (dialog 21), which
// initialises the game's data and moves on to the entry scene.

#include "engine/scene/Scene.h"

class LogoScene : public vexa::Scene {
public:
    /** A logo scene, autoreleased; null when its init fails. */
    static LogoScene* create();
    bool init() override;

protected:
    LogoScene() = default;
};
