// The six object demonstrations and the ending.
#pragma once

namespace twf {

// Ladder, vine, rope, wall, secret plans and the enemies, in this order.
void runSections();

// The player caught beside the enemy: "#", "/" and "Arrrggg!!!".
void showEnding();

}  // namespace twf
