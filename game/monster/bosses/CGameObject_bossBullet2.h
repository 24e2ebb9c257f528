#pragma once
// CGameObject_bossBullet2: the third boss's bullet, a CGameObject_bossBullet of its own layout
// ("QT/bossBullet-3.csb") whose body box sits where the layout's "pnl_phySize" stands.

#include "game/monster/bosses/CGameObject_bossBullet.h"

class CGameObject_bossBullet2 : public CGameObject_bossBullet {
public:
    static constexpr const char* kDefaultLayout = "QT/bossBullet-3.csb";

    /** An autoreleased bullet of the layout at path ("" for the default); null when it does not
     *  load or lacks "pnl_phySize". */
    static CGameObject_bossBullet2* create(const std::string& path) {
        return createOf<CGameObject_bossBullet2>(path);
    }

protected:
    friend class CGameObject_bossBullet;
    CGameObject_bossBullet2() = default;

    const char* defaultLayout() const override { return kDefaultLayout; }
    vexa::Vec2 bodyOffset(const vexa::Node* sizeChild) const override;
};
