#pragma once
// DemoScene: what the host shows until the game's own scenes exist: the morning rooftops with
// ledges, springs and coins on three map layers at depths 0, -500 and -1000 scrolling past
// the perspective camera, the character bouncing on a ledge, a title label, a bitmap-font score
// and a stage name, a clipped strip of icons, a height bar and a radial timer. It answers input
// (a tap leaves a ring, Space spins the character, the tilt steers it) and follows the window's
// shape (camera, sky and the interface's top edge). It uses the demo art under res/demo/,
// res/ui/ and res/fonts/ (found through FileUtils) and leaves out what is missing.

namespace vexa {
class Scene;
}

namespace hoplahost {

/** The demo scene (autoreleased), or null when a scene cannot be made. */
vexa::Scene* createDemoScene();

} // namespace hoplahost
