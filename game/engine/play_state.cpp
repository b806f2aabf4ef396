#include "game/engine/play_state.h"

namespace twf {

PlayState play;
PlaySwitches switches;

}  // namespace twf
