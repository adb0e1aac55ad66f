#pragma once
// Every action, for code that builds actions of several kinds.
#include "engine/actions/Action.h"
#include "engine/actions/ActionComposite.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/Animate.h"
