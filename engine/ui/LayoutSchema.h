#pragma once
// LayoutSchema: the fields a layout node may carry, per node kind, with their types and bounds,
// and the properties a timeline track may animate. One static table shared by the loader (which
// checks every ".csb" file against it before it makes a node) and by the layout compiler (which
// turns the attributes of a layout source into typed JSON with it). Kinds outside the table are
// extension kinds (armatures, skeletons, ...): only their common fields are checked.

#include <string>
#include <vector>

namespace vexa::ui {

class LayoutSchema {
public:
    enum class FieldType {
        BOOL,
        INT,    // integer in [min, max]
        NUMBER, // finite number in [min, max]
        STRING, // at most max bytes
        COLOR,  // "#rrggbb"
        VEC2,   // [x, y], each in [min, max]
        SIZE,   // [w, h], each in [min, max]
        INSETS, // [left, top, right, bottom], each in [min, max]
        ENUM,   // one of the '|'-separated options
        NODES,  // the children array (structure, not a value)
    };

    struct Field {
        const char* name;
        FieldType type;
        double min;
        double max;
        /** ENUM options "a|b|c"; null otherwise. */
        const char* options;
        /** Kinds that have the field (bits of kindBit); ~0u for every kind. */
        unsigned kinds;
        /** One line for docs and tool messages. */
        const char* help;
    };

    /** The field of a kind (common fields included), or null when the kind has no such field.
     *  Extension kinds have the common fields only. */
    static const Field* findField(const std::string& kind, const std::string& name);
    /** Every field of the table. */
    static const std::vector<Field>& fields();
    /** True for the kinds the engine makes itself ("Node", "Sprite", "Button", ...). */
    static bool isBuiltInKind(const std::string& kind);
    static const std::vector<std::string>& builtInKinds();
    /** A kind name other files may use: a letter, then letters, digits or '_', at most 64. */
    static bool isValidKindName(const std::string& kind);

    /** The timeline property of that name ("pos", "scale", "rot", "opacity", "color",
     *  "visible", "anchor", "size", "z", "image"), or null. */
    static const Field* findTrackProperty(const std::string& name);
    static const std::vector<Field>& trackProperties();
    /** The key-frame easings ("linear", "step", "sineIn", ...). */
    static const std::vector<std::string>& easings();
    static bool isEasing(const std::string& name);

    /** True when text is an option of an ENUM field. */
    static bool hasOption(const Field& field, const std::string& text);

    /** The bit of a built-in kind in Field::kinds (0 for extension kinds). */
    static unsigned kindBit(const std::string& kind);
};

} // namespace vexa::ui
