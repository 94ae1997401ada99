#include "game/field/GameServices.h"

GameServices gGameServices;
