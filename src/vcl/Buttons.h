// src/vcl/Buttons.h
// The buttons unit: the speed button and its published properties.
#pragma once
#include "vcl/SpeedButton.h"

void RegisterButtonsClasses();  // TSpeedButton
