// src/vcl/ExtCtrls.h
// The extra controls unit: the panel and the shape, and their published properties.
#pragma once
#include "vcl/Panel.h"
#include "vcl/Shape.h"

void RegisterExtCtrlsClasses();  // TCustomPanel, TPanel, TShape
