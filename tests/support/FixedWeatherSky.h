#pragma once
// A sky controller whose weather reads what the test or benchmark sets, with its domes, fog and
// pictures built as in a game.

#include "game/match/presentation/SkyController.h"

class FixedWeatherSky : public SkyController {
public:
    FixedWeatherSky() : SkyController(true) {}
    WeatherValues values;

protected:
    WeatherValues ReadWeather() const override { return values; }
};
