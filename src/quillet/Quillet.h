// src/quillet/Quillet.h
// The unit of controls: the font name and size combos with the size-list routine.
#pragma once
#include "quillet/FontCombo.h"
#include "quillet/SizeCombo.h"

// Makes the unit's classes known to the form-resource reader. Idempotent.
void RegisterQuilletClasses();
