#include "game/actors/visual_actor_fold_collsions.h"

PF_DEFINE_TYPE(VisualActorFoldCollsions, "Project.VisualActorFoldCollsions", engine::Component)
