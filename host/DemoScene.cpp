#include "host/DemoScene.h"

#include "engine/action/Action.h"
#include "engine/action/ActionAppearance.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionMove.h"
#include "engine/action/ActionProgress.h"
#include "engine/action/ActionTransform.h"
#include "engine/action/Repeat.h"
#include "engine/action/Sequence.h"
#include "engine/action/Spawn.h"
#include "engine/base/Director.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/EventListenerAcceleration.h"
#include "engine/base/EventListenerCustom.h"
#include "engine/base/EventListenerKeyboard.h"
#include "engine/base/EventListenerTouchOneByOne.h"
#include "engine/base/Touch.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Camera.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/Label.h"
#include "engine/scene/LabelBMFont.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace hoplahost {

namespace {

using namespace vexa;

// The tag of the character's spin (Space), so that a spin is not started twice.
constexpr int kSpinTag = 7;

// Runs action forever on node.
void loop(Node* node, ActionInterval* action) {
    if (node && action) node->runAction(RepeatForever::create(action));
}

// An endless action that hands its node the time since it started (seconds) every frame.
class Animate : public Action {
public:
    using Fn = std::function<void(Node*, double)>;
    static Animate* create(Fn fn) {
        Animate* a = new (std::nothrow) Animate();
        if (!a) return nullptr;
        a->_fn = std::move(fn);
        a->autorelease();
        return a;
    }
    void startWithTarget(Node* target) override {
        Action::startWithTarget(target);
        _elapsed = 0.0;
        if (_fn) _fn(target, 0.0);
    }
    void step(float dt) override {
        _elapsed += dt;
        if (_fn && _target) _fn(_target, _elapsed);
    }
    bool isDone() const override { return false; }

private:
    Animate() = default;
    Fn _fn;
    double _elapsed = 0.0;
};

void animate(Node* node, Animate::Fn fn) {
    if (Animate* a = Animate::create(std::move(fn))) node->runAction(a);
}

// A texture drawn in code: fn gives the straight-alpha colour of each texel (rows from the top).
Texture2D* paint(const std::string& key, int w, int h, const std::function<Color4B(float, float)>& fn) {
    std::vector<uint8_t> px(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Color4B c = fn((x + 0.5f) / w, (y + 0.5f) / h);
            uint8_t* p = &px[(static_cast<std::size_t>(y) * w + x) * 4];
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = c.a;
        }
    return Director::getInstance()->getTextureCache()->addImage(Image(w, h, std::move(px)), key);
}

uint8_t channel(float v) {
    return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

Sprite* frameSprite(const std::string& name) {
    return Sprite::createWithSpriteFrameName(name);
}

// A rounded panel from the 160 x 160 panel image cut in nine (36 px corners), stretched to w x h.
Node* panel(float w, float h) {
    Texture2D* t = Director::getInstance()->getTextureCache()->addImage("ui/res/img/panel.png");
    Node* root = Node::create();
    root->setContentSize(Size(w, h));
    root->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    if (!t) return root;
    const float c = 36.0f, tw = static_cast<float>(t->getPixelsWide()),
                th = static_cast<float>(t->getPixelsHigh());
    const float cols[3] = {c, tw - 2 * c, c}, rows[3] = {c, th - 2 * c, c};
    const float dw[3] = {c, w - 2 * c, c}, dh[3] = {c, h - 2 * c, c};
    float ty = 0.0f, dy = h;
    for (int r = 0; r < 3; ++r) {
        float tx = 0.0f, dx = 0.0f;
        dy -= dh[r];
        for (int k = 0; k < 3; ++k) {
            Sprite* piece = Sprite::createWithTexture(t, Rect(tx, ty, cols[k], rows[r]));
            piece->setAnchorPoint(Vec2::ZERO);
            piece->setPosition(dx, dy);
            piece->setScale(dw[k] / cols[k], dh[r] / rows[r]);
            root->addChild(piece);
            tx += cols[k];
            dx += dw[k];
        }
        ty += rows[r];
    }
    return root;
}

// One map layer at a depth: ledges, springs and coins over a band taller than the screen at
// that depth, repeating every `period` units upwards so that the scrolling can wrap.
Node* mapLayer(float depth, const Color3B& tint, unsigned seed, Texture2D* glow) {
    Node* layer = Node::create();
    layer->setPositionZ(depth);
    const float period = 720.0f;
    const char* ledges[] = {"demo/pedal_plain.png", "demo/pedal_once.png", "demo/pedal_thorn.png"};
    unsigned s = seed;
    auto next = [&s]() {
        s = s * 1103515245u + 12345u;
        return static_cast<float>((s >> 8) & 0xFFFF) / 65535.0f;
    };
    // Wider and taller than the screen: a deeper layer shows more of the world.
    const float spread = 1.0f - depth / 935.0f;
    const float x0 = 324.0f - 380.0f * spread, x1 = 324.0f + 380.0f * spread;
    std::vector<Vec2> spots;
    for (float y = 0; y < period; y += 240.0f) {
        float x = x0 + next() * 300.0f;
        while (x < x1) {
            spots.push_back(Vec2(x, y + next() * 80.0f));
            x += 420.0f + next() * 260.0f;
        }
    }
    // The glows go under the layer's sprites in a group of their own, so that the layer draws
    // in two batches (glows, then everything from the sheet) instead of switching at every coin.
    Node* glows = Node::create();
    layer->addChild(glows, -1);
    const int copies = static_cast<int>(std::ceil(1080.0f * spread / period)) + 2;
    for (int copy = -1; copy < copies; ++copy) {
        unsigned kind = seed;
        for (const Vec2& p : spots) {
            kind = kind * 69069u + 1u;
            const Vec2 at(p.x, p.y + copy * period);
            Sprite* ledge = frameSprite(ledges[(kind >> 12) % 3]);
            if (!ledge) continue;
            ledge->setPosition(at);
            ledge->setColor(tint);
            layer->addChild(ledge);
            const unsigned what = (kind >> 16) % 4;
            if (what == 3) continue; // a bare ledge
            if (what == 0) {
                if (Sprite* spring = frameSprite("demo/spring.png")) {
                    spring->setAnchorPoint(Vec2(0.5f, 0.0f));
                    spring->setPosition(at + Vec2(40, 14));
                    spring->setColor(tint);
                    layer->addChild(spring);
                }
            } else {
                for (int i = -1; i <= 1; ++i) {
                    const Vec2 c = at + Vec2(i * 50.0f, 60.0f);
                    if (glow) {
                        Sprite* g = Sprite::createWithTexture(glow);
                        g->setBlendFunc(BlendFunc(BlendFactor::ONE, BlendFactor::ONE));
                        g->setColor(Color3B(255, 190, 60));
                        g->setOpacity(static_cast<uint8_t>(150 * tint.r / 255));
                        g->setPosition(c);
                        glows->addChild(g);
                    }
                    if (Sprite* coin = frameSprite("demo/coin.png")) {
                        coin->setPosition(c);
                        coin->setColor(tint);
                        coin->setScale(0.8f);
                        layer->addChild(coin);
                    }
                }
            }
        }
    }
    // The world scrolls down as if the camera climbed, 60 units a second at every depth: the
    // perspective makes the deeper layers move slower on screen.
    loop(layer,
         Sequence::create({MoveBy::create(period / 60.0f, Vec2(0, -period)), Place::create(Vec2::ZERO)}));
    return layer;
}

// The parts of the demo that follow the window's shape.
struct WindowFit {
    Scene* scene = nullptr; // the demo scene
    Sprite* sky = nullptr;  // a child of the default camera; may be null
    Node* top = nullptr;    // the interface along the top edge
    Node* middle = nullptr; // the interface halfway up
};

// The game's camera (near 600, far enough for the layer at -1000; in a window wider than tall
// the eye comes closer than 600, and the near plane comes halfway to z = 0), the sky filling
// the view, and the interface kept against the top edge: set up at the start and again after
// every projection change (the engine has reset the default camera to the window by then).
void fitToWindow(const WindowFit& fit) {
    Director* director = Director::getInstance();
    const Size win = director->getWinSize();
    const float zeye = director->getZEye();
    if (Camera* camera = fit.scene->getDefaultCamera())
        camera->initPerspective(60.0f, win.width / win.height, std::min(600.0f, zeye * 0.5f),
                                zeye + win.height * 0.5f + 500.0f);
    if (fit.sky) {
        const Size& cs = fit.sky->getContentSize();
        fit.sky->setPositionZ(-zeye);
        if (cs.width > 0 && cs.height > 0)
            fit.sky->setScale(std::max(win.width / cs.width, win.height / cs.height));
    }
    fit.top->setPositionY(win.height - 1080.0f);
    fit.middle->setPositionY((win.height - 1080.0f) * 0.5f);
}

} // namespace

Scene* createDemoScene() {
    Scene* scene = Scene::create();
    if (!scene) return nullptr;
    Director* director = Director::getInstance();
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile("demo/demo_sheet.plist");

    // The sky stays on screen: a child of the camera, at the eye distance in front of it.
    WindowFit fit;
    fit.scene = scene;
    Camera* camera = scene->getDefaultCamera();
    if (camera) fit.sky = Sprite::create("demo/bg_morning.png");
    if (fit.sky) camera->addChild(fit.sky, -100);

    // A soft round glow, added on top of what lies below it.
    Texture2D* glow = paint("demo/glow", 64, 64, [](float x, float y) {
        const float d = std::hypot(x - 0.5f, y - 0.5f) * 2.0f;
        const float a = std::max(0.0f, 1.0f - d);
        return Color4B(255, 255, 255, channel(a * a));
    });

    // Three map layers, the deepest drawn first and dimmed.
    scene->addChild(mapLayer(-1000.0f, Color3B(170, 160, 175), 7u, glow), 1);
    scene->addChild(mapLayer(-500.0f, Color3B(215, 205, 205), 21u, glow), 2);
    Node* front = Node::create();
    scene->addChild(front, 3);

    // The character bounces on a ledge of the front layer; tilting steers both sideways.
    Node* rig = Node::create();
    front->addChild(rig, 1);
    if (Sprite* ledge = frameSprite("demo/pedal_plain.png")) {
        ledge->setPosition(324, 300);
        rig->addChild(ledge);
    }
    Node* hero = frameSprite("demo/hero_stand.png");
    if (hero) {
        hero->setName("hero");
        hero->setAnchorPoint(Vec2(0.5f, 0.0f));
        hero->setPosition(324, 317);
        rig->addChild(hero, 1);
        // A jump of 160 units every 1.2 s.
        loop(hero, JumpBy::create(1.2f, Vec2::ZERO, 160.0f, 1));
    }
    for (int i = 0; i < 3; ++i) {
        Sprite* star = frameSprite("ui/res/img/star.png");
        if (!star) break;
        star->setPosition(264.0f + i * 60.0f, 500.0f);
        star->setRotation(i * 40.0f);
        star->setScale(0.85f);
        front->addChild(star);
        loop(star, RotateBy::create(4.0f, 360.0f));
    }

    // The interface, drawn by its own camera on top of the world.
    Camera* ui = Camera::createDefaultCamera();
    ui->setCameraFlag(Camera::USER5);
    ui->setDepth(1);
    scene->addChild(ui);
    Node* hud = Node::create();
    scene->addChild(hud, 10);
    fit.top = Node::create();
    fit.middle = Node::create();
    hud->addChild(fit.top);
    hud->addChild(fit.middle);

    if (Label* title = Label::createWithSystemFont("Hopla", "DejaVuSans-Bold", 84)) {
        title->setTextColor(Color4B(255, 250, 235, 255));
        title->enableOutline(Color4B(120, 52, 24, 255), 5);
        title->setPosition(324, 975);
        fit.top->addChild(title);
    }
    if (Label* sub = Label::createWithSystemFont("climb the morning rooftops", "DejaVuSans", 26, Size(420, 0),
                                                 TextHAlignment::CENTER)) {
        sub->setTextColor(Color4B(90, 50, 40, 255));
        sub->enableOutline(Color4B(255, 248, 235, 220), 2);
        sub->setPosition(324, 900);
        fit.top->addChild(sub);
    }

    // Score and height in the score font, the stage in the bold font, on a panel.
    Node* scorePanel = panel(250, 96);
    scorePanel->setPosition(145, 800);
    fit.top->addChild(scorePanel);
    if (LabelBMFont* score = LabelBMFont::create("12,480", "fonts/num_score.fnt")) {
        score->setPosition(125, 62);
        scorePanel->addChild(score);
        animate(score, [](Node* n, double t) {
            char text[32];
            const int v = 12480 + static_cast<int>(t * 95.0);
            std::snprintf(text, sizeof text, "%d,%03d", v / 1000, v % 1000);
            static_cast<LabelBMFont*>(n)->setString(text);
        });
    }
    if (LabelBMFont* height = LabelBMFont::create("36 m", "fonts/num_score.fnt")) {
        height->setScale(0.6f);
        height->setPosition(125, 26);
        scorePanel->addChild(height);
    }
    Node* stagePanel = panel(230, 70);
    stagePanel->setPosition(505, 800);
    fit.top->addChild(stagePanel);
    if (LabelBMFont* stage = LabelBMFont::create("STAGE 1-1", "fonts/bold_32.fnt")) {
        stage->setColor(Color3B(190, 90, 40));
        stage->setPosition(115, 35);
        stagePanel->addChild(stage);
    }

    // A strip of icons scrolling through a window: only what lies inside the window shows.
    Node* strip = panel(420, 110);
    strip->setPosition(324, 110);
    hud->addChild(strip);
    Node* window = Node::create();
    window->setContentSize(Size(380, 80));
    window->setPosition(20, 15);
    strip->addChild(window);
    ClippingNode* clip = ClippingNode::create(window);
    strip->addChild(clip, 1);
    Node* ticker = Node::create();
    clip->addChild(ticker);
    const char* icons[] = {"demo/coin.png", "ui/res/img/star.png", "ui/res/img/lock.png", "demo/spring.png"};
    for (int i = 0; i < 12; ++i) {
        Sprite* icon = frameSprite(icons[i % 4]);
        if (!icon) continue;
        icon->setPosition(40.0f + i * 75.0f, 55.0f);
        const float side = std::max(icon->getContentSize().width, icon->getContentSize().height);
        icon->setScale(60.0f / side);
        ticker->addChild(icon);
    }
    // Four icons a period: after moving one period left the strip looks as it started.
    loop(ticker,
         Sequence::create({MoveBy::create(300.0f / 70.0f, Vec2(-300, 0)), Place::create(Vec2::ZERO)}));
    DrawNode* frame = DrawNode::create();
    frame->setLineWidth(2.0f);
    frame->drawRect(Vec2(20, 15), Vec2(400, 95), Color4F(0.55f, 0.35f, 0.25f, 0.6f));
    strip->addChild(frame, 2);

    // The height bar grows from the bottom; the radial timer sweeps around the lock.
    Texture2D* barTex = paint("demo/bar", 24, 300, [](float x, float y) {
        const float edge = std::min(std::min(x, 1.0f - x) * 24.0f, std::min(y, 1.0f - y) * 300.0f);
        const float a = std::clamp(edge / 2.0f, 0.0f, 1.0f);
        return Color4B(channel(1.0f - 0.2f * y), channel(0.55f + 0.35f * (1.0f - y)), channel(0.15f),
                       channel(a));
    });
    Texture2D* trackTex = paint("demo/track", 32, 308, [](float x, float y) {
        const float edge = std::min(std::min(x, 1.0f - x) * 32.0f, std::min(y, 1.0f - y) * 308.0f);
        return Color4B(70, 40, 30, channel(std::clamp(edge / 2.0f, 0.0f, 1.0f) * 0.55f));
    });
    if (Sprite* track = Sprite::createWithTexture(trackTex)) {
        track->setPosition(610, 540);
        fit.middle->addChild(track);
    }
    if (ProgressTimer* bar = ProgressTimer::create(Sprite::createWithTexture(barTex))) {
        bar->setType(ProgressTimer::Type::BAR);
        bar->setMidpoint(Vec2(0.5f, 0.0f));
        bar->setBarChangeRate(Vec2(0.0f, 1.0f));
        bar->setPosition(610, 540);
        fit.middle->addChild(bar);
        loop(bar, ProgressFromTo::create(16.0f / 3.0f, 20.0f, 100.0f));
    }
    Texture2D* ringTex = paint("demo/ring", 96, 96, [](float x, float y) {
        const float d = std::hypot(x - 0.5f, y - 0.5f) * 96.0f;
        const float a = std::clamp(std::min(d - 34.0f, 46.0f - d), 0.0f, 1.0f);
        return Color4B(120, 220, 140, channel(a));
    });
    if (Sprite* lock = frameSprite("ui/res/img/lock.png")) {
        lock->setPosition(560, 960);
        fit.top->addChild(lock);
    }
    if (ProgressTimer* timer = ProgressTimer::create(Sprite::createWithTexture(ringTex))) {
        timer->setPosition(560, 960);
        fit.top->addChild(timer);
        loop(timer, ProgressFromTo::create(4.0f, 0.0f, 100.0f));
    }
    hud->setCameraMask(Camera::USER5);
    fitToWindow(fit);

    // Input, so that a player sees it arrive: a tap (mouse, touch, a controller's south
    // button) leaves a ring where it landed, Space spins the character, and the tilt (arrows,
    // A/D, the left stick) steers it as the game does (3.5 x the reading).
    EventDispatcher* events = director->getEventDispatcher();
    if (EventListenerCustom* resized = EventListenerCustom::create(Director::EVENT_PROJECTION_CHANGED,
                                                                   [fit](EventCustom*) { fitToWindow(fit); }))
        events->addEventListenerWithSceneGraphPriority(resized, scene);
    if (EventListenerTouchOneByOne* taps = EventListenerTouchOneByOne::create()) {
        taps->onTouchBegan = [hud, ring = RefPtr<Texture2D>(ringTex)](Touch* touch, Event*) {
            Sprite* mark = Sprite::createWithTexture(ring.get());
            if (!mark) return false;
            mark->setName("tap");
            mark->setColor(Color3B(255, 240, 120));
            mark->setPosition(touch->getLocation());
            mark->setCameraMask(Camera::USER5);
            hud->addChild(mark, 100);
            mark->runAction(Sequence::create(
                {Spawn::create({ScaleTo::create(0.5f, 1.8f), FadeOut::create(0.5f)}), RemoveSelf::create()}));
            return true;
        };
        events->addEventListenerWithSceneGraphPriority(taps, scene);
    }
    if (hero) {
        if (EventListenerKeyboard* keys = EventListenerKeyboard::create()) {
            keys->onKeyPressed = [hero](EventKeyboard::KeyCode code, Event*) {
                if (code != EventKeyboard::KeyCode::KEY_SPACE || hero->getActionByTag(kSpinTag)) return;
                Action* spin = RotateBy::create(0.5f, 360.0f);
                spin->setTag(kSpinTag);
                hero->runAction(spin);
            };
            events->addEventListenerWithSceneGraphPriority(keys, scene);
        }
    }
    auto tilt = std::make_shared<float>(0.0f);
    if (EventListenerAcceleration* tilts = EventListenerAcceleration::create(
            [tilt](Acceleration* a, Event*) { *tilt = static_cast<float>(a->x); }))
        events->addEventListenerWithSceneGraphPriority(tilts, scene);
    rig->schedule(
        [rig, tilt](float dt) {
            const float x = std::clamp(rig->getPositionX() + *tilt * 3.5f * 60.0f * dt, -250.0f, 250.0f);
            rig->setPositionX(x);
        },
        "steer");
    return scene;
}

} // namespace hoplahost
