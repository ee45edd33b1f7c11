/*
 * Supplies the single out-of-line type definition for the saved test actor, whose class lives in a
 * shared header.
 */
#include "tests/game/actors/actor_test_bed.h"

PF_DEFINE_TYPE(SavedBoxActor, "Test.SavedBoxActor", GameActor)
