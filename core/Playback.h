#pragma once
// Helpers shared by procedure playback and the exploded view.
#include <AIS_InteractiveContext.hxx>
#include <gp_Trsf.hxx>

class AssemblyModel;

namespace KVT {
class ModelPart;
}

// The frames of an animation from a frame setting (0 to 10): 6 for 0 or
// less, 6 per step from 1 to 5, 3 per step from 6 on.
int AnimationFramesOf(int setting);

// Moves a part's displayed shape by a transform, or back to its own place.
void LocatePartShape(const Handle(AIS_InteractiveContext) & context, KVT::ModelPart* part, const gp_Trsf& location);
void ResetPartShape(const Handle(AIS_InteractiveContext) & context, KVT::ModelPart* part, bool recomputeSelection);
