/*
 * Defines the root type record, whose null parent ends every IsKindOf walk.
 */
#include "platform/NiObject.h"

const NiRTTI NiObject::ms_RTTI("NiObject", nullptr);
