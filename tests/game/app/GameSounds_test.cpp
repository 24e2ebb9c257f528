// The game's table of sounds: its rows are well formed, and every sound name the game's code
// plays is one of them (so the content check, which checks every row, covers them all).
#include "game/app/GameSounds.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

TEST(GameSounds, RowsAreUniqueOggNamesWithThePreloadedOnesFirst) {
    std::set<std::string_view> names;
    bool preloading = true;
    for (const GameSound& s : kGameSounds) {
        EXPECT_TRUE(names.insert(s.file).second) << s.file << " is listed twice";
        EXPECT_TRUE(s.file.size() > 4 && s.file.substr(s.file.size() - 4) == ".ogg") << s.file;
        EXPECT_TRUE(!s.preload || preloading) << s.file << ": the preloaded rows come first, in their order";
        preloading = preloading && s.preload;
        EXPECT_FALSE(s.preload && s.use == GameSoundUse::MUSIC)
            << s.file << ": music streams, it is not preloaded";
        EXPECT_EQ(findGameSound(s.file), &s);
    }
    EXPECT_EQ(findGameSound("nothing.ogg"), nullptr);
}

TEST(GameSounds, EverySoundTheCodePlaysIsInTheTable) {
    // Sound names in the code are ".ogg" string literals (every sound is played by its file name).
    const std::regex literal(R"re("([A-Za-z0-9_]+\.ogg)")re");
    int files = 0;
    for (const char* dir : {"game", "host"}) {
        const std::filesystem::path root = std::filesystem::path(HOPLA_SOURCE_DIR) / dir;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
            const std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
            if (entry.path().filename() == "GameSounds.h") continue;
            ++files;
            std::ifstream in(entry.path());
            std::stringstream text;
            text << in.rdbuf();
            const std::string code = text.str();
            for (std::sregex_iterator m(code.begin(), code.end(), literal), end; m != end; ++m)
                EXPECT_NE(findGameSound((*m)[1].str()), nullptr)
                    << entry.path().string() << " plays " << (*m)[1] << ", which is not a row of kGameSounds";
        }
    }
    EXPECT_GT(files, 0);
}
