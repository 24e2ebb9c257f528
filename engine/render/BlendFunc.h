#pragma once
// BlendFunc: how a drawn pixel combines with the target, written as a pair of blend factors.
// The factors read as they would for premultiplied-alpha textures, the convention game code
// is written in: (ONE, ONE_MINUS_SRC_ALPHA) is the normal blend, (ONE, ONE) the additive one.
// Our textures keep straight alpha; toBlendMode() picks the backend blend mode that gives the
// same picture on them (the list is in the comment of toBlendMode).

namespace vexa {

enum class BlendFactor {
    ZERO,
    ONE,
    SRC_COLOR,
    ONE_MINUS_SRC_COLOR,
    SRC_ALPHA,
    ONE_MINUS_SRC_ALPHA,
    DST_COLOR,
    ONE_MINUS_DST_COLOR,
    DST_ALPHA,
    ONE_MINUS_DST_ALPHA,
};

/** The blend modes the backends implement (rgb of a texel already modulated by the vertex
 *  colour, a its alpha times the vertex alpha, all in 0..1):
 *  NONE  dst = src (rgb and alpha);
 *  ALPHA dst.rgb = src.rgb * a + dst.rgb * (1 - a), dst.a = a + dst.a * (1 - a);
 *  ADD   dst.rgb = src.rgb * a + dst.rgb, dst.a unchanged;
 *  MOD   dst.rgb = src.rgb * dst.rgb, dst.a unchanged;
 *  MUL   dst.rgb = src.rgb * dst.rgb + dst.rgb * (1 - a), dst.a unchanged. */
enum class BlendMode { NONE, ALPHA, ADD, MOD, MUL };

struct BlendFunc {
    BlendFactor src = BlendFactor::ONE;
    BlendFactor dst = BlendFactor::ONE_MINUS_SRC_ALPHA;

    constexpr BlendFunc() = default;
    constexpr BlendFunc(BlendFactor s, BlendFactor d) : src(s), dst(d) {}

    /** (ONE, ZERO): the source replaces the target. */
    static const BlendFunc DISABLE;
    /** (ONE, ONE_MINUS_SRC_ALPHA): the normal blend, the default of every drawable node. */
    static const BlendFunc ALPHA_PREMULTIPLIED;
    /** (SRC_ALPHA, ONE_MINUS_SRC_ALPHA): the same picture as ALPHA_PREMULTIPLIED here. */
    static const BlendFunc ALPHA_NON_PREMULTIPLIED;
    /** (SRC_ALPHA, ONE): additive. */
    static const BlendFunc ADDITIVE;

    /** (ONE, ZERO) -> NONE; (ONE or SRC_ALPHA, ONE_MINUS_SRC_ALPHA) -> ALPHA; (ONE or SRC_ALPHA,
     *  ONE) -> ADD, which adds src.rgb * a: exactly what (ONE, ONE) does with a premultiplied
     *  texture; (DST_COLOR, ZERO) and (ZERO, SRC_COLOR) -> MOD; (DST_COLOR,
     *  ONE_MINUS_SRC_ALPHA) -> MUL. Any other pair has no exact counterpart and draws as ALPHA. */
    constexpr BlendMode toBlendMode() const {
        using F = BlendFactor;
        if (src == F::ONE && dst == F::ZERO) return BlendMode::NONE;
        if ((src == F::ONE || src == F::SRC_ALPHA) && dst == F::ONE) return BlendMode::ADD;
        if ((src == F::DST_COLOR && dst == F::ZERO) || (src == F::ZERO && dst == F::SRC_COLOR))
            return BlendMode::MOD;
        if (src == F::DST_COLOR && dst == F::ONE_MINUS_SRC_ALPHA) return BlendMode::MUL;
        return BlendMode::ALPHA;
    }

    constexpr bool operator==(const BlendFunc& o) const { return src == o.src && dst == o.dst; }
    constexpr bool operator!=(const BlendFunc& o) const { return !(*this == o); }
};

inline constexpr BlendFunc BlendFunc::DISABLE{BlendFactor::ONE, BlendFactor::ZERO};
inline constexpr BlendFunc BlendFunc::ALPHA_PREMULTIPLIED{BlendFactor::ONE, BlendFactor::ONE_MINUS_SRC_ALPHA};
inline constexpr BlendFunc BlendFunc::ALPHA_NON_PREMULTIPLIED{BlendFactor::SRC_ALPHA,
                                                              BlendFactor::ONE_MINUS_SRC_ALPHA};
inline constexpr BlendFunc BlendFunc::ADDITIVE{BlendFactor::SRC_ALPHA, BlendFactor::ONE};

} // namespace vexa
