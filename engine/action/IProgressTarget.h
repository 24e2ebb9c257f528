#pragma once
// IProgressTarget: what the progress actions need of a node that shows a percentage (a
// progress timer gauge). A node class implements it next to deriving from Node; the
// progress actions find it on their target by a cross cast and do nothing on other nodes.

namespace vexa {

class IProgressTarget {
public:
    virtual ~IProgressTarget() = default;
    /** Percent, 0 .. 100. */
    virtual void setPercentage(float percentage) = 0;
    virtual float getPercentage() const = 0;
};

} // namespace vexa
