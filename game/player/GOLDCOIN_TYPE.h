#pragma once
// GOLDCOIN_TYPE: the kind of a coin (0-2 and 9 coins, 3-6 candies, 7 and 8 specials), the key
// of the run's per-kind coin tallies.

using GOLDCOIN_TYPE = int;
