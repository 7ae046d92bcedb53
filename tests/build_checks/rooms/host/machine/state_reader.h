#include "state_store.h"
