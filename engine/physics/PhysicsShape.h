#pragma once
// PhysicsShape: one piece of a body's outline (box, polygon, circle or edge segment) with its
// material, tag, sensor flag and the filtering data of the contact rule. A shape belongs to at most
// one PhysicsBody, which retains it; its geometry is in the body's space (design units, y up),
// moved by its offset. Setters apply to new contacts at once; contacts in progress keep the
// decision taken when they began. Main thread only; safe to call from contact callbacks.

#include "engine/base/Ref.h"
#include "engine/base/Vec2.h"
#include "engine/physics/PhysicsMaterial.h"

struct cpShape;

namespace vexa {

class PhysicsBody;
class PhysicsWorld;

class PhysicsShape : public Ref {
public:
    enum class Type { BOX, POLYGON, CIRCLE, EDGESEGMENT };
    /** Every bit: the default of the three masks. */
    static constexpr unsigned int ALL_BITS = 0xFFFFFFFFu;

    ~PhysicsShape() override;

    Type getType() const { return _type; }
    /** The body the shape belongs to (not owned), or null. A shape removed from its body
     *  inside a contact callback keeps answering its body until the world applied the
     *  removal (so the separate callback still sees it). */
    PhysicsBody* getBody() const { return _body; }

    void setTag(int tag) { _tag = tag; }
    int getTag() const { return _tag; }

    const PhysicsMaterial& getMaterial() const { return _material; }
    void setMaterial(const PhysicsMaterial& material);
    float getDensity() const { return _material.density; }
    void setDensity(float density);
    float getRestitution() const { return _material.restitution; }
    void setRestitution(float restitution);
    float getFriction() const { return _material.friction; }
    void setFriction(float friction);

    /** Area in square design units. */
    float getArea() const;
    /** density x area; sensors add nothing to their body's mass. */
    float getMass() const;
    /** Moment of inertia of getMass() about the body's origin. */
    float getMoment() const;
    /** The centre of the shape in the body's space. */
    virtual Vec2 getCenter() const = 0;

    /** Filtering (see PhysicsWorld for the rule). Defaults: masks ALL_BITS, group 0. */
    void setCategoryBitmask(unsigned int bits);
    unsigned int getCategoryBitmask() const { return _category; }
    void setCollisionBitmask(unsigned int bits);
    unsigned int getCollisionBitmask() const { return _collision; }
    void setContactTestBitmask(unsigned int bits);
    unsigned int getContactTestBitmask() const { return _contactTest; }
    /** 0 meets everything the masks allow; equal groups follow the masks; different non-zero
     *  groups never meet. Read when two shapes begin to touch. */
    void setGroup(int group) { _group = group; }
    int getGroup() const { return _group; }

    /** A sensor reports contacts but never collides. */
    void setSensor(bool sensor);
    bool isSensor() const { return _sensor; }

    /** Creation order, used to order the two shapes of a contact. */
    unsigned long long getSerial() const { return _serial; }

protected:
    explicit PhysicsShape(Type type);
    /** Takes ownership of shape (made without a body); false when it is null. */
    bool initShape(cpShape* shape, const PhysicsMaterial& material);
    virtual float computeArea() const = 0;
    virtual float computeMoment(float mass) const = 0;
    /** The body's mass depends on this shape (density, sensor or geometry changed). */
    void massChanged();

    cpShape* _cpShape = nullptr; // owned

private:
    friend class PhysicsBody;
    friend class PhysicsWorld;

    Type _type;
    PhysicsBody* _body = nullptr; // not owned: the body retains its shapes
    int _tag = 0;
    PhysicsMaterial _material;
    unsigned int _category = ALL_BITS;
    unsigned int _collision = ALL_BITS;
    unsigned int _contactTest = ALL_BITS;
    int _group = 0;
    bool _sensor = false;
    bool _detaching = false; // removed from its body, still in the space until the world applies it
    unsigned long long _serial;
};

} // namespace vexa
