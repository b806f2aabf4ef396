#include "intro/intro_state.h"

namespace twf {

IntroState intro;

}  // namespace twf
