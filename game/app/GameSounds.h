#pragma once
// GameSounds: every sound the game plays, one row each: the file name the code plays it by
// (found through the "ogg/" search path), what it is, and whether the launch preloads it. The
// rows the launch preloads come first, in the order it preloads them. The content checker
// verifies that every row's file exists and is Ogg Vorbis; a test verifies that every sound
// name in the game's code is a row. Plain constant data.

#include <cstddef>
#include <string_view>

enum class GameSoundUse {
    MUSIC,          // background music, looping
    EFFECT,         // a one-shot effect, under a second
    LOOPING_EFFECT, // an effect played looping until it is stopped (a hum, an alarm)
};

struct GameSound {
    std::string_view file;
    GameSoundUse use;
    bool preload; // preloaded by the launch, in table order
};

inline constexpr GameSound kGameSounds[] = {
    // The launch's preload list, in its order.
    {"popup.ogg", GameSoundUse::EFFECT, true},
    {"itemcrash.ogg", GameSoundUse::EFFECT, true},
    {"jump_1.ogg", GameSoundUse::EFFECT, true},
    {"jump_2.ogg", GameSoundUse::EFFECT, true},
    {"item9_2.ogg", GameSoundUse::EFFECT, true},
    {"item9_1.ogg", GameSoundUse::EFFECT, true},
    {"item7.ogg", GameSoundUse::EFFECT, true},
    {"item6_1.ogg", GameSoundUse::LOOPING_EFFECT, true},
    {"item6_2.ogg", GameSoundUse::EFFECT, true},
    {"item5_2.ogg", GameSoundUse::EFFECT, true},
    {"item5_1.ogg", GameSoundUse::EFFECT, true},
    {"item4.ogg", GameSoundUse::LOOPING_EFFECT, true},
    {"item3.ogg", GameSoundUse::EFFECT, true},
    {"item2.ogg", GameSoundUse::LOOPING_EFFECT, true},
    {"item1.ogg", GameSoundUse::EFFECT, true},
    {"enemyhit2.ogg", GameSoundUse::EFFECT, true},
    {"enemyhit1_2.ogg", GameSoundUse::EFFECT, true},
    {"enemyhit1_1.ogg", GameSoundUse::EFFECT, true},
    {"enemy_4.ogg", GameSoundUse::LOOPING_EFFECT, true},
    {"dead.ogg", GameSoundUse::EFFECT, true},
    {"coin_4.ogg", GameSoundUse::EFFECT, true},
    {"coin_3.ogg", GameSoundUse::EFFECT, true},
    {"coin_2.ogg", GameSoundUse::EFFECT, true},
    {"coin_1.ogg", GameSoundUse::EFFECT, true},
    {"candy_4.ogg", GameSoundUse::EFFECT, true},
    {"candy_3.ogg", GameSoundUse::EFFECT, true},
    {"candy_2.ogg", GameSoundUse::EFFECT, true},
    {"candy_1.ogg", GameSoundUse::EFFECT, true},
    {"bossalert.ogg", GameSoundUse::EFFECT, true},
    // Music: the menus, one piece per chapter, the boss fight.
    {"login.ogg", GameSoundUse::MUSIC, false},
    {"level_1.ogg", GameSoundUse::MUSIC, false},
    {"level_2.ogg", GameSoundUse::MUSIC, false},
    {"level_3.ogg", GameSoundUse::MUSIC, false},
    {"level_4.ogg", GameSoundUse::MUSIC, false},
    {"boss.ogg", GameSoundUse::MUSIC, false},
    // The world: blocks under the player's feet and the falling-rock warning.
    {"terrain5_1.ogg", GameSoundUse::EFFECT, false},
    {"terrain5_2.ogg", GameSoundUse::EFFECT, false},
    {"terrain_4.ogg", GameSoundUse::EFFECT, false},
    {"terrain_8.ogg", GameSoundUse::EFFECT, false},
    {"terrain_cg.ogg", GameSoundUse::EFFECT, false},
    {"warning.ogg", GameSoundUse::LOOPING_EFFECT, false},
    // The interface and the run's start and end.
    {"button.ogg", GameSoundUse::EFFECT, false},
    {"buy.ogg", GameSoundUse::EFFECT, false},
    {"wrong.ogg", GameSoundUse::EFFECT, false},
    {"setting.ogg", GameSoundUse::EFFECT, false},
    {"play.ogg", GameSoundUse::EFFECT, false},
    {"start_2.ogg", GameSoundUse::EFFECT, false},
    {"upgrade.ogg", GameSoundUse::EFFECT, false},
    {"turntable.ogg", GameSoundUse::LOOPING_EFFECT, false},
    {"award_1_1.ogg", GameSoundUse::EFFECT, false},
    {"ready.ogg", GameSoundUse::EFFECT, false},
    {"go.ogg", GameSoundUse::EFFECT, false},
    {"complete.ogg", GameSoundUse::EFFECT, false},
    {"failed.ogg", GameSoundUse::EFFECT, false},
    // The tutorial guide's voice.
    {"staet_3_zl.ogg", GameSoundUse::EFFECT, false},
    {"staet_2_zl.ogg", GameSoundUse::EFFECT, false},
};

/** The row of a sound file name, or null when the game has no such sound. */
constexpr const GameSound* findGameSound(std::string_view file) {
    for (const GameSound& s : kGameSounds)
        if (s.file == file) return &s;
    return nullptr;
}
