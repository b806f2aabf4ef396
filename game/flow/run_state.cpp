#include "game/flow/run_state.h"

namespace twf {

RunState runState;

}  // namespace twf
