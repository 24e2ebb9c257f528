/*
 * Builds a level's win and lose conditions from its description and tests them in list order. Each
 * element becomes a single condition or a composite with sub-conditions, and carries the verdict
 * it gives when it holds: 1 for a win, 2 for a loss. Ownership forms a tree, with the checker
 * holding the top level and each composite its own entries. Lookups by type walk that whole tree,
 * while adding and removing work on the top level only.
 */
#include "game/world/CGameResultChecker.h"

#include "game/world/CResultCondition_Composite.h"
#include "game/world/CResultCondition_GlowwormNum.h"
#include "game/world/CResultCondition_Time.h"
#include "game/world/CResultCondition_coinNum.h"
#include "game/world/CResultCondition_height.h"
#include "game/world/CResultCondition_oneCoinNum.h"
#include "game/world/CResultCondition_playerDead.h"
#include "game/world/CResultCondition_score.h"

#include <algorithm>
#include <functional>
#include <new>

CGameResultChecker* CGameResultChecker::create() {
    auto* c = new (std::nothrow) CGameResultChecker();
    if (c) c->autorelease();
    return c;
}

CGameResultChecker::~CGameResultChecker() {
    clearConditions();
}

void CGameResultChecker::clearConditions() {
    std::vector<CResultCondition*> owned;
    // The member is emptied before anything is deleted, so it never holds a dangling pointer.
    owned.swap(_conditions);
    std::sort(owned.begin(), owned.end());
    // addCondition accepts the same pointer twice. Sorting brings equal pointers together and
    // unique keeps one of each, so each condition is deleted once.
    owned.erase(std::unique(owned.begin(), owned.end()), owned.end());
    for (CResultCondition* c : owned)
        delete c;
}

namespace {

int resultOf(const vexa::ValueMap& element) {
    const std::string type = vexa::valueForKey(element, "type").asString();
    if (type == "win") return 1;
    if (type == "lost") return 2;
    // Any other text gives 0, which check reads as no verdict.
    return 0;
}

// The operator of a condition map: "op" when present (any code, also one that never holds),
// else the condition's default.
int opOf(const vexa::ValueMap& map, int fallback) {
    auto it = map.find("op");
    return it == map.end() ? fallback : it->second.asInt();
}

} // namespace

bool CGameResultChecker::init(const vexa::ValueMap& desc) {
    clearConditions();
    // Pushed first because check stops at the first verdict: a player who dies in the same tick
    // that a win condition holds has lost.
    if (CResultCondition* dead = CResultCondition_playerDead::create()) {
        dead->result = 2;
        _conditions.push_back(dead);
    }
    const vexa::Value& list = vexa::valueForKey(desc, "resultConditions");
    for (const vexa::Value& v : list.asValueVector()) {
        const vexa::ValueMap& element = v.asValueMap();
        const int result = resultOf(element);
        const vexa::Value& conditions = vexa::valueForKey(element, "conditions");
        CResultCondition* condition = nullptr;
        // The shape of "conditions" picks the kind: a map is one condition, a list is a composite.
        // Any other type leaves condition null and the element is skipped.
        if (conditions.getType() == vexa::Value::Type::MAP) {
            condition = createCondition(conditions.asValueMap());
        } else if (conditions.getType() == vexa::Value::Type::VECTOR) {
            CResultCondition_Composite* composite = CResultCondition_Composite::create();
            if (!composite) continue;
            // Only the exact text "or" selects OR; a missing or different "compositeOp" means AND.
            composite->combination = vexa::valueForKey(element, "compositeOp").asString() == "or"
                                         ? CResultCondition_Composite::COMBINATION_OR
                                         : CResultCondition_Composite::COMBINATION_AND;
            const vexa::ValueVector& subs = conditions.asValueVector();
            for (const vexa::Value& s : subs) {
                CResultCondition* sub = createCondition(s.asValueMap());
                // An entry with no known key is left out and the composite is built from the
                // remaining ones.
                if (!sub) continue;
                sub->result = result;
                composite->addSubCondition(sub);
            }
            // A list whose entries all failed would otherwise become an "and" of nothing,
            // which always holds and would end the level at once. A list that is empty in the
            // file keeps its plain meaning.
            if (!subs.empty() && composite->conditions.empty()) {
                // The composite is not in _conditions yet, so nothing else would delete it.
                delete composite;
                continue;
            }
            condition = composite;
        }
        if (!condition) continue;
        condition->result = result;
        _conditions.push_back(condition);
    }
    return true;
}

// The order of these tests is part of the format: a map with both "coinNum" and "time" becomes a
// coin condition and its "time" is ignored.
CResultCondition* CGameResultChecker::createCondition(const vexa::ValueMap& map) {
    auto has = [&map](const char* key) { return map.count(key) != 0; };
    auto intOf = [&map](const char* key) { return vexa::valueForKey(map, key).asInt(); };
    if (has("coinNum")) {
        auto* c = CResultCondition_coinNum::create();
        if (!c) return nullptr;
        c->target = intOf("coinNum");
        c->limit = intOf("maxNum");
        c->op = opOf(map, CResultCondition::OP_GREATER_EQUAL);
        return c;
    }
    if (has("oneCoinNum")) {
        auto* c = CResultCondition_oneCoinNum::create();
        if (!c) return nullptr;
        c->target = intOf("oneCoinNum");
        // "type" here is the kind of coin; the "type" that holds "win" or "lost" sits one level
        // up, in the element.
        c->coinType = intOf("type");
        c->limit = intOf("maxNum");
        c->op = opOf(map, CResultCondition::OP_GREATER_EQUAL);
        return c;
    }
    if (has("height")) {
        auto* c = CResultCondition_height::create();
        if (!c) return nullptr;
        c->target = static_cast<float>(intOf("height"));
        c->op = opOf(map, CResultCondition::OP_GREATER_EQUAL);
        return c;
    }
    if (has("time")) {
        auto* c = CResultCondition_Time::create();
        if (!c) return nullptr;
        c->target = static_cast<float>(intOf("time"));
        // The default for time is strictly greater, unlike the other kinds, which default to
        // greater or equal.
        c->op = opOf(map, CResultCondition::OP_GREATER);
        return c;
    }
    if (has("scroe")) {
        auto* c = CResultCondition_score::create();
        if (!c) return nullptr;
        // The key is spelled this way in the level data; changing it here would make such
        // conditions unknown.
        c->target = intOf("scroe");
        c->op = opOf(map, CResultCondition::OP_GREATER_EQUAL);
        return c;
    }
    if (has("glowworm")) {
        auto* c = CResultCondition_GlowwormNum::create();
        if (!c) return nullptr;
        c->target = intOf("glowworm");
        c->limit = intOf("maxNum");
        c->op = opOf(map, CResultCondition::OP_GREATER_EQUAL);
        return c;
    }
    return nullptr;
}

int CGameResultChecker::check(CGameWorld* world) {
    for (CResultCondition* c : _conditions)
        if (int r = c->getResult(world)) return r;
    return 0;
}

void CGameResultChecker::addCondition(CResultCondition* c) {
    if (c) _conditions.push_back(c);
}

bool CGameResultChecker::removeCondition(CResultCondition* c) {
    // std::remove compares pointers and moves the kept entries forward, so the test order
    // survives. A condition nested in a composite is not found and is left alone.
    auto it = std::remove(_conditions.begin(), _conditions.end(), c);
    if (it == _conditions.end()) return false;
    _conditions.erase(it, _conditions.end());
    // Deleted once, however many entries named it. On the false path above, c still belongs to
    // whoever held it.
    delete c;
    return true;
}

namespace {

void walk(const std::vector<CResultCondition*>& list, CResultCondition::TYPE t,
          const std::function<bool(CResultCondition*)>& found) {
    // Depth first; found returns true to stop.
    std::function<bool(const std::vector<CResultCondition*>&)> visit = [&](const auto& conditions) {
        for (CResultCondition* c : conditions) {
            // A match is offered before its children are visited. When found returns false the
            // walk still goes down, so a search for composites also reports nested ones.
            if (c->type() == t && found(c)) return true;
            if (c->type() == CResultCondition::TYPE_COMPOSITE &&
                visit(static_cast<CResultCondition_Composite*>(c)->conditions))
                return true;
        }
        return false;
    };
    visit(list);
}

} // namespace

CResultCondition* CGameResultChecker::getCondition(CResultCondition::TYPE t) const {
    CResultCondition* first = nullptr;
    walk(_conditions, t, [&first](CResultCondition* c) {
        first = c;
        // True ends the walk at the first match. With the list [dead, composite [height, time]], a
        // search for height returns the one inside the composite.
        return true;
    });
    return first;
}

std::vector<CResultCondition*> CGameResultChecker::getConditionVec(CResultCondition::TYPE t) const {
    std::vector<CResultCondition*> all;
    walk(_conditions, t, [&all](CResultCondition* c) {
        all.push_back(c);
        // False keeps the walk going through the whole tree.
        return false;
    });
    return all;
}
