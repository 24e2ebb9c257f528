#pragma once
// CSingletonMgr: the process-wide list of the destroy functions of every singleton manager,
// in creation order. At exit destoryAllGlobalInstance() runs them newest first, so a manager
// may use in its destructor every singleton that was created before it.

#include <functional>
#include <vector>

class CSingletonMgr {
public:
    /** Appends a destroy function. */
    static void regiserGlobalInstanceDestoryFun(std::function<void()> fn);
    /** Calls the destroy functions from the last registered to the first, then empties the list.
     *  Functions registered while this runs (a destructor that creates a singleton) run too. */
    static void destoryAllGlobalInstance();
    /** Number of registered destroy functions. */
    static size_t count();

private:
    static std::vector<std::function<void()>>& functions();
};
