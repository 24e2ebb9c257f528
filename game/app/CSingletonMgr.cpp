#include "game/app/CSingletonMgr.h"

std::vector<std::function<void()>>& CSingletonMgr::functions() {
    static std::vector<std::function<void()>> list;
    return list;
}

void CSingletonMgr::regiserGlobalInstanceDestoryFun(std::function<void()> fn) {
    functions().push_back(std::move(fn));
}

void CSingletonMgr::destoryAllGlobalInstance() {
    auto& list = functions();
    while (!list.empty()) {
        // Take the newest out first: its destructor may register or destroy others.
        std::function<void()> fn = std::move(list.back());
        list.pop_back();
        if (fn) fn();
    }
}

size_t CSingletonMgr::count() {
    return functions().size();
}
