#pragma once
// The shared library of player animations: one key gesture per row of the animation table, read
// once at start-up. Every figure binds the rows it plays to its own models; the library keeps the
// key data they share and lives until the program ends.

#include "framework/nixKeyGesture.h"
#include "game/data/GameDataTables.h"

// By animation id; null before loading (and where an allocation failed).
extern nixKeyGesture* AnimationLibrary[kAnimationCount];

using AnimationLoadCallback = void (*)(float progress, void* arg);

// Loads every row (the model rows too) from the full-resolution animation folder under the node
// "Scene Root"; callback(progress, arg) after each entry, progress = (id + 1) / 109. A file that
// cannot be read leaves its entry empty; an entry that already exists is kept (figures share its
// keys). Does nothing without the game settings.
void LoadAnimationLibrary(AnimationLoadCallback callback, void* arg);

// The entry of an id, made and loaded now when it is still missing (what the team editor's preview
// needs before the start-up load has run). Null without game settings, for an id outside the table,
// or when the allocation fails.
nixKeyGesture* GetOrLoadAnimation(int id);

// Deletes every entry (program end, and tests that start over).
void ClearAnimationLibrary();
