#include "game/stage/MultiFlagUI.h"
