#include "game/stage/CoinsUI.h"
