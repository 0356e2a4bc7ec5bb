#pragma once

namespace pollora {

// The three lotteries.
enum class Game { Toto, FourD, Sweep };

}  // namespace pollora
