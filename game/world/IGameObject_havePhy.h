#pragma once
// IGameObject_havePhy: the mix-in of world objects with a physics body. The body lives in the
// render node's physics slot (the node owns it; the object keeps a reference as well, so a
// body replaced on the node stays valid for it); its user data points back at the owning
// object, which is how the world's contact listener finds the two objects of a contact and
// calls their contact operations. The contact operations run inside the physics step: never
// change the physics world there (the engine queues such changes until after the step).

namespace vexa {
class Node;
class PhysicsBody;
class PhysicsContact;
class PhysicsContactPostSolve;
class PhysicsContactPreSolve;
class Ref;
} // namespace vexa

class IGameObject_havePhy {
public:
    /** Clears the body's user data when it still points at this object; releases the body. */
    virtual ~IGameObject_havePhy();

    /** Enables or disables the body (nothing without a body). */
    virtual void setPhyEnable(bool b);
    /** Stores body, puts it into node's physics slot and points its user data at this object.
     *  The int is unused. */
    virtual void initPhy(vexa::Node* node, vexa::PhysicsBody* body, int unused);
    /** First touch; false drops the contact until the shapes separate. True in the base. */
    virtual bool onPhyContactBegin(vexa::PhysicsContact& contact);
    /** Each step while touching; false skips this step's collision. True in the base. */
    virtual bool onPhyContactPreSolve(vexa::PhysicsContact& contact, vexa::PhysicsContactPreSolve& solve);
    virtual void onPhyContactPostSolve(vexa::PhysicsContact& contact,
                                       const vexa::PhysicsContactPostSolve& solve);
    virtual void onPhyContactSeperate(vexa::PhysicsContact& contact);

    /** The body's enabled flag; false without a body. */
    bool isPhyEnable() const;
    /** The body, or null before initPhy. The render node owns it; the object holds a reference. */
    vexa::PhysicsBody* getPhyBody() const { return _phyBody; }

protected:
    IGameObject_havePhy() = default;
    IGameObject_havePhy(const IGameObject_havePhy&) = delete;
    IGameObject_havePhy& operator=(const IGameObject_havePhy&) = delete;

    vexa::PhysicsBody* _phyBody = nullptr; // retained; null until initPhy

private:
    vexa::Ref* _phyOwner = nullptr; // this object as the body's user data; not owned
};
