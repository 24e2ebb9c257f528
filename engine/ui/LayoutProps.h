#pragma once
// LayoutProps: readers for the fields of a layout node as the loader hands them to node
// creators (a ValueMap: numbers, bools, strings, and vectors of numbers for points, sizes and
// insets). A missing or mistyped field gives the default. Creators of extension kinds
// (armatures, skeletons) use these so they need no JSON.

#include "engine/base/Color.h"
#include "engine/base/Size.h"
#include "engine/base/Value.h"
#include "engine/base/Vec2.h"

#include <string>

namespace vexa::ui {

class LayoutProps {
public:
    static bool has(const ValueMap& fields, const std::string& key);
    static bool getBool(const ValueMap& fields, const std::string& key, bool fallback);
    static int getInt(const ValueMap& fields, const std::string& key, int fallback);
    static float getFloat(const ValueMap& fields, const std::string& key, float fallback);
    static std::string getString(const ValueMap& fields, const std::string& key,
                                 const std::string& fallback = "");
    /** A field of two numbers ([x, y]). */
    static Vec2 getVec2(const ValueMap& fields, const std::string& key, const Vec2& fallback);
    static Size getSize(const ValueMap& fields, const std::string& key, const Size& fallback);
    /** A field of four numbers ([left, top, right, bottom]); false when absent. */
    static bool getInsets(const ValueMap& fields, const std::string& key, float out[4]);
    /** A "#rrggbb" field. */
    static Color3B getColor(const ValueMap& fields, const std::string& key, const Color3B& fallback);

    /** Parses "#rrggbb" (either case); false for anything else. */
    static bool parseColor(const std::string& text, Color3B* out);
    /** "#rrggbb" in lower case. */
    static std::string formatColor(const Color3B& color);
};

} // namespace vexa::ui
