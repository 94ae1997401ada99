#pragma once
// Small scene trees for model tests, built in code.

#include <string>

#include "platform/Ni3dsAnimationNode.h"
#include "platform/NiGeometry.h"
#include "platform/NiNode.h"

// A quad shape (4 vertices, 2 triangles) with uvs and normals, optionally textured.
RefPtr<NiTriShape> MakeQuadShape(const std::string& name, const std::string& texture = "");

// "Scene Root" (animation node) > "Bip01" (bone, with keys) > "Bip01 Pelvis" (bone) > shape "Body"
// (texture "Body.bmp"), and "Bat" (plain node, translated) > shape "BatMesh".
RefPtr<NiNode> MakeSampleFigure();

