#pragma once
// The stand-in player figures: one Biped-style skeleton (centimetres, Z up, facing model -Y, which
// the game turns into world +z) with box segments hung on its bones, and the animation clips that
// move that skeleton. Every model and every clip share the same bone names and rest pose, so any
// clip can drive any model.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/NiNode.h"

// "Scene Root" with the whole skeleton, the segment boxes, "ThrowHand", "GloveHand" and, for a batter,
// "Bat" with "Point01".."Point03" along it. Builds 1 skinny, 2 brute, 3 larger, else plain.
RefPtr<NiNode> BuildPlayerFigure(bool male, bool batter, uint32_t build);

// "Scene Root" and the bare skeleton keyed with the motion of one animation id (0-108), keys
// spanning [0, the table's duration]. Null for an id outside the table.
RefPtr<NiNode> BuildAnimationClip(int id);

// The names of the bones every figure and clip carry, in walk order.
const std::vector<std::string>& PlayerBoneNames();

// True for the animation rows whose file is a player model rather than a clip.
bool IsPlayerModelFile(const char* file);
