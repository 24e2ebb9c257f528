#pragma once
// PhysicsMaterial: the surface of a shape. Density is mass per square design unit (a dynamic
// body's mass is the sum of density x area of its solid shapes); restitution is the bounce
// (0 none, 1 elastic) and friction the Coulomb coefficient. Two touching shapes combine their
// restitutions and frictions by multiplication.

namespace vexa {

struct PhysicsMaterial {
    float density = 1.0f;
    float restitution = 0.0f;
    float friction = 0.5f;

    constexpr PhysicsMaterial() = default;
    constexpr PhysicsMaterial(float density_, float restitution_, float friction_)
        : density(density_), restitution(restitution_), friction(friction_) {}
    constexpr bool operator==(const PhysicsMaterial& o) const {
        return density == o.density && restitution == o.restitution && friction == o.friction;
    }
};

/** The material of shapes made without one: density 1, no bounce, friction 0.5. */
inline constexpr PhysicsMaterial PHYSICSSHAPE_MATERIAL_DEFAULT{1.0f, 0.0f, 0.5f};

} // namespace vexa
