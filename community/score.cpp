// Placeholder translation unit until the placement step lands.
#include "community/score.hpp"
